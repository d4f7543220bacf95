#pragma once

#include "store/listid.h"

#include <QObject>
#include <array>

class QDropEvent;
class QTabBar;

namespace pelmora::ui {

class ListView;

// A favourite dragged onto another list's tab: the drop is accepted there,
// and told (dropped) for the window to move the entry, or with Ctrl held to
// copy it.
class ListTabDrops : public QObject
{
    Q_OBJECT

public:
    using Lists = std::array<ListView *, store::FavouriteListCount>;
    ListTabDrops(QTabBar *tabs, Lists lists);

signals:
    void dropped(pelmora::ui::ListView *from, int row, pelmora::ui::ListView *to, bool copy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list a drop at the event's place would go to, or null.
    ListView *targetOf(const QDropEvent *event) const;

    QTabBar *m_tabs;
    Lists m_lists;
};

} // namespace pelmora::ui
