#pragma once

#include <QMargins>
#include <optional>

class QScreen;

namespace pelmora::ui {

// The frame the window manager puts around an ordinary top-level window,
// asked for before a window is first shown (_NET_REQUEST_FRAME_EXTENTS on
// X11) so it can be mapped at its final size. Empty when the platform or the
// window manager can't tell; the frame is then learnt once the window is mapped.
// The window manager is asked once; later calls give its first answer again.
// In the device-independent pixels of the screen the window will be on.
std::optional<QMargins> requestFrameExtents(const QScreen *screen);

} // namespace pelmora::ui
