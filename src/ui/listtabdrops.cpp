/*
 * Watches a tab bar's drag events and turns a list row dropped on another list's tab into a
 * signal, changing no list itself. Hovering and dropping go through the same target test, so a tab
 * that shows acceptance also takes the drop. Tab positions serve as indexes into the array of
 * lists, so both must keep the same order.
 */
#include "listtabdrops.h"

#include "listview.h"

#include <QDropEvent>
#include <QTabBar>
#include <algorithm>

namespace pelmora::ui {

namespace {

bool copies(const QDropEvent *event)
{
    return event->modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

ListTabDrops::ListTabDrops(QTabBar *tabs, Lists lists) : QObject(tabs), m_tabs(tabs), m_lists(lists)
{
    tabs->setAcceptDrops(true);
    tabs->installEventFilter(this);
}

ListView *ListTabDrops::targetOf(const QDropEvent *event) const
{
    const auto *source = qobject_cast<const ListView *>(event->source());
    // Only a row drag under way from one of these lists counts.
    if (!source || source->draggedRow() < 0 ||
        std::find(m_lists.begin(), m_lists.end(), source) == m_lists.end())
        return nullptr;
    const int tab = m_tabs->tabAt(event->position().toPoint());
    if (tab < 0 || tab >= int(m_lists.size()) || m_lists[tab] == source)
        return nullptr;
    return m_lists[tab];
}

bool ListTabDrops::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tabs)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter event is also a drag move event, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (targetOf(drag)) {
            drag->setDropAction(copies(drag) ? Qt::CopyAction : Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        ListView *target = targetOf(drop);
        if (!target) {
            drop->ignore();
            return true;
        }
        auto *source = qobject_cast<ListView *>(drop->source());
        const bool copy = copies(drop);
        drop->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        drop->accept();
        // The dragged row is read now, while the drag is still running; the source resets it to -1
        // once the drag ends.
        emit dropped(source, source->draggedRow(), target, copy);
        return true;
    }
    default:
        return false;
    }
}

} // namespace pelmora::ui
