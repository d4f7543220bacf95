#include "pageview.h"

#include "downloadgate.h"
#include "pagetexts.h"
#include "showntext.h"
#include "viewfeatures.h"
#include "webpage.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QWebEnginePage>

namespace pelmora::web {

PageView *PageView::create(Engine &engine, QWidget *parent)
{
    auto *view = new PageView(parent);
    auto *page = new WebPage(engine, view);
    view->setPage(page);
    nameActionsInJapanese(page);
    page->downloadGate()->watch(view);
    view->m_features = new ViewFeatures(view);
    return view;
}

bool PageView::event(QEvent *event)
{
    // The engine gives the page's hover text as the view's own, which the
    // toolkit would show as rich text when it looks like markup, reading the
    // files its images name.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), plainHoverText({toolTip()}), this);
        return true;
    }
    return QWebEngineView::event(event);
}

void PageView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(); // deletes itself when closed
    if (!menu)
        return;
    // An entry chosen here ("save link", ...) is the user's act on the page.
    if (DownloadGate *gate = DownloadGate::of(page()))
        connect(menu, &QMenu::triggered, gate, &DownloadGate::noteUserAct);
    QAction *inspect = pageAction(QWebEnginePage::InspectElement);
    if (!menu->actions().contains(inspect)) {
        if (!menu->isEmpty())
            menu->addSeparator();
        QAction *open = menu->addAction(inspect->text());
        open->setObjectName(QStringLiteral("inspectAction"));
        connect(open, &QAction::triggered, this, [this] { m_features->inspectElement(); });
    }
    menu->popup(event->globalPos());
}

} // namespace pelmora::web
