/*
 * Changes the stacking band through the Windows API, and does nothing on other systems.
 */
#include "windowstacking.h"

#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace pelmora::ui {

// A parented top-level window is an owned window already.
void setOwner(QWidget *, QWidget *) {}

void setKeptAbove(QWidget *window, bool above)
{
#ifdef Q_OS_WIN
    if (!window || !window->isVisible() || !window->windowHandle())
        return;
    // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; SWP_NOACTIVATE leaves the
    // keyboard focus where it is.
    SetWindowPos(reinterpret_cast<HWND>(window->windowHandle()->winId()),
                 above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
#else
    Q_UNUSED(window);
    Q_UNUSED(above);
#endif
}

} // namespace pelmora::ui
