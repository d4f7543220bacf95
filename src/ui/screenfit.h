#pragma once

#include <QRect>

namespace pelmora::ui {

// Outer bounds made to fit a work area, as browsers restore a window: no
// larger than the area, then moved as little as needed to lie inside it.
QRect fittedInto(const QRect &outer, const QRect &area);

// Outer bounds (in Qt's pixels) fitted into the work area of the screen
// that holds most of them, or of the primary screen when they meet none;
// bounds that fit are given back as they are.
QRect fittedToScreen(const QRect &outer);

} // namespace pelmora::ui
