#pragma once

#include <QString>
#include <memory>

namespace pelmora::store {

namespace sys {
class LockFile;
}

// Marks a data folder as in use by one running copy of the program. The
// system lets go of it when the process ends, however it ends, so a copy that
// died leaves nothing behind that stops the next start.
class InstanceLock
{
public:
    enum Status {
        Held,       // this process now holds it
        Busy,       // another copy held it for the whole wait
        Unavailable // the lock file can't be made (folder missing or read-only)
    };

    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Waits up to waitMs for another holder to let go. Once held, further
    // calls answer Held at once.
    Status lock(const QString &path, int waitMs = 0);
    bool isHeld() const;

private:
    std::unique_ptr<sys::LockFile> m_lock; // set while held
};

} // namespace pelmora::store
