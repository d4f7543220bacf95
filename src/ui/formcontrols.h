#pragma once

#include "pictures.h"

#include <QIcon>
#include <QString>

class QAction;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace pelmora::ui {

// How the windows' controls are made: panels, layouts, tool buttons and bit
// buttons that show their command's picture and hint.

// A panel, with a raised bevel one pixel wide when raisedBevel.
QFrame *makePanel(const char *name, QWidget *parent, bool raisedBevel);

// A layout without margins or spacing.
template <typename Layout> Layout *tightLayout(QWidget *parent)
{
    auto *layout = new Layout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A command with its picture and hint; its buttons show no caption. Its key
// works anywhere in window.
QAction *makeAction(const char *name, QWidget *window, ImageList::Picture picture,
                    const QString &hint);

// A tool button at the end of bar's layout.
QToolButton *makeToolButton(const char *name, QWidget *bar, const QIcon &icon, const QString &hint);
// A tool button that shows and runs its command's action.
QToolButton *makeToolButton(const char *name, QWidget *bar, QAction *action);

QPushButton *makeBitButton(const char *name, QWidget *parent, const QIcon &icon,
                           const QString &hint);
// A bit button that runs its command's action, as a tool button's default action would.
QPushButton *makeBitButton(const char *name, QWidget *parent, QAction *action);

// A column of the window beside the page: a panel that the splitter may
// shrink to nothing, with a bar of tool buttons on top.
struct SideColumn
{
    QFrame *panel;
    QVBoxLayout *layout; // the panel's, the tool bar in it
    QWidget *toolBar;
    QHBoxLayout *bar; // the tool bar's
};
SideColumn addSideColumn(QSplitter *columns, const char *panelName, const char *barName,
                         int barHeight);

} // namespace pelmora::ui
