#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <optional>

class QWidget;

namespace pelmora::ui {

// Keeps a top-level window's outer bounds (frame and title bar included).
// The frame is only known for sure once the window manager has framed the
// window: bounds set before that use the frame it announced (or a reference
// window's) and are applied again, with the real frame, right after.
class WindowFrame : public QObject
{
    Q_OBJECT

public:
    explicit WindowFrame(QWidget *window);

    // The frame of a window that is not framed yet is taken from this one.
    void setFrameReference(QWidget *reference) { m_reference = reference; }

    QMargins margins() const;
    QRect outerBounds() const;
    void setOuterBounds(const QRect &outer);
    void setOuterSize(const QSize &outer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QWidget *m_reference = nullptr;
    bool m_pending = false;
    QRect m_wanted;
    mutable std::optional<QMargins> m_requested;
};

} // namespace pelmora::ui
