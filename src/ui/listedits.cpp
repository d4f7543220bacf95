/*
 * Changes list entries by row and keeps each change on a stack, so that undo can reverse them from
 * the newest back. A change checks its rows, asks the lock hook, alters the views, then records
 * the rows and a copy of the entry. Undo finds that entry again by value, since rows may have
 * shifted in the meantime.
 */
#include "listedits.h"

#include "listview.h"
#include "store/entrylist.h"
#include "texts.h"

namespace pelmora::ui {

namespace {

constexpr qsizetype MostUndone = 100;

// Where an entry stands now: at row if it is still there, else its last
// occurrence (rows added since may have shifted it); -1 when it is gone.
int whereNow(const ListView *list, int row, const store::Favourite &entry)
{
    // With an entry recorded at row 5 and one inserted above it since, row 5 no longer matches and
    // the search finds row 6.
    if (row >= 0 && row < list->count() && list->entry(row) == entry)
        return row;
    const QList<store::Favourite> &rows = list->rows();
    return int(rows.lastIndexOf(entry));
}

} // namespace

ListEdits::ListEdits(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

bool ListEdits::refused(const ListView *list) const
{
    // With no hook set, nothing is refused.
    return m_hooks.refused && m_hooks.refused(list);
}

void ListEdits::record(const Edit &edit)
{
    // The newest edit is last; a 101st pushes out the oldest.
    m_done.append(edit);
    if (m_done.size() > MostUndone)
        m_done.removeFirst();
}

bool ListEdits::remove(ListView *list, int row)
{
    if (row < 0 || row >= list->count() || refused(list))
        return false;
    const store::Favourite entry = list->takeEntry(row);
    // The same list stands as source and target, so undo can check both without a special case.
    record({Kind::Removed, list, row, list, row, entry});
    return true;
}

bool ListEdits::reorder(ListView *list, int from, int to)
{
    const int last = list->count() - 1;
    if (from < 0 || from > last || to < 0 || to > last || from == to || refused(list))
        return false;
    const store::Favourite entry = list->entry(from);
    list->entries()->move(from, to);
    list->selectRow(to);
    record({Kind::Reordered, list, from, list, to, entry});
    return true;
}

bool ListEdits::moveTo(ListView *from, int row, ListView *to, bool copy)
{
    if (row < 0 || row >= from->count() || from == to)
        return false;
    // A copy leaves its source as it was, so only the target's lock counts.
    if ((!copy && refused(from)) || refused(to))
        return false;
    const store::Favourite entry = copy ? from->entry(row) : from->takeEntry(row);
    to->insertEntry(to->count(), entry);
    to->selectRow(to->count() - 1);
    record({copy ? Kind::Copied : Kind::Moved, from, row, to, to->count() - 1, entry});
    // The name hook is called untested: whoever sets say must set name too.
    if (m_hooks.say)
        m_hooks.say(copy ? texts::copiedTo(m_hooks.name(to)) : texts::movedTo(m_hooks.name(to)));
    return true;
}

bool ListEdits::undo()
{
    while (!m_done.isEmpty()) {
        // Checked before the edit is taken off, so a refused undo stays available for later.
        if (refused(m_done.last().from) || refused(m_done.last().to))
            return false;
        const Edit edit = m_done.takeLast();
        // An entry that has since gone by other means has nothing to take back.
        const int now =
            edit.kind == Kind::Removed ? edit.fromRow : whereNow(edit.to, edit.toRow, edit.entry);
        // The edit is dropped and the next older one tried.
        if (now < 0)
            continue;
        switch (edit.kind) {
        case Kind::Removed:
            // The list may have shrunk: an entry from row 7 goes back at row 4, the end, if four
            // rows remain.
            edit.from->insertEntry(std::min(edit.fromRow, edit.from->count()), edit.entry);
            break;
        case Kind::Reordered:
            edit.from->entries()->move(now, std::min(edit.fromRow, edit.from->count() - 1));
            break;
        case Kind::Moved:
            edit.to->takeEntry(now);
            edit.from->insertEntry(std::min(edit.fromRow, edit.from->count()), edit.entry);
            break;
        case Kind::Copied:
            edit.to->takeEntry(now);
            break;
        }
        ListView *shown = edit.kind == Kind::Copied ? edit.to : edit.from;
        if (m_hooks.show)
            m_hooks.show(shown);
        if (edit.kind != Kind::Copied)
            shown->selectRow(std::min(edit.fromRow, shown->count() - 1));
        if (m_hooks.say)
            m_hooks.say(texts::undone);
        return true;
    }
    return false;
}

} // namespace pelmora::ui
