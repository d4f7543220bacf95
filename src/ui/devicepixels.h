#pragma once

#include <QRect>

namespace pelmora::ui {

// The stored placement counts device pixels of the desktop, as the system
// does; Qt places windows in pixels scaled by each screen's device pixel
// ratio (QT_SCALE_FACTOR, Xft.dpi). A screen's top-left corner is the same in
// both; within it, distances and sizes scale by its ratio. Bounds off every
// screen are taken on the primary one.
QRect logicalFromDevice(const QRect &device);
QRect deviceFromLogical(const QRect &logical);

// Every edge within slack pixels.
bool isNear(const QRect &a, const QRect &b, int slack);

} // namespace pelmora::ui
