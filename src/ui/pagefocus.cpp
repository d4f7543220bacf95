#include "pagefocus.h"

#include "web/webview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace pelmora::ui {

namespace {

// Waits for the view's next completed navigation, watching the user's input
// meanwhile; gone once it has given the keyboard or given up.
class PendingPageFocus : public QObject
{
public:
    explicit PendingPageFocus(web::WebView *view) : QObject(view), m_view(view)
    {
        setObjectName(QStringLiteral("pendingPageFocus"));
        // Only while a page is awaited: the program's events pass here meanwhile.
        QCoreApplication::instance()->installEventFilter(this);
        connect(view, &web::WebView::loadFinished, this, [this] {
            if (!std::exchange(m_done, true) && m_view->window()->isVisible())
                m_view->setFocus(Qt::OtherFocusReason);
            deleteLater();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((isUserInput(event) || isMovedByTheUser(event)) && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // Input in the page itself gives it the keyboard anyway.
            if (widget->window() == m_view->window() && !m_view->isAncestorOf(widget) &&
                widget != m_view && !std::exchange(m_done, true))
                deleteLater();
        }
        return false;
    }

private:
    // A key bound to a command (Ctrl+L, Tab) moves the keyboard without a key
    // press reaching any widget: the focus it gives away is the user's choice.
    static bool isMovedByTheUser(const QEvent *event)
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        switch (static_cast<const QFocusEvent *>(event)->reason()) {
        case Qt::ShortcutFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
            return true;
        default:
            return false;
        }
    }

    static bool isUserInput(const QEvent *event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::InputMethod:
            return !static_cast<const QInputMethodEvent *>(event)->commitString().isEmpty() ||
                   !static_cast<const QInputMethodEvent *>(event)->preeditString().isEmpty();
        default:
            return false;
        }
    }

    QPointer<web::WebView> m_view;
    bool m_done = false;
};

} // namespace

void focusPageWhenLoaded(web::WebView *view)
{
    if (!view)
        return;
    // Found by its name: a class without Q_OBJECT can't be looked for by type.
    delete view->findChild<QObject *>(QStringLiteral("pendingPageFocus"),
                                      Qt::FindDirectChildrenOnly);
    new PendingPageFocus(view);
}

} // namespace pelmora::ui
