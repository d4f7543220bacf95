#include "instancelock.h"

#include "sysfile.h"

namespace pelmora::store {

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

InstanceLock::Status InstanceLock::lock(const QString &path, int waitMs)
{
    if (m_lock)
        return Held;
    auto lock = std::make_unique<sys::LockFile>(path);
    switch (lock->lock(waitMs)) {
    case sys::LockFile::Locked:
        m_lock = std::move(lock);
        return Held;
    case sys::LockFile::Busy:
        return Busy;
    case sys::LockFile::Unavailable:
        break;
    }
    return Unavailable;
}

bool InstanceLock::isHeld() const
{
    return m_lock != nullptr;
}

} // namespace pelmora::store
