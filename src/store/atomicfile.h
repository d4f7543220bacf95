#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace pelmora::store {

namespace sys {
class LockFile;
}

struct FileContent
{
    QString path;
    QByteArray bytes;
};

// Gives every file its bytes, or leaves every file as it was: a failure, and
// also a crash once the folder has been settled (FolderLock, recoverFolder),
// never leaves some files new and others old. All files must lie in one
// folder. Throws pelmora::Failure: "Cannot create file ..." or "Stream write error".
void replaceFiles(const QList<FileContent> &files);
void replaceFile(const QString &path, const QByteArray &bytes);
// As replaceFiles, but touches nothing (no temporary file, no sync) when every
// file holds its bytes already. Returns whether the files were replaced.
bool replaceFilesIfChanged(const QList<FileContent> &files);

// While it lives, no other copy of the program saves in the folder, and a
// save there that a crash cut short is settled: finished when it had passed
// its commit point, else its temporary files are removed. Waits for a save in
// progress; never throws (a folder that can't hold the lock file is only
// settled as far as it can be, without the lock).
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    std::unique_ptr<sys::LockFile> m_lock;
};

// Settles the folder as FolderLock does, but touches nothing (no lock file)
// when there is nothing to settle.
void recoverFolder(const QString &folder);

} // namespace pelmora::store
