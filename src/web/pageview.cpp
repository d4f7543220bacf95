#include "pageview.h"

#include "viewfeatures.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace pelmora::web {

void PageView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(); // deletes itself when closed
    if (!menu)
        return;
    QAction *inspect = pageAction(QWebEnginePage::InspectElement);
    if (!menu->actions().contains(inspect)) {
        if (!menu->isEmpty())
            menu->addSeparator();
        QAction *open = menu->addAction(inspect->text());
        open->setObjectName(QStringLiteral("inspectAction"));
        connect(open, &QAction::triggered, this, [this] {
            if (ViewFeatures *features = ViewFeatures::of(this))
                features->inspectElement();
        });
    }
    menu->popup(event->globalPos());
}

} // namespace pelmora::web
