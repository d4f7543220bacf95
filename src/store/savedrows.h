#pragma once

#include "favourites.h"
#include "listid.h"

#include <QList>
#include <QMutex>
#include <array>

namespace pelmora::store {

// The rows of favourites lists A..E, one list each.
using FavouriteRows = std::array<QList<Favourite>, FavouriteListCount>;

// What the files of each favourites list hold, as far as the program knows:
// the rows it read, then the rows of each save. Each list's files are
// replaced on their own, so a save must never take from the disk an entry
// that still lives in a list whose files do not hold it yet: the other half
// of a move not saved yet, or whose save failed. Such an entry stays in the
// files it is leaving, as an extra row behind the list's own, until the
// files of the list that took it hold it; a kill in between leaves a
// duplicate, never a loss. Saves run on the save queue's thread, the close
// on the window's: every call is safe from either.
class SavedRows
{
public:
    void setRead(ListId list, const QList<Favourite> &rows);

    // The rows to write for list when the lists stand as in memory: its own
    // rows, then every entry that the write would take from the disk while
    // the lists still hold it and no other list's files do.
    QList<Favourite> rowsToWrite(ListId list, const FavouriteRows &memory) const;
    // The files hold rows now.
    void written(ListId list, const QList<Favourite> &rows);
    // A write of rows failed: the files hold their old rows or, when the
    // failure came after the commit point, the new ones.
    void failed(ListId list, const QList<Favourite> &rows);

private:
    mutable QMutex m_mutex;
    FavouriteRows m_onDisk;
};

} // namespace pelmora::store
