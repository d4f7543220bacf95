#include "frameextents.h"

namespace pelmora::ui {

// Elsewhere the window system gives the frame only once the window is shown.
std::optional<QMargins> requestFrameExtents(const QScreen *)
{
    return std::nullopt;
}

} // namespace pelmora::ui
