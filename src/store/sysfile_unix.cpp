#include "sysfile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelmora::store::sys {

QString folderInTheWayText()
{
    return qt_error_string(EISDIR);
}

QString fileBusyText()
{
    return qt_error_string(EWOULDBLOCK);
}

QString noSuchFileText()
{
    return qt_error_string(ENOENT);
}

namespace {

FileKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    return FileKind::Other;
}

// What stands at name; error is set when the path can't be looked at, and
// whyMissing, where given, when nothing stands there.
FileKind lookAt(const QByteArray &name, QString &error, QString *whyMissing = nullptr)
{
    struct stat info = {};
    if (::stat(name.constData(), &info) == 0)
        return kindOfMode(info.st_mode);
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) {
        if (whyMissing)
            *whyMissing = qt_error_string(errno);
        return FileKind::Missing;
    }
    error = qt_error_string(errno);
    return FileKind::Regular;
}

// Opens name with flags when it is a regular file. Looked at first, so that
// a device is never opened (opening some has effects of its own), and
// opened without waiting (a FIFO put in its place meanwhile would block an
// ordinary open until a writer came), then looked at again through the open
// descriptor. The descriptor, or -1.
int openIfRegular(const QByteArray &name, int flags, FileKind &kind, QString &error)
{
    kind = lookAt(name, error);
    if (kind != FileKind::Regular || !error.isEmpty())
        return -1;
    const int fd = ::open(name.constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A FIFO without a reader refuses a write open that does not wait.
        if (errno == ENXIO)
            kind = FileKind::Fifo;
        else
            error = qt_error_string(errno);
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        error = qt_error_string(errno);
        ::close(fd);
        return -1;
    }
    kind = kindOfMode(info.st_mode);
    if (kind != FileKind::Regular) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

FileKind kindOf(const QString &path, QString *whyMissing)
{
    QString error;
    return lookAt(QFile::encodeName(path), error, whyMissing);
}

FileKind openRegularFile(QFile &file, const QString &path, QString &error)
{
    error.clear();
    FileKind kind = FileKind::Missing;
    const int fd = openIfRegular(QFile::encodeName(path), O_RDONLY, kind, error);
    if (fd < 0)
        return kind;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = file.errorString();
        ::close(fd);
    }
    return kind;
}

FileKind checkReplaceable(const QString &path, QString &error)
{
    error.clear();
    FileKind kind = FileKind::Missing;
    const int fd = openIfRegular(QFile::encodeName(path), O_WRONLY | O_APPEND, kind, error);
    if (fd >= 0)
        ::close(fd);
    return kind;
}

QString createNewFile(QFile &file, const QString &path, bool &clash)
{
    file.setFileName(path);
    clash = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    clash = errno == EEXIST;
    return file.errorString();
}

void startWriteBack(QFile &file)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
#endif
}

bool syncFile(QFile &file)
{
    return ::fsync(file.handle()) == 0;
}

QString syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QString error;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        error = qt_error_string(errno);
    ::close(fd);
    return error;
}

void yieldToOtherThreads()
{
#ifdef Q_OS_LINUX
    // On Linux a thread has a nice value of its own.
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
#endif
}

QString renameOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return qt_error_string(errno);
}

LockFile::LockFile(const QString &path) : m_path(path) {}

LockFile::~LockFile()
{
    if (m_handle < 0)
        return;
    // Removed while still held, so that nobody locks a file about to vanish.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(int(m_handle));
}

LockFile::Status LockFile::lock(int waitMs)
{
    const QByteArray name = QFile::encodeName(m_path);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Another user's file in a shared folder: it locks all the same.
        if (fd < 0 && errno == EACCES)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file after we opened it.
            struct stat held = {};
            struct stat current = {};
            if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &current) == 0 &&
                held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
                // Left by another user's copy that died: made anew, so that
                // the file's owner always tells who holds the folder.
                if (held.st_uid != ::geteuid() && ::unlink(name.constData()) == 0) {
                    ::close(fd);
                    continue;
                }
                m_handle = fd;
                return Locked;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK)
            return Unavailable;
        if (deadline.hasExpired())
            return Busy;
        QThread::msleep(5);
    }
}

void LockFile::write(const QByteArray &text)
{
    if (m_handle < 0)
        return;
    const int fd = int(m_handle);
    if (::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size()) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, text.size());
    }
}

QByteArray readLockFile(const QString &path, QString &otherUser)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat file = {};
    if (fd >= 0 ? ::fstat(fd, &file) != 0 : ::lstat(name.constData(), &file) != 0) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    if (file.st_uid != ::geteuid()) {
        otherUser = QString::number(file.st_uid);
        std::vector<char> buffer(16384);
        struct passwd entry = {};
        struct passwd *found = nullptr;
        if (::getpwuid_r(file.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            otherUser = QString::fromLocal8Bit(found->pw_name);
    }
    QByteArray text(64, Qt::Uninitialized);
    const ssize_t got = fd >= 0 ? ::read(fd, text.data(), size_t(text.size())) : -1;
    if (fd >= 0)
        ::close(fd);
    text.resize(got > 0 ? qsizetype(got) : 0);
    return text;
}

} // namespace pelmora::store::sys
