#include "singleinstance.h"

#include "commandline.h"
#include "localpeer.h"
#include "store/datafolder.h"
#include "store/instancelock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace pelmora::app {

namespace {

// One line each way: "open" and the address (possibly none) from the later
// start; "ok" or "closing" back.
const QByteArray openCommand = "open";
const QByteArray takenReply = "ok\n";
const QByteArray closingReply = "closing\n";
void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

// A copy listens right after taking the folder: one without a socket this
// long after the later start began will not answer.
constexpr int serverDueMs = 3000;

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, store::InstanceLock &lock,
                               QObject *parent)
    : QObject(parent), m_folder(dataFolder), m_name(serverName(dataFolder)), m_lock(lock)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &dataFolder)
{
    // The home folder keeps apart a user's starts with different homes.
    QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(dataFolder).absolutePath());
    const QByteArray key = (canonical + QLatin1Char('\n') + QDir::homePath()).toUtf8();
    return localpeer::socketPath(
        QStringLiteral("pelmora-") +
        QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24)));
}

SingleInstance::Claim SingleInstance::claim(const QString &address, int timeoutMs)
{
    const QString lockPath = store::DataFolder(m_folder).instanceLockFile();
    const QDeadlineTimer deadline(timeoutMs);
    const QDeadlineTimer serverDue(qMin(timeoutMs, serverDueMs));
    bool saidClosing = false;
    for (;;) {
        switch (m_lock.lock(lockPath)) {
        case store::InstanceLock::Held:
            listen();
            return Claim::Running;
        case store::InstanceLock::Unavailable:
            // A folder that can't hold the lock can't hold the lists either;
            // their saves report that.
            return Claim::Running;
        case store::InstanceLock::Busy:
            break;
        }
        const store::InstanceLock::Holder holder = store::InstanceLock::holder(lockPath);
        if (!holder.otherUser.isEmpty()) {
            m_otherUser = holder.otherUser;
            return Claim::OtherUser;
        }
        switch (ask(address, holder.pid, int(deadline.remainingTime()))) {
        case Answer::Taken:
            return Claim::HandedOver;
        case Answer::Stranger:
            return Claim::NoAnswer;
        case Answer::Closing:
            saidClosing = true;
            break;
        case Answer::None:
            // Starting before it listens, closing, or gone: wait for the
            // folder, but not for a copy that will never listen.
            if (!saidClosing && !holder.closing && serverDue.hasExpired())
                return Claim::NoAnswer;
            break;
        }
        if (m_lock.lock(lockPath, 100) == store::InstanceLock::Held) {
            listen();
            return Claim::Running;
        }
        if (deadline.hasExpired())
            return Claim::NoAnswer;
    }
}

SingleInstance::Answer SingleInstance::ask(const QString &address, qint64 holderPid, int timeoutMs)
{
    if (m_name.isEmpty())
        return Answer::None;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(qMin(timeoutMs, 1000)))
        return Answer::None;
    // The address goes to the folder's copy of this user, to nobody else.
    const localpeer::Peer peer = localpeer::peerOf(socket.socketDescriptor());
    if (!peer.ownUser || (holderPid > 0 && peer.pid > 0 && peer.pid != holderPid))
        return Answer::Stranger;
    socket.write(openCommand + ' ' + address.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(qMin(timeoutMs, 1000)))
        return Answer::None;
    // A copy that is still starting answers once its event loop runs.
    const QDeadlineTimer deadline(timeoutMs);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return Answer::None;
    }
    const QByteArray reply = socket.readLine();
    if (reply == takenReply)
        return Answer::Taken;
    return reply == closingReply ? Answer::Closing : Answer::None;
}

void SingleInstance::setClosing()
{
    m_closing = true;
    m_lock.markClosing();
}

void SingleInstance::listen()
{
    if (m_name.isEmpty())
        return; // later starts then learn that no copy answers
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock's holder gets here: whatever is at the name is stale.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
}

void SingleInstance::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_connections >= maxConnections ||
            !localpeer::peerOf(socket->socketDescriptor()).ownUser) {
            drop(socket);
            continue;
        }
        take(socket);
    }
}

void SingleInstance::take(QLocalSocket *socket)
{
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLine(socket); });
    QTimer::singleShot(lineWaitMs, socket, [socket] { drop(socket); });
}

void SingleInstance::readLine(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= maxLine)
            drop(socket);
        return;
    }
    QByteArray line = socket->readLine(maxLine + 1);
    if (line.size() > maxLine || !line.endsWith('\n')) {
        drop(socket);
        return;
    }
    line = line.trimmed();
    if (line != openCommand && !line.startsWith(openCommand + ' ')) {
        drop(socket);
        return;
    }
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (m_closing) {
        socket->write(closingReply);
    } else {
        socket->write(takenReply);
        // The same addresses as from the command line; anything else only
        // brings the window to the front.
        emit activationRequested(
            acceptedAddress(QString::fromUtf8(line.mid(openCommand.size()).trimmed())));
    }
    socket->disconnectFromServer();
}

} // namespace pelmora::app
