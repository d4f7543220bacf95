#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace pelmora::store {
class InstanceLock;
}

namespace pelmora::app {

// One running program per data folder, so that two copies never overwrite
// each other's lists. The running copy holds the folder's instance lock for
// its whole run and answers on a local socket named after the folder, in a
// folder only its user can make names in; a later start of the same user
// finds the lock held, hands its address to the running copy, which comes to
// the front, and ends. Each end makes sure the other runs as the same user.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        Running,    // this process is the folder's program now
        HandedOver, // another copy runs and took the address
        NoAnswer,   // another copy holds the folder but did not answer in time
        OtherUser,  // a copy of another user holds the folder (see otherUser())
    };

    // Connections served at once; a further one is closed at once.
    static constexpr int maxConnections = 16;
    // A connection that has not sent its line by then is closed.
    static constexpr int lineWaitMs = 5000;
    // The longest line taken, its end of line included.
    static constexpr int maxLine = 64 * 1024;

    // lock must outlive the whole process's use of the folder, the web
    // engine's included: the caller keeps it (and so the folder) until the end.
    SingleInstance(const QString &dataFolder, store::InstanceLock &lock, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the folder's program, or hands address (possibly empty) to the
    // copy that runs. A copy of this user that is still starting is waited
    // for; one that is closing, or died, is waited for until it has let go of
    // the folder. Where the holder has no socket to hand over to, that is
    // known within a few seconds.
    Claim claim(const QString &address, int timeoutMs = 60000);
    // The user whose copy holds the folder, after Claim::OtherUser.
    const QString &otherUser() const { return m_otherUser; }

    // From now on a later start is told that this copy is ending, and waits.
    void setClosing();

    // The socket's full name for a folder: the same for every start of one
    // user; empty where this user has no private place for it.
    static QString serverName(const QString &dataFolder);

signals:
    // A later start asked this copy to come to the front, and to open
    // address when it is not empty.
    void activationRequested(const QString &address);

private:
    enum class Answer { Taken, Closing, None, Stranger };
    Answer ask(const QString &address, qint64 holderPid, int timeoutMs);
    void listen();
    void serve();
    void take(QLocalSocket *socket);
    void readLine(QLocalSocket *socket);

    QString m_folder;
    QString m_name;
    store::InstanceLock &m_lock;
    QLocalServer *m_server = nullptr;
    int m_connections = 0;
    bool m_closing = false;
    QString m_otherUser;
};

} // namespace pelmora::app
