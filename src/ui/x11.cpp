/*
 * Borrows Qt's X11 connection, looks up atoms over it and posts messages to the root window.
 */
#include "x11.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>

namespace pelmora::ui::x11 {

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *app = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return app ? app->connection() : nullptr;
}

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name, bool onlyIfExists)
{
    // Waits for the server's answer, a round trip at each call as nothing is cached; a failed
    // request gives no reply and so XCB_ATOM_NONE.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    return internAtom(c, name, false);
}

xcb_atom_t existingAtom(xcb_connection_t *c, const char *name)
{
    return internAtom(c, name, true);
}

void sendToRoot(xcb_connection_t *c, const xcb_client_message_event_t &message)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Window managers listen on the root with these two masks. The event is only queued, so the
    // caller flushes.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
}

} // namespace pelmora::ui::x11
