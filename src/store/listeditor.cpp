/*
 * Turns each command into a ListEdit, applies it to the list models and keeps it for undo and
 * redo. A command checks its rows, builds the steps from the lists as they stand and passes them
 * to make, which refuses a locked list before anything changes. Undo and redo take the last change
 * of one history, test it with lockedStep and fits, apply it and shift it to the history's other
 * stack. The steps hold row numbers, so recorded changes fit only while the lists change through
 * this class.
 */
#include "listeditor.h"

#include "entrylist.h"
#include "entrytext.h"

namespace pelmora::store {

ListEditor::ListEditor(const Lists &lists, QObject *parent) : QObject(parent), m_lists(lists)
{
    setObjectName(QStringLiteral("listEditor"));
}

bool ListEditor::hasRow(ListId id, int row) const
{
    return row >= 0 && row < list(id)->count();
}

EditOutcome ListEditor::refusedBy(ListId list) const
{
    return {EditOutcome::Status::Refused, {list, -1}};
}

// The result points into edit.steps, so it must not outlive edit or a change of its steps.
const ListStep *ListEditor::lockedStep(const ListEdit &edit) const
{
    for (const ListStep &step : edit.steps)
        if (list(step.list)->isLocked())
            return &step;
    return nullptr;
}

// Each list appears in one step of a change at most, so every step can be
// checked against the lists as they stand before any of them is applied.
bool ListEditor::fits(const ListEdit &edit) const
{
    for (const ListStep &step : edit.steps) {
        const EntryList *rows = list(step.list);
        const int count = rows->count();
        switch (step.kind) {
        case ListStep::Kind::Insert:
            // A row equal to the count is valid here: it appends.
            if (step.row < 0 || step.row > count)
                return false;
            break;
        case ListStep::Kind::Remove:
            // The rows are compared as well as counted, so a list with other entries at these rows
            // does not fit.
            if (step.row < 0 || step.row + step.rows.size() > count ||
                rows->rows().mid(step.row, step.rows.size()) != step.rows)
                return false;
            break;
        case ListStep::Kind::Move:
            if (!hasRow(step.list, step.row) || !hasRow(step.list, step.to) ||
                rows->entry(step.row) != step.rows.first())
                return false;
            break;
        case ListStep::Kind::Replace:
            if (!hasRow(step.list, step.row) || rows->entry(step.row) != step.rows.first())
                return false;
            break;
        }
    }
    return true;
}

void ListEditor::apply(const ListEdit &edit)
{
    for (const ListStep &step : edit.steps) {
        EntryList *rows = list(step.list);
        switch (step.kind) {
        case ListStep::Kind::Insert:
            rows->insert(step.row, step.rows);
            break;
        case ListStep::Kind::Remove:
            rows->remove(step.row, int(step.rows.size()));
            break;
        case ListStep::Kind::Move:
            rows->move(step.row, step.to);
            break;
        case ListStep::Kind::Replace:
            rows->replace(step.row, step.rows.at(1));
            break;
        }
    }
    // Sent once, after the last step, so a slot finds no half-made move. The caller updates its
    // stacks only afterwards: a directly connected slot still sees canUndo and canRedo as they
    // were.
    emit changed(edit.saveOrder(), edit.gaining());
}

EditOutcome ListEditor::make(ListEdit edit)
{
    if (edit.steps.isEmpty())
        return {};
    // One locked list refuses the whole change, so an import or a move is never made in part.
    if (const ListStep *locked = lockedStep(edit))
        return refusedBy(locked->list);
    apply(edit);
    // Copied now, because edit is moved into the history below.
    const ListSpot made = edit.made;
    // The first step's list picks the history for the whole change, which is why a change must not
    // mix favourites and memos.
    Stack &history = stack(historyOf(edit.steps.first().list));
    history.undone.clear();
    history.done.append(std::move(edit));
    // The 101st change pushes out the first.
    if (history.done.size() > MostUndone)
        history.done.removeFirst();
    return {EditOutcome::Status::Done, made};
}

EditOutcome ListEditor::add(ListId id, const Favourite &entry)
{
    return insert(id, list(id)->count(), entry);
}

EditOutcome ListEditor::insert(ListId id, int row, const Favourite &entry)
{
    if (row < 0 || row > list(id)->count())
        return {};
    // Taking the insert back leaves no entry to select, hence row -1.
    return make({{ListStep::insert(id, row, {entry})}, {id, row}, {id, -1}});
}

EditOutcome ListEditor::append(const QList<Rows> &lists)
{
    ListEdit edit;
    for (const Rows &added : lists) {
        if (added.rows.isEmpty())
            continue;
        Q_ASSERT(edit.steps.isEmpty() ||
                 historyOf(added.list) == historyOf(edit.steps.first().list));
        // Counted before any rows go in: a list of 12 gets its new rows from row 12 on. A list may
        // therefore be named only once in lists, or both groups would get the same first row.
        const int first = list(added.list)->count();
        if (edit.steps.isEmpty()) {
            edit.made = {added.list, first};
            edit.undone = {added.list, -1};
        }
        edit.steps.append(ListStep::insert(added.list, first, added.rows));
    }
    return make(std::move(edit));
}

EditOutcome ListEditor::remove(ListId id, int row)
{
    if (!hasRow(id, row))
        return {};
    return make({{ListStep::remove(id, row, {list(id)->entry(row)})}, {id, -1}, {id, row}});
}

EditOutcome ListEditor::rename(ListId id, int row, const QString &typed)
{
    // A favourite's title the user typed or pasted enters the list as any
    // other title does; a memo is kept as it is.
    const QString title = historyOf(id) == History::Favourites ? listTitle(typed) : typed;
    if (!hasRow(id, row) || list(id)->entry(row).title == title)
        return {};
    const Favourite before = list(id)->entry(row);
    Favourite after = before;
    after.title = title;
    return make({{ListStep::replace(id, row, before, after)}, {id, row}, {id, row}});
}

EditOutcome ListEditor::setChecked(ListId id, int row, bool checked)
{
    if (!hasRow(id, row) || list(id)->entry(row).checked == checked)
        return {};
    const Favourite before = list(id)->entry(row);
    Favourite after = before;
    after.checked = checked;
    return make({{ListStep::replace(id, row, before, after)}, {id, row}, {id, row}});
}

// The row to is counted after the move, so it must be an existing row; the count itself is out of
// range.
EditOutcome ListEditor::reorder(ListId id, int from, int to)
{
    if (!hasRow(id, from) || !hasRow(id, to) || from == to)
        return {};
    return make({{ListStep::move(id, from, to, list(id)->entry(from))}, {id, to}, {id, from}});
}

EditOutcome ListEditor::moveTo(ListId from, int row, ListId to)
{
    if (!hasRow(from, row) || from == to || historyOf(from) != historyOf(to))
        return {};
    const Favourite entry = list(from)->entry(row);
    const int end = list(to)->count();
    // The two steps touch different lists, so the removal does not shift the row of the insert.
    // Undo removes the entry from the end of the target and puts it back at its old row.
    return make({{ListStep::remove(from, row, {entry}), ListStep::insert(to, end, {entry})},
                 {to, end},
                 {from, row}});
}

EditOutcome ListEditor::copyTo(ListId from, int row, ListId to)
{
    if (!hasRow(from, row) || from == to || historyOf(from) != historyOf(to))
        return {};
    const int end = list(to)->count();
    return make({{ListStep::insert(to, end, {list(from)->entry(row)})}, {to, end}, {to, -1}});
}

EditOutcome ListEditor::undo(History which)
{
    Stack &history = stack(which);
    if (history.done.isEmpty())
        return {};
    // The change stays in done until its inverse has been applied, so a refusal by a locked list
    // loses nothing and undo can be tried again later.
    const ListEdit back = history.done.last().inverse();
    if (const ListStep *locked = lockedStep(back))
        return refusedBy(locked->list);
    // Every change of these lists is recorded here, so the last one always
    // fits; should it not, nothing in this history can be trusted any more.
    if (!fits(back)) {
        history = {};
        return {};
    }
    apply(back);
    // The change itself is kept, not its inverse, so redo can apply it as it stands.
    history.undone.append(history.done.takeLast());
    return {EditOutcome::Status::Done, back.made};
}

EditOutcome ListEditor::redo(History which)
{
    Stack &history = stack(which);
    if (history.undone.isEmpty())
        return {};
    const ListEdit &again = history.undone.last();
    if (const ListStep *locked = lockedStep(again))
        return refusedBy(locked->list);
    if (!fits(again)) {
        history = {};
        return {};
    }
    apply(again);
    // Copied before takeLast, which removes the element that again refers to.
    const ListSpot made = again.made;
    history.done.append(history.undone.takeLast());
    return {EditOutcome::Status::Done, made};
}

} // namespace pelmora::store
