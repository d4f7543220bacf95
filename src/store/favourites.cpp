#include "favourites.h"

#include "atomicfile.h"
#include "linelist.h"

#include <QFileInfo>

namespace pelmora::store {
namespace {

QStringList linesIfFile(const QString &path)
{
    return QFileInfo(path).isFile() ? loadLineList(path) : QStringList();
}

// A line break inside a title or URL would shift every later entry against
// the other two files, so it is stored as a space.
QString oneLine(const QString &text)
{
    // Nearly every entry has no break: hand back the shared text uncopied.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QList<FileContent> encodeFavourites(const FavouriteFiles &files, const QList<Favourite> &entries)
{
    QStringList flags;
    QStringList titles;
    QStringList urls;
    flags.reserve(entries.size());
    titles.reserve(entries.size());
    urls.reserve(entries.size());
    for (const Favourite &entry : entries) {
        flags.append(entry.checked ? QStringLiteral("1") : QStringLiteral("0"));
        titles.append(oneLine(entry.title));
        urls.append(oneLine(entry.url));
    }
    return {{files.flagPath, encodeLineList(flags)},
            {files.titlePath, encodeLineList(titles)},
            {files.urlPath, encodeLineList(urls)}};
}

} // namespace

QList<Favourite> loadFavourites(const FavouriteFiles &files)
{
    // Held while reading, so that a save by another copy can't land between
    // the three files.
    const FolderLock lock(QFileInfo(files.titlePath).absolutePath());
    const QStringList flags = linesIfFile(files.flagPath);
    const QStringList titles = linesIfFile(files.titlePath);
    const QStringList urls = linesIfFile(files.urlPath);

    // The title file decides the count; a missing URL line is an empty URL,
    // a missing flag line a set flag, and surplus lines are ignored.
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
    replaceFiles(encodeFavourites(files, entries));
}

bool saveFavouritesIfChanged(const FavouriteFiles &files, const QList<Favourite> &entries)
{
    return replaceFilesIfChanged(encodeFavourites(files, entries));
}

} // namespace pelmora::store
