#include "favourites.h"

#include "atomicfile.h"
#include "linelist.h"

#include <QFileInfo>

namespace pelmora::store {
namespace {

QList<LineListFile> favouriteLines(const FavouriteFiles &files, const QList<Favourite> &entries)
{
    QStringList flags;
    QStringList titles;
    QStringList urls;
    flags.reserve(entries.size());
    titles.reserve(entries.size());
    urls.reserve(entries.size());
    for (const Favourite &entry : entries) {
        flags.append(entry.checked ? QStringLiteral("1") : QStringLiteral("0"));
        titles.append(asOneLine(entry.title));
        urls.append(asOneLine(entry.url));
    }
    return {{files.flagPath, flags}, {files.titlePath, titles}, {files.urlPath, urls}};
}

} // namespace

namespace {

// Whether lines holds text past its first count lines.
bool holdsMoreThan(const QStringList &lines, qsizetype count)
{
    for (qsizetype i = count; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            return true;
    return false;
}

} // namespace

QList<Favourite> loadFavourites(const FavouriteFiles &files, QList<UndecodedFile> *undecoded,
                                QList<SurplusLines> *surplus)
{
    // Held while reading, so that a save by another copy can't land between
    // the three files.
    const FolderLock lock(QFileInfo(files.titlePath).absolutePath());
    const QStringList flags = readLinesIfFile(files.flagPath, undecoded);
    const QStringList titles = readLinesIfFile(files.titlePath, undecoded);
    const QStringList urls = readLinesIfFile(files.urlPath, undecoded);

    // The title file decides the count; a missing URL line is an empty URL,
    // a missing flag line a set flag. Lines past the last title are not
    // shown, and are told of: the list must not be saved over them.
    if (surplus) {
        for (const auto &[path, lines] :
             {std::pair{files.flagPath, &flags}, std::pair{files.urlPath, &urls}}) {
            if (holdsMoreThan(*lines, titles.size()))
                surplus->append({path, lines->size(), files.titlePath, titles.size()});
        }
    }
    QList<Favourite> entries;
    entries.reserve(titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i) {
        Favourite entry;
        entry.title = titles[i];
        entry.url = urls.value(i);
        if (i < flags.size())
            entry.checked = flags[i] == QLatin1String("1");
        entries.append(entry);
    }
    return entries;
}

void saveFavourites(const FavouriteFiles &files, const QList<Favourite> &entries)
{
    QList<FileContent> contents;
    for (const LineListFile &file : favouriteLines(files, entries))
        contents.append({file.path, encodeLineList(file.lines)});
    replaceFiles(contents);
}

bool saveFavouritesIfChanged(const FavouriteFiles &files, const QList<Favourite> &entries)
{
    return saveLineListsIfChanged(favouriteLines(files, entries));
}

} // namespace pelmora::store
