#pragma once

#include "favourites.h"
#include "listid.h"

#include <QList>

namespace pelmora::store {

// Where a change leaves the user's attention: the list, and the row to
// select there (-1: none).
struct ListSpot
{
    ListId list = ListId::A;
    int row = -1;

    bool operator==(const ListSpot &) const = default;
};

// One step of a change: rows put into a list or taken out of it, a row moved
// within its list, or a row's title or check flag set.
struct ListStep
{
    enum class Kind { Insert, Remove, Move, Replace };

    Kind kind = Kind::Insert;
    ListId list = ListId::A;
    // Insert, Remove: the first row; Move: the row that moves; Replace: the row.
    int row = 0;
    // Move: where the row ends up.
    int to = 0;
    // Insert, Remove: the rows; Move: the row that moves; Replace: the row
    // before, then after.
    QList<Favourite> rows;

    static ListStep insert(ListId list, int row, QList<Favourite> rows);
    static ListStep remove(ListId list, int row, QList<Favourite> rows);
    static ListStep move(ListId list, int from, int to, const Favourite &entry);
    static ListStep replace(ListId list, int row, const Favourite &before, const Favourite &after);

    // The step that takes this one back.
    ListStep inverse() const;
    bool operator==(const ListStep &) const = default;
};

// One change of the lists as the user made it (an add, a move to another
// list, an import into several lists): its steps, each on a list of its own,
// and where it leaves the user when made and when taken back.
struct ListEdit
{
    QList<ListStep> steps;
    ListSpot made;
    ListSpot undone;

    // The change that takes this one back: its steps inverted, in reverse order.
    ListEdit inverse() const;
    // The lists that receive rows another list of the change gives up (a
    // move's target): their files must hold the rows before the giving
    // list's files lose them.
    QList<ListId> gaining() const;
    // Every list the change touches, in the order their files are to be
    // saved: the gaining lists first, then the others as the steps name them.
    QList<ListId> saveOrder() const;
};

} // namespace pelmora::store
