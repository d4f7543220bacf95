/*
 * Picks the screen sharing the largest area with the bounds, then cuts the size to its work area
 * and shifts each axis on its own.
 */
#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>

namespace pelmora::ui {

namespace {

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QRect fittedInto(const QRect &outer, const QRect &area)
{
    if (area.isEmpty())
        return outer;
    const QSize size = outer.size().boundedTo(area.size());
    // Stored values may be anything: qint64 keeps the sums from overflowing.
    const auto place = [](qint64 at, int length, int first, int room) {
        // In an area 1920 wide from 0, a window 800 wide at 1500 moves to 1120, one at -50 to 0.
        // The size is cut first, so the upper limit can't fall below the lower.
        return int(qBound(qint64(first), at, qint64(first) + room - length));
    };
    return {place(outer.x(), size.width(), area.x(), area.width()),
            place(outer.y(), size.height(), area.y(), area.height()), size.width(), size.height()};
}

QRect fittedToScreen(const QRect &outer)
{
    const QScreen *best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        // On a tie the earlier screen in the list stays.
        if (const qint64 shared = overlap(outer, screen->geometry()); shared > most) {
            most = shared;
            best = screen;
        }
    }
    if (!best)
        return outer;
    const QRect area = best->availableGeometry();
    return area.contains(outer) ? outer : fittedInto(outer, area);
}

} // namespace pelmora::ui
