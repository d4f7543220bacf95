/*
 * Stops the caret from blinking once no input has come for a while. An application-wide event
 * filter restarts a single-shot timer at each key, click, wheel or input method event; the timeout
 * saves the flash time and sets it to 0, and the next input puts it back.
 */
#include "caretblink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace pelmora::ui {

CaretBlinkPause::CaretBlinkPause(int idleMs, QObject *parent) : QObject(parent)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this, &CaretBlinkPause::pause);
    QCoreApplication::instance()->installEventFilter(this);
    m_idle.start();
}

CaretBlinkPause::~CaretBlinkPause()
{
    // The flash time belongs to the whole application and would stay at 0 after this object is
    // gone.
    resume();
}

bool CaretBlinkPause::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::Wheel:
        // Before the widget sees it, so that its caret blinks from this input.
        resume();
        // Restarts a running timer: with 5000 ms, input at 3 s moves the pause to 8 s.
        m_idle.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretBlinkPause::pause()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    // A desktop that wants no blinking already has it.
    if (isPaused() || hints->cursorFlashTime() <= 0)
        return;
    // Saved before the next line overwrites it, as resume() has no other source for it.
    m_pausedFlashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
}

void CaretBlinkPause::resume()
{
    if (!isPaused())
        return;
    QGuiApplication::styleHints()->setCursorFlashTime(m_pausedFlashTime);
    m_pausedFlashTime = 0;
}

} // namespace pelmora::ui
