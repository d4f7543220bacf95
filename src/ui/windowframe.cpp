#include "windowframe.h"

#include "frameextents.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace pelmora::ui {

namespace {
QMargins framedMargins(const QWidget *w)
{
    if (!w || !w->isVisible() || !w->windowHandle())
        return {};
    // While the window manager is still building the frame, the frame window
    // can be smaller than the window it holds: not framed yet.
    const QMargins m = w->windowHandle()->frameMargins();
    return m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0 ? QMargins() : m;
}
} // namespace

WindowFrame::WindowFrame(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

QMargins WindowFrame::margins() const
{
    const QMargins own = framedMargins(m_window);
    if (!own.isNull())
        return own;
    const QMargins reference = framedMargins(m_reference);
    if (!reference.isNull())
        return reference;
    // Asked once: the window manager's answer holds until the window is framed.
    if (!m_requested)
        m_requested = requestFrameExtents().value_or(QMargins());
    return m_requested.value_or(QMargins());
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
