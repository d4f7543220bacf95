/*
 * Makes the panels, actions, buttons and side columns that the windows are put together from, each
 * with its object name set. The parent given to each owns the result. An action comes first, then
 * the buttons that take their picture and hint from it; a side column comes before its tool
 * buttons, since they go into the layout of its bar.
 */
#include "formcontrols.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

namespace pelmora::ui {

namespace {

void setHint(QWidget *button, const QString &hint)
{
    button->setToolTip(hint);
    // In milliseconds, so the hint goes after 2.5 seconds.
    button->setToolTipDuration(2500);
    // The buttons show a picture and no caption, so the hint is also what accessibility tools read
    // out.
    button->setAccessibleName(hint);
}

} // namespace

QFrame *makePanel(const char *name, QWidget *parent, bool raisedBevel)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    if (raisedBevel) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
    }
    return panel;
}

QAction *makeAction(const char *name, QWidget *window, ImageList::Picture picture,
                    const QString &hint)
{
    auto *action = new QAction(ImageList::icon(picture), QString(), window);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    window->addAction(action); // its key works anywhere in the window
    return action;
}

QToolButton *makeToolButton(const char *name, QWidget *bar, const QIcon &icon, const QString &hint)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    // A click leaves the focus where it was, so a command can still act on the control in use.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icon);
    button->setIconSize(QSize(ImageList::Size, ImageList::Size));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedWidth(23);
    setHint(button, hint);
    // The bar needs its layout by now, as layout() is null without one; addSideColumn() sees to
    // that for its bars.
    bar->layout()->addWidget(button);
    return button;
}

QToolButton *makeToolButton(const char *name, QWidget *bar, QAction *action)
{
    QToolButton *button = makeToolButton(name, bar, action->icon(), action->toolTip());
    // From here the button follows the action's picture, hint and state, and a click triggers it.
    // The accessible name stays as it was set above.
    button->setDefaultAction(action);
    // A check button set directly (as tests do) keeps its action in step.
    if (action->isCheckable())
        QObject::connect(button, &QAbstractButton::toggled, action, &QAction::setChecked);
    return button;
}

QPushButton *makeBitButton(const char *name, QWidget *parent, const QIcon &icon,
                           const QString &hint)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setIconSize(QSize(ImageList::Size, ImageList::Size));
    // Keeps Enter in a dialog from pressing the button.
    button->setAutoDefault(false);
    setHint(button, hint);
    return button;
}

QPushButton *makeBitButton(const char *name, QWidget *parent, QAction *action)
{
    // Picture and hint are copied once. Keys given to the action later by setKeys() don't show in
    // this button's hint, so set them first.
    QPushButton *button = makeBitButton(name, parent, action->icon(), action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

SideColumn addSideColumn(QSplitter *columns, const char *panelName, const char *barName,
                         int barHeight)
{
    SideColumn column;
    column.panel = makePanel(panelName, columns, false);
    // Ignored takes the panel's width hint out of account, so its contents don't decide how wide
    // the column is.
    column.panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    columns->addWidget(column.panel);
    column.layout = tightLayout<QVBoxLayout>(column.panel);

    column.toolBar = new QWidget(column.panel);
    column.toolBar->setObjectName(QLatin1String(barName));
    column.toolBar->setFixedHeight(barHeight);
    // Made here so that makeToolButton() can add to the bar at once.
    column.bar = tightLayout<QHBoxLayout>(column.toolBar);
    column.layout->addWidget(column.toolBar);
    return column;
}

} // namespace pelmora::ui
