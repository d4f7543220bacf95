#include "windowframe.h"

#include "frameextents.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace pelmora::ui {

namespace {

// The frame around a shown window, none (zero) for a window without one; empty
// while it can't be known: not shown, or the window manager is still building
// a frame window that is smaller than the window it holds.
std::optional<QMargins> shownFrame(const QWidget *w)
{
    if (!w || !w->isVisible() || !w->windowHandle())
        return std::nullopt;
    const QMargins m = w->windowHandle()->frameMargins();
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return std::nullopt;
    return m;
}

QMargins framedMargins(const QWidget *w)
{
    return shownFrame(w).value_or(QMargins());
}

} // namespace

WindowFrame::WindowFrame(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

QMargins WindowFrame::margins() const
{
    // A shown window's own frame holds once it is framed, or known to have
    // none. No frame is known only once the window is mapped: from its show
    // event to its map a window is visible, and on X11 reports no frame until
    // the window manager has framed it.
    const std::optional<QMargins> own = shownFrame(m_window);
    if (own && (!own->isNull() || (!m_pending && m_window->testAttribute(Qt::WA_Mapped))))
        return *own;
    const QMargins reference = framedMargins(m_reference);
    if (!reference.isNull())
        return reference;
    // Asked once: the window manager's answer holds until the window is framed.
    if (!m_requested)
        m_requested = requestFrameExtents(m_window->screen()).value_or(QMargins());
    return *m_requested;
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
        const std::optional<QMargins> frame = shownFrame(m_window);
        if (frame && !frame->isNull()) {
            m_pending = false;
            if (m_window->geometry() != m_wanted - *frame)
                m_window->setGeometry(m_wanted - *frame);
        } else if (frame && event->type() == QEvent::Paint) {
            // Painted and still unframed: there is no frame, and the window
            // takes the whole bounds, also where a frame was announced.
            m_pending = false;
            if (m_window->geometry() != m_wanted)
                m_window->setGeometry(m_wanted);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelmora::ui
