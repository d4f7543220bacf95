#include "frameextents.h"
#include "x11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <chrono>

namespace pelmora::ui {

#if QT_CONFIG(xcb)

namespace {

using x11::existingAtom;
using x11::Reply;

Reply<xcb_get_property_reply_t> property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type, uint32_t longs)
{
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, longs), nullptr));
}

xcb_window_t checkWindow(xcb_connection_t *c, xcb_window_t window, xcb_atom_t check)
{
    const auto value = property(c, window, check, XCB_ATOM_WINDOW, 1);
    if (!value || value->format != 32 || xcb_get_property_value_length(value.get()) != 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(value.get()));
}

// A window manager that is running, not one that left its list behind,
// answers the request.
bool supports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t feature)
{
    const xcb_atom_t check = existingAtom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t manager = checkWindow(c, root, check);
    if (manager == XCB_WINDOW_NONE || checkWindow(c, manager, check) != manager)
        return false;
    const xcb_atom_t supported = existingAtom(c, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE)
        return false;
    const auto list = property(c, root, supported, XCB_ATOM_ATOM, 4096);
    if (!list || list->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

// In the window system's own pixels.
std::optional<QMargins> frameExtents(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name)
{
    const auto extents = property(c, window, name, XCB_ATOM_CARDINAL, 4);
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16)
        return std::nullopt;
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(extents.get()));
    // left, right, top, bottom
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Asked with a stand-in window of our own: the window manager may answer by
// sending the asking window a configure notice with its geometry of the
// moment, which would undo bounds set on the real window in the meantime.
std::optional<QMargins> askWindowManager(xcb_connection_t *c)
{
    using namespace std::chrono;
    const xcb_atom_t request = existingAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extentsName = existingAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (request == XCB_ATOM_NONE || extentsName == XCB_ATOM_NONE ||
        !supports(c, screen->root, request))
        return std::nullopt;

    const xcb_window_t standIn = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, standIn, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t type = existingAtom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = existingAtom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    if (type != XCB_ATOM_NONE && normal != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, standIn, type, XCB_ATOM_ATOM, 32, 1, &normal);

    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = standIn;
    message.type = request;
    x11::sendToRoot(c, message);
    xcb_flush(c);

    // The window manager answers by setting the property, usually within a
    // millisecond or two; a manager that stays silent costs this much at most.
    std::optional<QMargins> answer;
    const auto deadline = steady_clock::now() + milliseconds(50);
    while (!(answer = frameExtents(c, standIn, extentsName)) && steady_clock::now() < deadline)
        QThread::usleep(500);
    xcb_destroy_window(c, standIn);
    xcb_flush(c);
    return answer;
}

} // namespace

std::optional<QMargins> requestFrameExtents(const QScreen *target)
{
    xcb_connection_t *c = x11::connection();
    if (!c)
        return std::nullopt;
    // Every ordinary window gets the same frame, so the window manager is
    // asked once (each question is a round trip through it before a window
    // can be shown); a window's own frame still wins once it is mapped.
    static xcb_connection_t *askedOn = nullptr;
    static std::optional<QMargins> answer;
    if (askedOn != c) {
        answer = askWindowManager(c);
        askedOn = c;
    }
    if (!answer)
        return std::nullopt;
    // Widgets are placed in device-independent pixels.
    const qreal scale = target ? target->devicePixelRatio() : 1.0;
    return QMargins(qRound(answer->left() / scale), qRound(answer->top() / scale),
                    qRound(answer->right() / scale), qRound(answer->bottom() / scale));
}

#else

std::optional<QMargins> requestFrameExtents(const QScreen *)
{
    return std::nullopt;
}

#endif

} // namespace pelmora::ui
