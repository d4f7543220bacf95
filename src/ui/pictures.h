#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace pelmora::ui {

// The small pictures shown by menus, the toolbar and the favourites list.
// They are SVG files in the resources, so they stay sharp at any size and pixel ratio.
class ImageList
{
public:
    enum Picture {
        ArrowLeft,
        ArrowRight,
        CheckMark,
        HandWriting,
        Globe,
        Eraser,
        Clipboard,
        OpenBook,
        FilmStrip,
        Shapes,
    };

    static constexpr int Size = 16;

    static int count();

    // A null icon or pixmap for an index outside 0..count()-1.
    static QIcon icon(int index);
    static QPixmap pixmap(int index, qreal devicePixelRatio = 1.0);
};

// A padlock: the mark of a list that can't be changed.
QIcon padlockIcon();
void paintPadlock(QPainter &painter, const QRect &bounds);

// The main window's icon; drawn for 16, 32 and 48 pixels and scales to any other size.
QIcon programIcon();
// The same picture as vectors, fitted into the largest square at the top left of target.
void paintProgramIcon(QPainter &painter, const QRectF &target);

} // namespace pelmora::ui
