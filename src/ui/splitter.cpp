/*
 * Gives a horizontal splitter handles that run the drag themselves. A press starts it, mouse moves
 * shift only a line, and the release moves the edge and lets snap() close a column left too
 * narrow. A release and Escape both finish through endDrag(), which takes away the line and the
 * key filter.
 */
#include "splitter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace pelmora::ui {

Splitter::Splitter(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setOpaqueResize(false);
    setChildrenCollapsible(true);
    setHandleWidth(7);
}

QSplitterHandle *Splitter::createHandle()
{
    return new SplitterHandle(orientation(), this);
}

void Splitter::snap(int index)
{
    QList<int> widths = sizes();
    // Handle 1 sizes the widget before it, the last handle the widget after it.
    const int column = index == 1 ? 0 : index;
    if (column < 0 || column >= widths.size() || widths[column] == 0 || widths[column] > SnapWidth)
        return;
    const int centre = column == 0 ? 1 : column - 1;
    // The neighbour takes over the width, so the total stays: {20, 927, 100} at handle 1 becomes
    // {0, 947, 100}.
    widths[centre] += widths[column];
    widths[column] = 0;
    setSizes(widths);
}

SplitterHandle::SplitterHandle(Qt::Orientation orientation, Splitter *parent)
    : QSplitterHandle(orientation, parent), m_splitter(parent)
{
}

int SplitterHandle::positionFor(QMouseEvent *event) const
{
    return m_splitter->mapFromGlobal(event->globalPosition().toPoint()).x() - m_grabOffset;
}

void SplitterHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // Where in the handle the press landed; positionFor() takes it off, so the edge does not jump
    // to the pointer.
    m_grabOffset = event->position().toPoint().x();
    // Key presses go to the focused widget, not to the handle, so Escape is caught at the
    // application.
    qApp->installEventFilter(this);
}

void SplitterHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const int limit = m_splitter->width() - m_splitter->handleWidth();
        m_splitter->showDragLine(qBound(0, positionFor(event), limit));
    }
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    endDrag();
    moveSplitter(positionFor(event));
    m_splitter->snap(m_splitter->indexOf(this));
}

bool SplitterHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dragging && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // This clears m_dragging, so the button's later release moves nothing.
        endDrag();
        return true;
    }
    return QSplitterHandle::eventFilter(watched, event);
}

void SplitterHandle::endDrag()
{
    m_dragging = false;
    qApp->removeEventFilter(this);
    m_splitter->showDragLine(-1);
}

} // namespace pelmora::ui
