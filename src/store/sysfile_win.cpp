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

QString noSuchFileText()
{
    return qt_error_string(ERROR_FILE_NOT_FOUND);
}

namespace {

const wchar_t *wideName(const QString &native)
{
    return reinterpret_cast<const wchar_t *>(native.utf16());
}

FileKind kindOfHandle(HANDLE handle)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        return FileKind::Regular;
    case FILE_TYPE_PIPE:
        return FileKind::Fifo;
    case FILE_TYPE_CHAR:
        return FileKind::Device;
    default:
        return FileKind::Other;
    }
}

// What stands at path; error is set when the path can't be looked at, and
// whyMissing, where given, when nothing stands there.
FileKind lookAt(const QString &native, QString &error, QString *whyMissing = nullptr)
{
    // Device names (NUL, CON, COM1 ...) stand in every folder, and \\.\ names a device outright.
    if (native.startsWith(QLatin1String("\\\\.\\")))
        return FileKind::Device;
    const DWORD attributes = GetFileAttributesW(wideName(native));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            if (whyMissing)
                *whyMissing = qt_error_string(int(code));
            return FileKind::Missing;
        }
        error = qt_error_string(int(code));
        return FileKind::Regular;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileKind::Folder;
    return FileKind::Regular;
}

// Opens path with access and sharing when it is a file on a disk: a pipe or
// a device (NUL, COM1, a named pipe) is closed again at once, unread.
HANDLE openIfRegular(const QString &path, DWORD access, DWORD share, FileKind &kind, QString &error)
{
    const QString native = QDir::toNativeSeparators(path);
    kind = lookAt(native, error);
    if (kind != FileKind::Regular || !error.isEmpty())
        return INVALID_HANDLE_VALUE;
    const HANDLE handle = CreateFileW(wideName(native), access, share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = qt_error_string(int(GetLastError()));
        return handle;
    }
    kind = kindOfHandle(handle);
    if (kind != FileKind::Regular) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

} // namespace

FileKind kindOf(const QString &path, QString *whyMissing)
{
    QString error;
    return lookAt(QDir::toNativeSeparators(path), error, whyMissing);
}

FileKind openRegularFile(QFile &file, const QString &path, QString &error)
{
    error.clear();
    FileKind kind = FileKind::Missing;
    const HANDLE handle =
        openIfRegular(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, kind, error);
    if (handle == INVALID_HANDLE_VALUE)
        return kind;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        error = qt_error_string(int(ERROR_INVALID_HANDLE));
        return kind;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = file.errorString();
        _close(fd);
    }
    return kind;
}

FileKind checkReplaceable(const QString &path, QString &error)
{
    error.clear();
    FileKind kind = FileKind::Missing;
    const HANDLE handle =
        openIfRegular(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, kind, error);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    return kind;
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
