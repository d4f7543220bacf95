#include "modalguard.h"

#include "web/pagebox.h"
#include "windowstacking.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace pelmora::ui {

ModalGuard::ModalGuard(QWidget *stayOnTop) : QObject(stayOnTop), m_window(stayOnTop)
{
    qApp->installEventFilter(this);
}

ModalGuard::~ModalGuard()
{
    qApp->removeEventFilter(this);
}

bool ModalGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    if (watched == m_window) {
        // Shown again while a box is open: it comes back in the top-most band.
        if (type == QEvent::Show && m_lowered)
            QMetaObject::invokeMethod(
                this, [this] { setKeptAbove(m_window, false); }, Qt::QueuedConnection);
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A page's boxes are not modal (they block only their page) but must be seen all the same.
    if (!widget->isWindow() || !(widget->isModal() || web::isPageBox(widget)))
        return false;
    // The Show comes before the box is mapped, so the window is out of the
    // band by the time the box appears.
    if (type == QEvent::Show && !m_boxes.contains(widget)) {
        m_boxes.append(widget);
        // A box deleted while shown may not send its Hide.
        connect(widget, &QObject::destroyed, this, &ModalGuard::update, Qt::QueuedConnection);
    } else if (type == QEvent::Hide)
        m_boxes.removeAll(widget);
    update();
    return false;
}

void ModalGuard::update()
{
    m_boxes.removeAll(nullptr);
    const bool lower = !m_boxes.isEmpty();
    if (lower == m_lowered)
        return;
    m_lowered = lower;
    setKeptAbove(m_window, !lower);
}

} // namespace pelmora::ui
