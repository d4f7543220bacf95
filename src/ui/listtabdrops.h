#pragma once

#include <QObject>
#include <array>

class QDropEvent;
class QTabBar;

namespace pelmora::ui {

class ListEdits;
class ListView;

// A favourite dragged onto another list's tab moves there; with Ctrl held,
// it is copied.
class ListTabDrops : public QObject
{
    Q_OBJECT

public:
    ListTabDrops(QTabBar *tabs, std::array<ListView *, 5> lists, ListEdits *edits);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list a drop at the event's place would go to, or null.
    ListView *targetOf(const QDropEvent *event) const;

    QTabBar *m_tabs;
    std::array<ListView *, 5> m_lists;
    ListEdits *m_edits;
};

} // namespace pelmora::ui
