#include "atomicfile.h"

#include "fileerrors.h"
#include "regularfile.h"
#include "storagetexts.h"
#include "sysfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <memory>
#include <vector>

// A save in a folder:
//  1. locks "pelmora.lock" there, since several copies of the program may run
//     from one folder, and settles what an earlier crash left;
//  2. writes each file's bytes to "<name>.<8 hex digits>.pelmora-tmp" beside
//     it, then syncs them all;
//  3. with more than one file, records the temporary names in
//     "pelmora.commit" (itself written and renamed into place): the commit point;
//  4. renames each temporary file over its file, then removes the record.
// Settling after a crash: with a record, do the renames still to do (all
// new); every other temporary file is from a save that never committed and is
// removed (all old).

namespace pelmora::store {
namespace {

const QString tempSuffix = QStringLiteral(".pelmora-tmp");
const QString commitName = QStringLiteral("pelmora.commit");
const QString lockName = QStringLiteral("pelmora.lock");
constexpr int lockWaitMs = 10000;

QStringList tempFilter()
{
    return {QLatin1Char('*') + tempSuffix};
}

constexpr QDir::Filters anyFile = QDir::Files | QDir::Hidden | QDir::System;

// "okini0.txt.1a2b3c4d.pelmora-tmp" replaces "okini0.txt".
QString targetOfTemp(const QString &tempName)
{
    if (!tempName.endsWith(tempSuffix) || tempName.contains(QLatin1Char('/')) ||
        tempName.contains(QLatin1Char('\\')))
        return {};
    const QString stem = tempName.chopped(tempSuffix.size());
    const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? stem.left(dot) : QString();
}

QString newTempPath(const QString &target)
{
    const quint32 tag = QRandomGenerator::global()->generate();
    return target + QLatin1Char('.') +
           QString::number(tag, 16).rightJustified(8, QLatin1Char('0')) + tempSuffix;
}

// A lock file is left only by a killed process; taking and releasing the
// lock removes it.
bool needsSettling(const QDir &dir)
{
    return QFileInfo::exists(dir.filePath(commitName)) ||
           QFileInfo::exists(dir.filePath(lockName)) ||
           !dir.entryList(tempFilter(), anyFile).isEmpty();
}

void settle(const QDir &dir)
{
    QStringList unfinished; // temporary files a record still needs
    const QString recordPath = dir.filePath(commitName);
    if (QFileInfo::exists(recordPath)) {
        const QStringList names = QString::fromUtf8(readRegularFile(recordPath).bytes)
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &name : names) {
            const QString target = targetOfTemp(name);
            if (target.isEmpty() || !QFileInfo::exists(dir.filePath(name)))
                continue; // not ours, or renamed before the crash
            if (!sys::renameOver(dir.filePath(name), dir.filePath(target)).isEmpty())
                unfinished += name;
        }
        sys::syncFolder(dir.path());
        if (unfinished.isEmpty())
            QFile::remove(recordPath);
    }
    for (const QString &name : dir.entryList(tempFilter(), anyFile)) {
        if (!unfinished.contains(name))
            QFile::remove(dir.filePath(name));
    }
}

// A folder at the path, anything else that is not a regular file (a FIFO
// would block the check, and would be replaced by the save), or a file that
// may not be written (read-only, immutable, held by another program), is
// found before anything is replaced.
void checkReplaceable(const QString &path)
{
    QString error;
    const FileKind kind = sys::checkReplaceable(path, error);
    if (kind == FileKind::Folder)
        throw cannotCreateFile(path, sys::folderInTheWayText());
    if (kind != FileKind::Regular && kind != FileKind::Missing)
        throw cannotCreateFile(path, texts::notRegular(kind));
    if (!error.isEmpty())
        throw cannotCreateFile(path, error);
}

// A new temporary file beside its target, written and still open.
struct Temp
{
    QString path;
    std::unique_ptr<QFile> file;
};

Temp writeTemp(const QString &target, const QByteArray &bytes, const QString &reported)
{
    for (int attempt = 0;; ++attempt) {
        Temp temp{newTempPath(target), std::make_unique<QFile>()};
        bool clash = false;
        const QString error = sys::createNewFile(*temp.file, temp.path, clash);
        if (clash && attempt < 16)
            continue;
        if (!error.isEmpty())
            throw cannotCreateFile(reported, error);
        // Every step is checked: a full disk may fail only the flush or sync.
        if (temp.file->write(bytes) != bytes.size() || !temp.file->flush()) {
            temp.file.reset();
            QFile::remove(temp.path);
            throw streamWriteError();
        }
        sys::startWriteBack(*temp.file);
        if (QFileInfo::exists(target))
            QFile::setPermissions(temp.path, QFileInfo(target).permissions());
        return temp;
    }
}

// Syncs and closes a written temporary file, which is removed if that fails.
// The files of one save are all written before the first is synced, so the
// system can put them on the disk together rather than one after the other.
void syncTemp(Temp &temp)
{
    bool synced = sys::syncFile(*temp.file);
    temp.file->close();
    synced = synced && temp.file->error() == QFileDevice::NoError;
    temp.file.reset();
    if (!synced) {
        QFile::remove(temp.path);
        throw streamWriteError();
    }
}

void writeRecord(const QDir &dir, const std::vector<Temp> &temps, const QString &reported)
{
    QByteArray text;
    for (const Temp &temp : temps)
        text += QFileInfo(temp.path).fileName().toUtf8() + '\n';
    const QString recordPath = dir.filePath(commitName);
    Temp record = writeTemp(recordPath, text, reported);
    syncTemp(record);
    const QString error = sys::renameOver(record.path, recordPath);
    if (!error.isEmpty()) {
        QFile::remove(record.path);
        throw cannotCreateFile(reported, error);
    }
    // The record must be on disk before the first file is replaced; a folder
    // that fails its sync may not hold it, so nothing is replaced.
    const QString unsynced = sys::syncFolder(dir.path());
    if (!unsynced.isEmpty()) {
        QFile::remove(recordPath);
        throw cannotCreateFile(reported, unsynced);
    }
}

} // namespace

void replaceFiles(const QList<FileContent> &files)
{
    if (files.isEmpty())
        return;
    const QString &reported = files.first().path;
    const QDir dir(QFileInfo(reported).absolutePath());
    for (const FileContent &file : files)
        Q_ASSERT(QFileInfo(file.path).absolutePath() == dir.path());

    sys::LockFile lock(dir.filePath(lockName));
    switch (lock.lock(lockWaitMs)) {
    case sys::LockFile::Locked:
        settle(dir);
        break;
    case sys::LockFile::Busy:
        throw cannotCreateFile(reported, sys::fileBusyText());
    case sys::LockFile::Unavailable:
        break; // the folder is missing or unwritable; the temporary file says which
    }

    for (const FileContent &file : files)
        checkReplaceable(file.path);

    const bool recorded = files.size() > 1;
    std::vector<Temp> temps;
    temps.reserve(size_t(files.size()));
    try {
        for (const FileContent &file : files)
            temps.push_back(writeTemp(file.path, file.bytes, file.path));
        for (Temp &temp : temps)
            syncTemp(temp);
        if (recorded)
            writeRecord(dir, temps, reported);
    } catch (...) {
        for (Temp &temp : temps) {
            temp.file.reset();
            QFile::remove(temp.path);
        }
        throw;
    }

    for (size_t i = 0; i < temps.size(); ++i) {
        const QString error = sys::renameOver(temps[i].path, files[i].path);
        if (error.isEmpty())
            continue;
        if (i == 0) {
            // Nothing replaced yet: drop the record first, then the files.
            if (recorded)
                QFile::remove(dir.filePath(commitName));
            for (const Temp &temp : temps)
                QFile::remove(temp.path);
        }
        // Later, the record stays and settling finishes the save.
        throw cannotCreateFile(files[i].path, error);
    }
    sys::syncFolder(dir.path());
    if (recorded)
        QFile::remove(dir.filePath(commitName));
}

void replaceFile(const QString &path, const QByteArray &bytes)
{
    replaceFiles({{path, bytes}});
}

bool replaceFilesIfChanged(const QList<FileContent> &files)
{
    if (files.isEmpty())
        return false;
    // A save that a crash cut short is finished first: the files then hold
    // what settling would give them.
    recoverFolder(QFileInfo(files.first().path).absolutePath());
    const bool same = std::all_of(files.begin(), files.end(), [](const FileContent &file) {
        const QFileInfo info(file.path);
        if (!info.isFile() || info.size() != file.bytes.size())
            return false;
        const FileBytes current = readRegularFile(file.path);
        return current.isRead() && current.bytes == file.bytes;
    });
    if (same)
        return false;
    replaceFiles(files);
    return true;
}

FolderLock::FolderLock(const QString &folder)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        return;
    auto lock = std::make_unique<sys::LockFile>(dir.filePath(lockName));
    const sys::LockFile::Status status = lock->lock(lockWaitMs);
    if (status == sys::LockFile::Busy)
        return; // a live copy is still saving: its files are not stray
    if (status == sys::LockFile::Locked)
        m_lock = std::move(lock);
    settle(dir);
}

FolderLock::~FolderLock() = default;

void recoverFolder(const QString &folder)
{
    const QDir dir(folder);
    if (QFileInfo(folder).isDir() && needsSettling(dir))
        FolderLock settled(folder);
}

} // namespace pelmora::store
