/*
 * Listens to the whole application's events, lets all but back and forward presses in the view's
 * window through, and turns those into a history step of the view.
 */
#include "mousenavigation.h"

#include "web/webview.h"

#include <QApplication>
#include <QMouseEvent>

namespace pelmora::ui {

MouseNavigation::MouseNavigation(web::WebView *view) : QObject(view), m_view(view)
{
    // Every widget of the window may be under the pointer; they all pass here.
    qApp->installEventFilter(this);
}

MouseNavigation::~MouseNavigation()
{
    qApp->removeEventFilter(this);
}

bool MouseNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    if (button != Qt::BackButton && button != Qt::ForwardButton)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // Presses on the view or inside it go on to the engine; a step here as well would move two
    // pages for one click.
    if (widget->window() != m_view->window() || widget == m_view || m_view->isAncestorOf(widget))
        return false;
    if (button == Qt::BackButton)
        m_view->back();
    else
        m_view->forward();
    return true;
}

} // namespace pelmora::ui
