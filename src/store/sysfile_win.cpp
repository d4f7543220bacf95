#include "sysfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#include <sys/stat.h>

namespace pelmora::store::sys {

QString folderInTheWayText()
{
    return qt_error_string(ERROR_ACCESS_DENIED);
}

QString fileBusyText()
{
    return qt_error_string(ERROR_SHARING_VIOLATION);
}

QString createNewFile(QFile &file, const QString &path, bool &clash)
{
    // Through a C runtime descriptor, so that syncFile can reach the handle:
    // QFile gives none for a file it opened by name.
    const auto wide = reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16());
    const int fd = _wopen(wide, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        const DWORD error = GetLastError();
        clash = errno == EEXIST;
        return qt_error_string(int(error));
    }
    clash = false;
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return {};
    _close(fd);
    return file.errorString();
}

void startWriteBack(QFile &) {}

bool syncFile(QFile &file)
{
    return _commit(file.handle()) == 0;
}

QString syncFolder(const QString &)
{
    // MOVEFILE_WRITE_THROUGH already waited for each rename.
    return {};
}

QString renameOver(const QString &from, const QString &to)
{
    const auto wideFrom = reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16());
    const auto wideTo = reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16());
    if (MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return qt_error_string(int(GetLastError()));
}

void yieldToOtherThreads()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

LockFile::LockFile(const QString &path) : m_path(path) {}

LockFile::~LockFile()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle)); // deletes the file
}

LockFile::Status LockFile::lock(int waitMs)
{
    const auto wide = reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_path).utf16());
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // No sharing: a second opener fails until the holder closes or dies.
        const HANDLE handle =
            CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            m_handle = reinterpret_cast<qintptr>(handle);
            return Locked;
        }
        const DWORD error = GetLastError();
        // Access is denied while the last holder's file is being deleted.
        const bool held =
            error == ERROR_SHARING_VIOLATION ||
            (error == ERROR_ACCESS_DENIED && GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES);
        if (!held)
            return Unavailable;
        if (deadline.hasExpired())
            return Busy;
        QThread::msleep(5);
    }
}

// The file is opened without sharing: others can't read it while it is held.
void LockFile::write(const QByteArray &) {}

QByteArray readLockFile(const QString &, QString &)
{
    return {};
}

} // namespace pelmora::store::sys
