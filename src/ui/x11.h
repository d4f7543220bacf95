#pragma once

// Small helpers over the X11 connection the toolkit already has, for the few
// things Qt doesn't offer: window manager hints and questions.

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace pelmora::ui::x11 {

// xcb replies are malloc'ed.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The toolkit's connection when it runs on X11, else none.
xcb_connection_t *connection();

// The atom of the name, made if no client has made it yet.
xcb_atom_t atom(xcb_connection_t *c, const char *name);
// The atom of the name, or none unless some client (the window manager) made it.
xcb_atom_t existingAtom(xcb_connection_t *c, const char *name);

// A client message to the window manager, through the root window.
void sendToRoot(xcb_connection_t *c, const xcb_client_message_event_t &message);

} // namespace pelmora::ui::x11
