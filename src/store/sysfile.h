#pragma once

#include <QString>
#include <QtGlobal>

class QFile;

// The few file operations Qt does not offer in the form an atomic save needs.
namespace pelmora::store::sys {

// The system's wording for a folder met where a file was expected.
QString folderInTheWayText();
// The system's wording for a file held by another process.
QString fileBusyText();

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
