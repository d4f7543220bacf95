#pragma once

#include "linelist.h"

#include <QList>
#include <QString>

namespace pelmora::store {

struct Favourite
{
    QString title;
    QString url;
    bool checked = true;

    bool operator==(const Favourite &) const = default;
};

// The three parallel files of one favourites list.
struct FavouriteFiles
{
    QString flagPath;  // okini0.txt
    QString titlePath; // okini1.txt
    QString urlPath;   // okini2.txt
};

// A flag or URL file with more lines than the title file beside it, which
// gives the number of entries: a save would drop the lines past the last
// title. Empty lines there count for nothing.
struct SurplusLines
{
    QString path;
    qsizetype lines = 0;
    QString titlePath;
    qsizetype titleLines = 0;
};

// Missing files count as empty. Throws pelmora::Failure when a file exists
// but cannot be read or decoded at all, or is not a regular file; files read
// with bytes that did not decode are added to undecoded, and files with
// lines past the last title to surplus, where given.
QList<Favourite> loadFavourites(const FavouriteFiles &files,
                                QList<UndecodedFile> *undecoded = nullptr,
                                QList<SurplusLines> *surplus = nullptr);
// Replaces all three files together, or none of them. Throws pelmora::Failure.
void saveFavourites(const FavouriteFiles &files, const QList<Favourite> &entries);
// As saveFavourites, but leaves the files alone when they hold these entries
// already (in whatever encoding they were read). Returns whether they were written.
bool saveFavouritesIfChanged(const FavouriteFiles &files, const QList<Favourite> &entries);

} // namespace pelmora::store
