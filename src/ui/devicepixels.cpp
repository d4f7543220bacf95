/*
 * Converts rectangles between the desktop's device pixels and Qt's logical ones. Both directions
 * find the screen holding the top-left corner, then scale the size and the offset from that
 * screen's origin. A rectangle across two screens is thus scaled wholly by the ratio of the one
 * its corner is on.
 */
#include "devicepixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace pelmora::ui {

namespace {

struct Scale
{
    QPoint origin;
    qreal ratio = 1;
};

// The screen whose area, in the given pixels, holds the point.
Scale scaleAt(const QPoint &point, bool deviceSpace)
{
    Scale fallback;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        fallback = {primary->geometry().topLeft(), primary->devicePixelRatio()};
    for (const QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect logical = screen->geometry();
        // At ratio 1.5 a logical 1280x720 screen at (1920, 0) covers 1920x1080 device pixels from
        // the same corner, so x = 3500 is on it only in device space.
        const QRect area = deviceSpace
                               ? QRect(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize())
                               : logical;
        if (area.contains(point))
            return {logical.topLeft(), ratio};
    }
    return fallback;
}

// Stored values may be anything a 32-bit integer holds.
int scaled(int value, qreal by)
{
    const double v = std::round(double(value) * by);
    // Clamped while still a double, as converting an out-of-range double to int is undefined.
    return int(std::clamp(v, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

} // namespace

QRect logicalFromDevice(const QRect &device)
{
    const Scale s = scaleAt(device.topLeft(), true);
    const QPoint offset = device.topLeft() - s.origin;
    return {s.origin + QPoint(scaled(offset.x(), 1 / s.ratio), scaled(offset.y(), 1 / s.ratio)),
            QSize(scaled(device.width(), 1 / s.ratio), scaled(device.height(), 1 / s.ratio))};
}

QRect deviceFromLogical(const QRect &logical)
{
    const Scale s = scaleAt(logical.topLeft(), false);
    const QPoint offset = logical.topLeft() - s.origin;
    return {s.origin + QPoint(scaled(offset.x(), s.ratio), scaled(offset.y(), s.ratio)),
            QSize(scaled(logical.width(), s.ratio), scaled(logical.height(), s.ratio))};
}

bool isNear(const QRect &a, const QRect &b, int slack)
{
    // right() follows from left and width, so a shift and a growth add up there: 2 and 1 make 3.
    return qAbs(a.left() - b.left()) <= slack && qAbs(a.top() - b.top()) <= slack &&
           qAbs(a.right() - b.right()) <= slack && qAbs(a.bottom() - b.bottom()) <= slack;
}

} // namespace pelmora::ui
