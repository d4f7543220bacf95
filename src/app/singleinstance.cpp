#include "singleinstance.h"

#include "store/datafolder.h"
#include "store/instancelock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace pelmora::app {

namespace {

// One line each way: "open" and the address (possibly none) from the later
// start; "ok" or "closing" back.
const QByteArray openCommand = "open";
const QByteArray takenReply = "ok\n";
const QByteArray closingReply = "closing\n";
constexpr int maxLine = 64 * 1024;

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, store::InstanceLock &lock,
                               QObject *parent)
    : QObject(parent), m_folder(dataFolder), m_name(serverName(dataFolder)), m_lock(lock)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &dataFolder)
{
    // The home folder keeps two users with one shared program folder apart.
    QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(dataFolder).absolutePath());
    const QByteArray key = (canonical + QLatin1Char('\n') + QDir::homePath()).toUtf8();
    return QStringLiteral("pelmora-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

SingleInstance::Claim SingleInstance::claim(const QString &address, int timeoutMs)
{
    const QString lockPath = store::DataFolder(m_folder).instanceLockFile();
    const QDeadlineTimer deadline(timeoutMs);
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
        if (ask(address, int(deadline.remainingTime())) == Answer::Taken)
            return Claim::HandedOver;
        // Starting before it listens, closing, or gone: wait for the folder.
        if (m_lock.lock(lockPath, 100) == store::InstanceLock::Held) {
            listen();
            return Claim::Running;
        }
        if (deadline.hasExpired())
            return Claim::NoAnswer;
    }
}

SingleInstance::Answer SingleInstance::ask(const QString &address, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(qMin(timeoutMs, 1000)))
        return Answer::None;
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

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock's holder gets here: a socket left by a copy that died is stale.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return; // later starts then wait for the lock, as for a closing copy
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
}

void SingleInstance::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maxLine)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(maxLine).trimmed();
            if (line != openCommand && !line.startsWith(openCommand + ' ')) {
                socket->abort();
                return;
            }
            if (m_closing) {
                socket->write(closingReply);
            } else {
                socket->write(takenReply);
                emit activationRequested(QString::fromUtf8(line.mid(openCommand.size()).trimmed()));
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace pelmora::app
