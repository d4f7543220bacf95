/*
 * Wraps system calls so that a test can set up unusual file-system states and learn from the
 * result whether the platform allowed them. Most helpers keep no state; the two classes remember a
 * path once their system call has succeeded, and their destructors use it to undo the change. Off
 * Linux those classes report false, and off Unix the only odd file that can be made is a folder,
 * so callers must check the result.
 */
#include "fsfixtures.h"

#include <QDir>
#include <QFile>
#include <future>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX
#include "../common/immutableflag.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace fixtures {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // The marker keeps an unreadable file distinct from an empty one in comparisons.
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toUtf8() + ">";
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
}

QStringList entries(const QString &folder)
{
    // QDir::System is what brings in FIFOs, sockets and broken links on Unix.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

#ifdef Q_OS_UNIX
bool makeOddFile(const QString &path, const QString &kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo")
        return ::mkfifo(name.constData(), 0600) == 0;
    // A symbolic link needs no special rights, unlike creating a device node.
    if (kind == "device")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == "folder")
        return QDir().mkdir(path);
    if (kind == "socket") {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // Equality is refused too, which leaves room for the closing zero byte: with a 108-byte
        // sun_path, 107 bytes is the longest name.
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        // The socket's file stays when the socket is closed.
        const bool bound =
            ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
        ::close(fd);
        return bound;
    }
    return false;
}

namespace {

void releaseFifo(const QString &path)
{
    // O_NONBLOCK keeps these opens from hanging themselves: the write end fails at once if nobody
    // is reading, while the read end opens regardless.
    const QByteArray name = QFile::encodeName(path);
    // A reader waits for a writer, a writer for a reader.
    for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
        const int fd = ::open(name.constData(), flags);
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace
#else
bool makeOddFile(const QString &path, const QString &kind)
{
    return kind == "folder" && QDir().mkdir(path);
}

namespace {

void releaseFifo(const QString &) {}

} // namespace
#endif

bool returnsWithin(int ms, const std::function<void()> &f, const QStringList &fifos)
{
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread runner([&] {
        try {
            f();
        } catch (...) {
        }
        // Reached after a throw as well, so a call that fails still counts as returned.
        done.set_value();
    });
    const bool inTime =
        returned.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
    // Bounded: a FIFO held open is let go again until the call returns.
    for (int round = 0;
         round < 100 && !inTime &&
         returned.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;
         ++round) {
        for (const QString &fifo : fifos)
            releaseFifo(fifo);
    }
    // The thread uses this function's locals by reference, so it must end before they go.
    runner.join();
    return inTime;
}

#ifdef Q_OS_LINUX
Immutable::~Immutable()
{
    if (!m_path.isEmpty())
        setImmutable(m_path, false);
}

bool Immutable::set(const QString &path)
{
    if (!setImmutable(path, true))
        return false;
    // Stored only after success, so the destructor leaves alone a path whose flag was not set
    // here.
    m_path = path;
    return true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount out of the tree even while files on it are open.
    if (!m_folder.isEmpty())
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::mount(const QString &folder, int kibibytes)
{
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) !=
        0)
        return false;
    m_folder = folder;
    return true;
}
#else
Immutable::~Immutable() = default;
bool Immutable::set(const QString &)
{
    return false;
}
SmallDisk::~SmallDisk() = default;
bool SmallDisk::mount(const QString &, int)
{
    return false;
}
#endif

} // namespace fixtures
