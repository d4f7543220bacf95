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

// The atom of the name; with onlyIfExists, none unless some client made it.
xcb_atom_t atom(xcb_connection_t *c, const char *name, bool onlyIfExists);

// A client message to the window manager, through the root window.
void sendToRoot(xcb_connection_t *c, const xcb_client_message_event_t &message);

} // namespace pelmora::ui::x11
