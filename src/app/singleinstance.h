#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace pelmora::store {
class InstanceLock;
}

namespace pelmora::app {

// One running program per data folder, so that two copies never overwrite
// each other's lists. The running copy holds the folder's instance lock for
// its whole run and answers on a local socket named after the folder; a later
// start finds the lock held, hands its address to the running copy, which
// comes to the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        Running,    // this process is the folder's program now
        HandedOver, // another copy runs and took the address
        NoAnswer,   // another copy holds the folder but did not answer in time
    };

    // lock must outlive the whole process's use of the folder, the web
    // engine's included: the caller keeps it (and so the folder) until the end.
    SingleInstance(const QString &dataFolder, store::InstanceLock &lock, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the folder's program, or hands address (possibly empty) to the
    // copy that runs. A copy that is still starting is waited for; one that is
    // closing, or died, is waited for until it has let go of the folder.
    Claim claim(const QString &address, int timeoutMs = 60000);

    // From now on a later start is told that this copy is ending, and waits.
    void setClosing() { m_closing = true; }

    // The socket's name for a folder: the same for every start of one user.
    static QString serverName(const QString &dataFolder);

signals:
    // A later start asked this copy to come to the front, and to open
    // address when it is not empty.
    void activationRequested(const QString &address);

private:
    enum class Answer { Taken, Closing, None };
    Answer ask(const QString &address, int timeoutMs);
    void listen();
    void serve();

    QString m_folder;
    QString m_name;
    store::InstanceLock &m_lock;
    QLocalServer *m_server = nullptr;
    bool m_closing = false;
};

} // namespace pelmora::app
