/*
 * Asks the X server directly through Qt's own xcb connection and turns window properties into ids,
 * lists and yes/no answers. The window queries go through property(), which takes a window from
 * root() or idOf() and gets its atoms from atom(). Each call waits for the server's reply and
 * nothing is cached, so an answer holds only for that moment, and a test may have to ask again
 * until the window manager has caught up.
 */
#pragma once

// What the X server and the window manager say about the program's windows,
// for tests that run under Xvfb with a window manager. Empty answers offscreen.

#include <QGuiApplication>
#include <QList>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace x11state {

inline xcb_connection_t *connection()
{
    // Null when Qt runs on another platform plugin, such as offscreen; the callers below then
    // return their empty values.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_atom_t atom(const char *name)
{
    xcb_connection_t *c = connection();
    if (!c)
        return XCB_ATOM_NONE;
    // The 0 (only_if_exists) makes the server create an unknown name, so a missing atom is not an
    // error here.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

inline xcb_window_t root()
{
    xcb_connection_t *c = connection();
    return c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root
             : xcb_window_t(XCB_WINDOW_NONE);
}

// The 32-bit values of a property.
inline QList<quint32> property(xcb_window_t window, const char *name, xcb_atom_t type)
{
    QList<quint32> values;
    xcb_connection_t *c = connection();
    if (!c || window == XCB_WINDOW_NONE)
        return values;
    // The length counts 32-bit units, so at most 4096 values are read and a longer list is cut
    // there.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(name), type, 0, 4096), nullptr);
    // A missing property comes back with format 0, and one of another type with no value bytes;
    // both give an empty list.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The length is in bytes: three windows give 12 / 4 = 3.
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            values << data[i];
    }
    std::free(reply);
    return values;
}

inline xcb_window_t idOf(const QWidget *widget)
{
    // A widget has no windowHandle() before its native window exists, nor does an ordinary child
    // widget.
    return widget && widget->windowHandle() ? xcb_window_t(widget->windowHandle()->winId())
                                            : xcb_window_t(XCB_WINDOW_NONE);
}

// The managed windows, bottom to top.
inline QList<quint32> stacking()
{
    return property(root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

// True when upper is stacked above lower (both must be listed).
inline bool stackedAbove(const QWidget *upper, const QWidget *lower)
{
    const QList<quint32> order = stacking();
    const qsizetype up = order.indexOf(idOf(upper));
    const qsizetype down = order.indexOf(idOf(lower));
    // indexOf gives -1 for an unlisted window, which would otherwise count as lying below every
    // listed one.
    return up >= 0 && down >= 0 && up > down;
}

inline xcb_window_t activeWindow()
{
    const QList<quint32> active = property(root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return active.isEmpty() ? xcb_window_t(XCB_WINDOW_NONE) : active.first();
}

inline xcb_window_t transientFor(const QWidget *widget)
{
    const QList<quint32> owner = property(idOf(widget), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    return owner.isEmpty() ? xcb_window_t(XCB_WINDOW_NONE) : owner.first();
}

inline bool hasState(const QWidget *widget, const char *state)
{
    return property(idOf(widget), "_NET_WM_STATE", XCB_ATOM_ATOM).contains(atom(state));
}

// ICCCM WM_STATE: 1 normal, 3 iconic (minimised), 0 withdrawn.
inline int wmState(const QWidget *widget)
{
    // The property's type is an atom of the same name; its first value is the state.
    const QList<quint32> state = property(idOf(widget), "WM_STATE", atom("WM_STATE"));
    return state.isEmpty() ? 0 : int(state.first());
}

} // namespace x11state
