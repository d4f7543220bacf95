#include "fsfixtures.h"

#include <QDir>
#include <QFile>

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
    m_path = path;
    return true;
}

SmallDisk::~SmallDisk()
{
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
