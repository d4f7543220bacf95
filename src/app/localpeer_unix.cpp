#include "localpeer.h"

#include <QDir>
#include <QFile>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmora::app::localpeer {

namespace {

constexpr mode_t privateMode = S_IRWXU;

// A folder itself (not a link to one) that belongs to this user and that
// nobody else may enter.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat folder = {};
    return ::lstat(path.constData(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
           folder.st_uid == ::geteuid() && (folder.st_mode & 07777) == privateMode;
}

// The temporary folder is shared: another user may have made the name first,
// and then it is not used.
QString ownTemporaryFolder()
{
    const QString path =
        QDir::tempPath() + QStringLiteral("/pelmora-") + QString::number(::geteuid());
    const QByteArray name = QFile::encodeName(path);
    ::mkdir(name.constData(), privateMode);
    struct stat folder = {};
    if (::lstat(name.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        folder.st_uid != ::geteuid())
        return {};
    // Ours, whatever mode the umask or someone left it in: only we may
    // change it, and from here on only we make names in it.
    if ((folder.st_mode & 07777) != privateMode && ::chmod(name.constData(), privateMode) != 0)
        return {};
    return path;
}

} // namespace

QString socketPath(const QString &name)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) ||
        !isPrivateFolder(QFile::encodeName(folder)))
        folder = ownTemporaryFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(name);
}

Peer peerOf(qintptr socketDescriptor)
{
    Peer peer;
#ifdef SO_PEERCRED
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return peer;
    peer.ownUser = credentials.uid == ::geteuid();
    peer.pid = credentials.pid;
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socketDescriptor), &uid, &gid) == 0)
        peer.ownUser = uid == ::geteuid();
#endif
    return peer;
}

} // namespace pelmora::app::localpeer
