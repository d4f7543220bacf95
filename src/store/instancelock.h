#pragma once

#include <QString>
#include <QtGlobal>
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

    // What a later start can learn about the copy that holds the lock.
    struct Holder
    {
        QString otherUser; // the name of the user it runs as, when that is not this one
        qint64 pid = 0;    // its process, where known
        bool closing = false;
    };

    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Waits up to waitMs for another holder to let go. Once held, further
    // calls answer Held at once.
    Status lock(const QString &path, int waitMs = 0);
    bool isHeld() const;
    // Tells later starts that this copy is ending and will let go soon.
    void markClosing();

    static Holder holder(const QString &path);

private:
    std::unique_ptr<sys::LockFile> m_lock; // set while held
};

} // namespace pelmora::store
