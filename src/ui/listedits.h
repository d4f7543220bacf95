#pragma once

#include "store/favourites.h"

#include <QList>
#include <QObject>
#include <functional>

namespace pelmora::ui {

class ListView;

// Deleting, reordering and moving entries between the lists, each of which
// undo takes back, the last first. Every change asks first whether the lists
// it touches may change.
class ListEdits : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Says why a list may not change, and returns true, when it is locked.
        std::function<bool(const ListView *)> refused;
        // Brings a list into view.
        std::function<void(ListView *)> show;
        // A word in the status line.
        std::function<void(const QString &)> say;
        // A list's name in those words.
        std::function<QString(const ListView *)> name;
    };

    explicit ListEdits(Hooks hooks, QObject *parent = nullptr);

    // Each returns whether it changed anything.
    bool remove(ListView *list, int row);
    // The entry at from ends up at row to.
    bool reorder(ListView *list, int from, int to);
    // The entry goes to the end of another list; with copy it stays here too.
    bool moveTo(ListView *from, int row, ListView *to, bool copy);
    // Takes back the last change still in place.
    bool undo();
    bool canUndo() const { return !m_done.isEmpty(); }

private:
    enum class Kind { Removed, Reordered, Moved, Copied };
    struct Edit
    {
        Kind kind;
        ListView *from;
        int fromRow;
        ListView *to;
        int toRow;
        store::Favourite entry;
    };
    void record(const Edit &edit);
    bool refused(const ListView *list) const;

    Hooks m_hooks;
    QList<Edit> m_done;
};

} // namespace pelmora::ui
