#pragma once

#include "favourites.h"
#include "listid.h"

#include <QString>
#include <QStringList>

namespace pelmora::store {

// The folder that holds everything the program stores, and the one place that
// knows the name of every file and folder in it:
//
//   data.ini                        the main window's placement
//   okiniiri1 .. okiniiri5          favourites lists A to E, each with
//     okini0.txt okini1.txt okini2.txt   check flags, titles, URLs
//   oboegaki.txt                    the memo list
//   savepicture                     made at start, used by nothing else
//   webengine                       the web engine's profile: cookies, cache
//   pelmora.instance                held by the running copy
//   pelmora.lock, *.pelmora-tmp     a save in progress (see atomicfile.h)
class DataFolder
{
public:
    // A portable copy keeps its files beside its executable, as the program
    // always has. The installed copy (its executable in installedBinFolder) may
    // not write there and shares it with every user, so it keeps them in
    // perUserFolder, unless its folder already holds stored files.
    static DataFolder choose(const QString &executableFolder, const QString &installedBinFolder,
                             const QString &perUserFolder);

    explicit DataFolder(QString path = {});

    const QString &path() const { return m_path; }
    QString filePath(const QString &relative) const;

    // Made sure of at every start, directly inside the folder.
    static QStringList folderNames();
    // Creates the folder itself when missing (with its parents: the per-user
    // folder may not exist yet), then each of folderNames() that is not an
    // existing folder (a link to a folder counts, a dangling link does not),
    // one level only. Failures are not reported: the files then fail to load
    // or save, which is reported.
    void ensureFolders() const;

    // Whether the program may make and replace the files of list: the memo
    // file in the folder itself, a favourites list's in its own folder. A
    // read-only mount or another user's folder gives false. Asks the system;
    // writes nothing.
    bool canWriteIn(ListId list) const;

    // The three files of favourites list 0..4 (A..E), relative to the folder
    // with "/" as separator, and as full paths.
    static FavouriteFiles favouriteFileNames(int list);
    FavouriteFiles favouriteFiles(int list) const;

    QString placementFile() const;
    QString memoFile() const;
    QString engineProfileFolder() const;
    QString instanceLockFile() const;

private:
    QString m_path;
};

} // namespace pelmora::store
