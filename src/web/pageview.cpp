#include "pageview.h"

#include "downloadgate.h"
#include "openrule.h"
#include "pagetexts.h"
#include "popupwindow.h"
#include "viewfeatures.h"
#include "webpage.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QUrl>
#include <QWebEngineNewWindowRequest>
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

QUrl PageView::initiatorOf(const QWebEnginePage *page)
{
    const QUrl url = page ? page->url() : QUrl();
    return url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url;
}

void PageView::openInPopup(QWebEngineNewWindowRequest &request, const QWebEnginePage *asking)
{
    if (!mayOpen(request.requestedUrl(), initiatorOf(asking)))
        return;
    const auto *page = qobject_cast<const WebPage *>(asking);
    if (!page)
        return;
    auto *popup = new PopupWindow(page->engine());
    request.openIn(popup->page());
    popup->show();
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
