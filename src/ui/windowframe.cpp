#include "windowframe.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace pelmora::ui {

namespace {
QMargins framedMargins(const QWidget *w)
{
    if (!w || !w->isVisible() || !w->windowHandle())
        return {};
    return w->windowHandle()->frameMargins();
}
} // namespace

WindowFrame::WindowFrame(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

QMargins WindowFrame::margins() const
{
    const QMargins own = framedMargins(m_window);
    return own.isNull() ? framedMargins(m_reference) : own;
}

QRect WindowFrame::outerBounds() const
{
    // Bounds asked for before the frame was known are the true ones.
    return m_pending ? m_wanted : m_window->geometry() + margins();
}

void WindowFrame::setOuterBounds(const QRect &outer)
{
    const QMargins frame = margins();
    m_window->setGeometry(outer - frame);
    m_wanted = outer;
    m_pending = framedMargins(m_window).isNull();
}

void WindowFrame::setOuterSize(const QSize &outer)
{
    setOuterBounds(QRect(outerBounds().topLeft(), outer));
}

bool WindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pending && watched == m_window &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show || event->type() == QEvent::Paint)) {
        const QMargins frame = framedMargins(m_window);
        if (!frame.isNull()) {
            m_pending = false;
            if (m_window->geometry() != m_wanted - frame)
                m_window->setGeometry(m_wanted - frame);
        } else if (event->type() == QEvent::Paint) {
            m_pending = false; // painted and still unframed: there is no frame
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelmora::ui
