#pragma once

#include "listedit.h"
#include "listid.h"

#include <QList>
#include <QObject>
#include <array>

namespace pelmora::store {

class EntryList;

// What a command of the list editor did.
struct EditOutcome
{
    enum class Status { Done, Unchanged, Refused };

    Status status = Status::Unchanged;
    // Done: where the change leaves the user's attention. Refused: the
    // locked list that refused it (row -1).
    ListSpot spot;

    bool done() const { return status == Status::Done; }
    bool refused() const { return status == Status::Refused; }
};

// Every change of the lists after they were read: each command changes the
// list models and is recorded, so that undo takes it back and redo makes it
// again. A command on a locked list, or on a row that is not there, changes
// nothing. Each change says which lists' files are to be saved, and in what
// order (changed).
class ListEditor : public QObject
{
    Q_OBJECT

public:
    // Changes are taken back one history at a time. The five favourites lists
    // share one: a move spans two of them and is taken back from either, and
    // the user sees them as one column. The memo list has its own, so that
    // undo there never touches a favourite on a tab out of sight.
    enum class History { Favourites, Memos };
    static constexpr int HistoryCount = 2;
    static History historyOf(ListId list)
    {
        return list == ListId::Memos ? History::Memos : History::Favourites;
    }
    // The changes each history keeps, the oldest forgotten first.
    static constexpr int MostUndone = 100;

    using Lists = std::array<EntryList *, ListCount>;
    explicit ListEditor(const Lists &lists, QObject *parent = nullptr);

    EntryList *list(ListId list) const { return m_lists.at(slot(list)); }

    // An entry at the end of a list (the page added, a memo pasted).
    EditOutcome add(ListId list, const Favourite &entry);
    EditOutcome insert(ListId list, int row, const Favourite &entry);
    // Rows at the end of several lists, as one change (an import). Lists
    // without rows are left out; all lists must belong to one history.
    struct Rows
    {
        ListId list;
        QList<Favourite> rows;
    };
    EditOutcome append(const QList<Rows> &lists);
    EditOutcome remove(ListId list, int row);
    // A favourite's title is taken as store::listTitle makes it.
    EditOutcome rename(ListId list, int row, const QString &title);
    EditOutcome setChecked(ListId list, int row, bool checked);
    // The entry at from ends up at row to.
    EditOutcome reorder(ListId list, int from, int to);
    // The entry goes to the end of another list; a copy leaves it here too.
    EditOutcome moveTo(ListId from, int row, ListId to);
    EditOutcome copyTo(ListId from, int row, ListId to);

    // Takes back the history's last change still made, or makes again the
    // last one taken back. A new change forgets what was taken back.
    EditOutcome undo(History history);
    EditOutcome redo(History history);
    bool canUndo(History history) const { return !stack(history).done.isEmpty(); }
    bool canRedo(History history) const { return !stack(history).undone.isEmpty(); }

signals:
    // A change was made, taken back or made again. Its lists' files are to be
    // saved in saveOrder; the gaining lists took rows that another list gave
    // up, and their files must hold them before that list's files lose them.
    void changed(const QList<pelmora::store::ListId> &saveOrder,
                 const QList<pelmora::store::ListId> &gaining);

private:
    struct Stack
    {
        QList<ListEdit> done;
        QList<ListEdit> undone;
    };
    static int slot(ListId list) { return static_cast<int>(list); }
    Stack &stack(History history) { return m_histories[static_cast<int>(history)]; }
    const Stack &stack(History history) const { return m_histories[static_cast<int>(history)]; }

    bool hasRow(ListId list, int row) const;
    // The first locked list the steps touch, if any.
    const ListStep *lockedStep(const ListEdit &edit) const;
    // Whether every step fits the lists as they stand.
    bool fits(const ListEdit &edit) const;
    void apply(const ListEdit &edit);
    // Applies a new change and records it.
    EditOutcome make(ListEdit edit);
    EditOutcome refusedBy(ListId list) const;

    Lists m_lists;
    std::array<Stack, HistoryCount> m_histories;
};

} // namespace pelmora::store
