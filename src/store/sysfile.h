#pragma once

#include "filekind.h"

#include <QString>
#include <QtGlobal>

class QFile;

// The few file operations Qt does not offer in the form an atomic save needs.
namespace pelmora::store::sys {

// The system's wording for a folder met where a file was expected.
QString folderInTheWayText();
// The system's wording for a file held by another process.
QString fileBusyText();

// The system's wording for a file that is not there.
QString noSuchFileText();

// What stands at path, links followed: a link that leads nowhere (or in a
// circle) is Missing, and whyMissing, where given, is then the system's text
// for it. A path that can't be looked at (a folder without access on the
// way) counts as Regular, so that opening it says why.
FileKind kindOf(const QString &path, QString *whyMissing = nullptr);

// Opens path for reading in file when it is a regular file, and never opens
// anything else: a FIFO, a device, a socket or a folder is only looked at,
// never opened, so nothing waits on it. Returns what stands there; error is
// the system's text when a regular file could not be opened, else empty.
FileKind openRegularFile(QFile &file, const QString &path, QString &error);
// Whether the regular file at path may be replaced (not read-only,
// immutable or held by another program), found without writing a byte and
// without opening anything that is not a regular file. Returns what stands
// there (Missing: nothing to check); error as for openRegularFile.
FileKind checkReplaceable(const QString &path, QString &error);

// Creates the file, which must not exist yet, and opens it in file for
// writing. Empty on success, else the system's text; clash tells that the
// name was taken.
QString createNewFile(QFile &file, const QString &path, bool &clash);
// Starts writing the file's data to the disk without waiting for it; a
// later syncFile then mostly waits for writes already under way. Only a hint.
void startWriteBack(QFile &file);
// Pushes the file's data to the disk. False on failure.
bool syncFile(QFile &file);
// Makes renames in the folder durable. Empty on success, and where the
// folder can't be synced at all (not readable, or a file system without
// folder sync); else the system's text of the failed sync.
QString syncFolder(const QString &folder);
// Lets the calling thread give way to the others of the process (the window's
// among them) whenever both want the processor. Only a hint.
void yieldToOtherThreads();

// Renames from over to, replacing to. Empty on success, else the system's text.
QString renameOver(const QString &from, const QString &to);

// An exclusive lock held through a lock file, which the system releases when
// the process ends, however it ends. Unlocking removes the file; a file left
// by a killed process is taken over and removed by the next holder.
class LockFile
{
public:
    enum Status { Locked, Busy, Unavailable };

    explicit LockFile(const QString &path);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Busy: another holder kept it for the whole wait. Unavailable: the file
    // can't be made (folder missing or not writable).
    Status lock(int waitMs);
    // Replaces what the held file says, for readLockFile. Only a hint.
    void write(const QByteArray &text);

private:
    QString m_path;
    qintptr m_handle = -1;
};

// What a lock file says (at most a short line), and, when the file belongs to
// another user, that user's name in otherUser (else it is left empty). Empty
// where the system does not let others read a held lock file.
QByteArray readLockFile(const QString &path, QString &otherUser);

} // namespace pelmora::store::sys
