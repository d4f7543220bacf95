/*
 * Builds the steps that make up a change of the lists, and works out the change that takes one
 * back. A step is a plain value that carries its rows with it, so inverting it needs no look at a
 * list. ListEdit::inverse inverts step by step, and saveOrder starts from what gaining finds.
 */
#include "listedit.h"

#include <algorithm>

namespace pelmora::store {

ListStep ListStep::insert(ListId list, int row, QList<Favourite> rows)
{
    return {Kind::Insert, list, row, 0, std::move(rows)};
}

ListStep ListStep::remove(ListId list, int row, QList<Favourite> rows)
{
    return {Kind::Remove, list, row, 0, std::move(rows)};
}

ListStep ListStep::move(ListId list, int from, int to, const Favourite &entry)
{
    return {Kind::Move, list, from, to, {entry}};
}

ListStep ListStep::replace(ListId list, int row, const Favourite &before, const Favourite &after)
{
    return {Kind::Replace, list, row, 0, {before, after}};
}

ListStep ListStep::inverse() const
{
    switch (kind) {
    case Kind::Insert:
        return remove(list, row, rows);
    case Kind::Remove:
        return insert(list, row, rows);
    case Kind::Move:
        // A move from row 2 to row 5 becomes one from 5 to 2, with the same entry.
        return move(list, to, row, rows.first());
    case Kind::Replace:
        return replace(list, row, rows.at(1), rows.at(0));
    }
    return *this;
}

ListEdit ListEdit::inverse() const
{
    ListEdit back;
    back.steps.reserve(steps.size());
    // Last step first, so that each inverse meets the lists as its own step left them.
    for (auto it = steps.crbegin(); it != steps.crend(); ++it)
        back.steps.append(it->inverse());
    back.made = undone;
    back.undone = made;
    return back;
}

// Moving an entry from A to B removes it from A and inserts it into B, so this gives B, and
// saveOrder gives B, A. An import or a copy has no Remove step and gives none.
QList<ListId> ListEdit::gaining() const
{
    const bool gives = std::any_of(steps.begin(), steps.end(), [](const ListStep &step) {
        return step.kind == ListStep::Kind::Remove;
    });
    QList<ListId> lists;
    if (!gives)
        return lists;
    for (const ListStep &step : steps) {
        if (step.kind != ListStep::Kind::Insert)
            continue;
        // Rows that another list of this change gives up.
        const bool fromElsewhere = std::any_of(steps.begin(), steps.end(), [&](const ListStep &o) {
            return o.kind == ListStep::Kind::Remove && o.list != step.list &&
                   std::any_of(o.rows.begin(), o.rows.end(),
                               [&](const Favourite &row) { return step.rows.contains(row); });
        });
        if (fromElsewhere && !lists.contains(step.list))
            lists.append(step.list);
    }
    return lists;
}

QList<ListId> ListEdit::saveOrder() const
{
    QList<ListId> order = gaining();
    for (const ListStep &step : steps)
        if (!order.contains(step.list))
            order.append(step.list);
    return order;
}

} // namespace pelmora::store
