/*
 * Picks the folder where stored data lives and builds the paths below it. choose settles the
 * folder first; the resulting DataFolder holds just that path, and the path methods join names to
 * it without looking at the disk. ensureFolders makes the subfolders, and until a favourites
 * list's folder exists canWriteIn answers false for that list.
 */
#include "datafolder.h"

#include <QDir>
#include <QFileInfo>

namespace pelmora::store {

namespace {

// Lists count from 0 and folders from 1: list 0 is okiniiri1.
QString favouriteFolderName(int list)
{
    return QStringLiteral("okiniiri%1").arg(list + 1);
}

// Resolves links (a merged /bin is /usr/bin); a missing folder stays as given.
QString canonical(const QString &folder)
{
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(folder) : resolved;
}

bool holdsStoredFiles(const DataFolder &folder)
{
    // Either one is enough. Once ensureFolders has made okiniiri1 in a folder, this stays true
    // there even without data.ini.
    return QFileInfo(folder.placementFile()).isFile() ||
           QFileInfo(folder.filePath(favouriteFolderName(0))).isDir();
}

} // namespace

DataFolder DataFolder::choose(const QString &executableFolder, const QString &installedBinFolder,
                              const QString &perUserFolder)
{
    // If either folder name is empty, the copy counts as not installed and its files stay beside
    // the executable. Both paths are resolved before they are compared, since one folder can be
    // reached under two names.
    const bool installed = !installedBinFolder.isEmpty() && !perUserFolder.isEmpty() &&
                           canonical(executableFolder) == canonical(installedBinFolder);
    if (installed && !holdsStoredFiles(DataFolder(executableFolder)))
        return DataFolder(perUserFolder);
    return DataFolder(executableFolder);
}

DataFolder::DataFolder(QString path) : m_path(std::move(path)) {}

QString DataFolder::filePath(const QString &relative) const
{
    return QDir(m_path).filePath(relative);
}

QStringList DataFolder::folderNames()
{
    QStringList names;
    for (int list = 0; list < FavouriteListCount; ++list)
        names << favouriteFolderName(list);
    names << QStringLiteral("savepicture");
    return names;
}

void DataFolder::ensureFolders() const
{
    // The mkdir calls below need an existing parent, so the folder itself comes first.
    if (!QFileInfo(m_path).isDir())
        QDir().mkpath(m_path);
    const QDir base(m_path);
    for (const QString &name : folderNames()) {
        // QFileInfo follows links, so a dangling link is not a folder.
        if (!QFileInfo(base.filePath(name)).isDir())
            base.mkdir(name);
    }
}

bool DataFolder::canWriteIn(ListId list) const
{
    const QString folder =
        list == ListId::Memos ? m_path : filePath(favouriteFolderName(indexOf(list)));
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

FavouriteFiles DataFolder::favouriteFileNames(int list)
{
    // List 1 gives okiniiri2/okini0.txt to okiniiri2/okini2.txt.
    const QString folder = favouriteFolderName(list) + QLatin1Char('/');
    return {folder + QStringLiteral("okini0.txt"), folder + QStringLiteral("okini1.txt"),
            folder + QStringLiteral("okini2.txt")};
}

FavouriteFiles DataFolder::favouriteFiles(int list) const
{
    const FavouriteFiles names = favouriteFileNames(list);
    return {filePath(names.flagPath), filePath(names.titlePath), filePath(names.urlPath)};
}

QString DataFolder::placementFile() const
{
    return filePath(QStringLiteral("data.ini"));
}

QString DataFolder::memoFile() const
{
    return filePath(QStringLiteral("oboegaki.txt"));
}

QString DataFolder::engineProfileFolder() const
{
    return filePath(QStringLiteral("webengine"));
}

QString DataFolder::instanceLockFile() const
{
    return filePath(QStringLiteral("pelmora.instance"));
}

} // namespace pelmora::store
