/*
 * Holds a lock file for as long as the object lives and writes a line into it that tells other
 * copies who holds it. lock() writes the process number, markClosing() adds a word to it without
 * letting go, and holder() reads the line back.
 */
#include "instancelock.h"

#include "sysfile.h"

#include <QCoreApplication>

namespace pelmora::store {

namespace {

// The holder's line in the lock file: its process, and "closing" once it ends.
const QByteArray closingWord = "closing";

QByteArray holderLine(bool closing)
{
    QByteArray line = QByteArray::number(QCoreApplication::applicationPid());
    if (closing)
        line += ' ' + closingWord;
    return line + '\n';
}

} // namespace

// Defined here, where sys::LockFile is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

InstanceLock::Status InstanceLock::lock(const QString &path, int waitMs)
{
    if (m_lock)
        return Held;
    auto lock = std::make_unique<sys::LockFile>(path);
    switch (lock->lock(waitMs)) {
    case sys::LockFile::Locked:
        lock->write(holderLine(false));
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

void InstanceLock::markClosing()
{
    if (m_lock)
        m_lock->write(holderLine(true));
}

InstanceLock::Holder InstanceLock::holder(const QString &path)
{
    Holder holder;
    // "1234 closing\n" gives process 1234 and closing set. Splitting an empty text still gives one
    // empty word, so first() has an element and the process stays 0.
    const QList<QByteArray> words = sys::readLockFile(path, holder.otherUser).trimmed().split(' ');
    bool isNumber = false;
    const qint64 pid = words.first().toLongLong(&isNumber);
    if (isNumber && pid > 0)
        holder.pid = pid;
    holder.closing = words.size() == 2 && words[1] == closingWord;
    return holder;
}

} // namespace pelmora::store
