#include "windowstacking.h"
#include "x11.h"

#include <QWidget>
#include <QWindow>

namespace pelmora::ui {

namespace {

using x11::atom;

// The native window of a shown top-level widget, else none.
xcb_window_t shownWindow(QWidget *widget)
{
    if (!widget || !widget->isVisible() || !widget->windowHandle())
        return XCB_WINDOW_NONE;
    return xcb_window_t(widget->windowHandle()->winId());
}

// _NET_WM_STATE of a mapped window is changed by asking the window manager.
void changeState(xcb_connection_t *c, xcb_window_t window, bool add, xcb_atom_t first,
                 xcb_atom_t second)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(c, "_NET_WM_STATE");
    message.data.data32[0] = add ? 1 : 0;
    message.data.data32[1] = first;
    message.data.data32[2] = second;
    message.data.data32[3] = 1; // from an application
    x11::sendToRoot(c, message);
}

} // namespace

void setOwner(QWidget *owned, QWidget *owner)
{
    xcb_connection_t *c = x11::connection();
    const xcb_window_t window = shownWindow(owned);
    if (!c || window == XCB_WINDOW_NONE || !owner || !owner->window()->windowHandle())
        return;
    const auto ownerWindow = xcb_window_t(owner->window()->windowHandle()->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &ownerWindow);
    // Task bars that don't go by the owner go by this.
    changeState(c, window, true, atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), XCB_ATOM_NONE);
    xcb_flush(c);
}

void setKeptAbove(QWidget *window, bool above)
{
    xcb_connection_t *c = x11::connection();
    const xcb_window_t native = shownWindow(window);
    if (!c || native == XCB_WINDOW_NONE)
        return;
    changeState(c, native, above, atom(c, "_NET_WM_STATE_ABOVE"),
                atom(c, "_NET_WM_STATE_STAYS_ON_TOP"));
    xcb_flush(c);
}

} // namespace pelmora::ui
