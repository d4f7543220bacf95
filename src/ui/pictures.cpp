#include "pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOption>
#include <array>
#include <cmath>
#include <numbers>

namespace pelmora::ui {
namespace {

// Draws into a square design box; px is one device pixel in design units,
// so hairlines can stay at least a pixel wide when the picture is drawn small.
using DrawFn = void (*)(QPainter &p, qreal px);

QPen roundPen(const QColor &color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void drawArrowhead(QPainter &p, bool left)
{
    if (!left) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath head;
    head.moveTo(1.5, 8);
    head.lineTo(13.5, 1.5);
    head.lineTo(10.5, 8);
    head.lineTo(13.5, 14.5);
    head.closeSubpath();
    QLinearGradient fill(0, 2, 0, 14);
    fill.setColorAt(0, QColor(0x8c, 0xbc, 0xff));
    fill.setColorAt(0.5, QColor(0x2f, 0x6c, 0xe8));
    fill.setColorAt(1, QColor(0x12, 0x3c, 0xb0));
    p.setPen(roundPen(QColor(0x0c, 0x2a, 0x80), 1));
    p.setBrush(fill);
    p.drawPath(head);
}

void drawArrowLeft(QPainter &p, qreal)
{
    drawArrowhead(p, true);
}

void drawArrowRight(QPainter &p, qreal)
{
    drawArrowhead(p, false);
}

void drawCheckMark(QPainter &p, qreal)
{
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.2, 12.5);
    tick.lineTo(13.5, 3.2);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(QColor(0x80, 0x00, 0x00), 3.6));
    p.drawPath(tick);
    p.setPen(roundPen(QColor(0xe8, 0x1c, 0x1c), 2.2));
    p.drawPath(tick);
}

// A pencil lying along +x from its point at the origin, length units long.
void drawPencil(QPainter &p, qreal length, bool eraserEnd)
{
    const qreal half = 1.6;
    const QColor outline(0x50, 0x38, 0x10);
    // sharpened wood and graphite point
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(3, -half);
    cone.lineTo(3, half);
    cone.closeSubpath();
    p.setPen(roundPen(outline, 0.8));
    p.setBrush(QColor(0xf4, 0xd8, 0xa8));
    p.drawPath(cone);
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(1.2, -0.65);
    lead.lineTo(1.2, 0.65);
    lead.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawPath(lead);
    const qreal bodyEnd = eraserEnd ? length - 3 : length;
    QLinearGradient body(0, -half, 0, half);
    body.setColorAt(0, QColor(0xff, 0xe8, 0x60));
    body.setColorAt(1, QColor(0xe0, 0x9c, 0x00));
    p.setPen(roundPen(outline, 0.8));
    p.setBrush(body);
    p.drawRect(QRectF(3, -half, bodyEnd - 3, 2 * half));
    if (eraserEnd) {
        p.setBrush(QColor(0xb0, 0xb0, 0xb8));
        p.drawRect(QRectF(bodyEnd, -half, 1.2, 2 * half));
        p.setBrush(QColor(0xf4, 0x8c, 0xa8));
        p.drawRoundedRect(QRectF(bodyEnd + 1.2, -half, 1.8, 2 * half), 0.6, 0.6);
    }
}

void drawHandWriting(QPainter &p, qreal)
{
    // the line already written
    QPainterPath script;
    script.moveTo(0.5, 14.5);
    script.cubicTo(1.2, 12, 2.4, 12, 2.4, 13.5);
    script.cubicTo(2.4, 15.2, 3.6, 15.2, 4, 13.4);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(QColor(0x10, 0x10, 0x30), 1));
    p.drawPath(script);

    p.save();
    p.translate(4.2, 13);
    p.rotate(-45);
    drawPencil(p, 15, false);
    p.restore();

    const QColor skin(0xfa, 0xd0, 0xa4);
    const QColor skinEdge(0x8c, 0x50, 0x28);
    // fist closed round the pencil
    QPainterPath hand;
    hand.moveTo(6.5, 9.5);
    hand.cubicTo(7, 7.5, 8.5, 6.5, 10.5, 6.5);
    hand.cubicTo(13, 6.5, 14.5, 8.5, 14.5, 10.5);
    hand.lineTo(13.5, 13.5);
    hand.cubicTo(11.5, 14.5, 9.5, 14, 8.5, 12.5);
    hand.cubicTo(7.5, 12, 6.5, 11, 6.5, 9.5);
    hand.closeSubpath();
    QLinearGradient skinFill(7, 6, 14, 14);
    skinFill.setColorAt(0, skin.lighter(104));
    skinFill.setColorAt(1, QColor(0xec, 0xac, 0x7c));
    p.setPen(roundPen(skinEdge, 1));
    p.setBrush(skinFill);
    p.drawPath(hand);
    // finger creases
    p.setPen(roundPen(skinEdge, 0.8));
    p.drawLine(QPointF(9, 12), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 13.5), QPointF(12, 12));
    // forefinger lying along the pencil towards its point
    p.setPen(roundPen(skinEdge, 2.8));
    p.drawLine(QPointF(6.4, 10.9), QPointF(9.4, 7.9));
    p.setPen(roundPen(skin, 1.2));
    p.drawLine(QPointF(6.4, 10.9), QPointF(9.4, 7.9));

    // sleeve cuff
    QPainterPath cuff;
    cuff.moveTo(13, 14);
    cuff.lineTo(15, 9.5);
    cuff.lineTo(16, 10);
    cuff.lineTo(16, 16);
    cuff.lineTo(14, 16);
    cuff.closeSubpath();
    p.setPen(roundPen(QColor(0x14, 0x2c, 0x78), 1));
    p.setBrush(QColor(0x3c, 0x6c, 0xd8));
    p.drawPath(cuff);
}

void drawGlobe(QPainter &p, qreal)
{
    const QRectF disc(1.5, 1.5, 13, 13);
    QRadialGradient sea(QPointF(6, 5.5), 9);
    sea.setColorAt(0, QColor(0x9c, 0xd4, 0xff));
    sea.setColorAt(0.6, QColor(0x2c, 0x78, 0xe0));
    sea.setColorAt(1, QColor(0x10, 0x40, 0xa8));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(disc);

    QPainterPath circle;
    circle.addEllipse(disc);
    p.save();
    p.setClipPath(circle);
    QPainterPath land;
    // western continent
    land.moveTo(2.6, 4.4);
    land.cubicTo(4, 3, 6.6, 3, 7, 4.6);
    land.cubicTo(7.2, 6, 5.6, 6.4, 5.4, 7.6);
    land.cubicTo(5.4, 8.6, 6.8, 9, 6.6, 10.6);
    land.cubicTo(6.4, 12.4, 5.4, 14.2, 4.8, 14.4);
    land.cubicTo(4.2, 12.6, 3.6, 10.8, 3.2, 9.4);
    land.cubicTo(2.2, 8.4, 1.4, 6.6, 2.6, 4.4);
    land.closeSubpath();
    // eastern continent
    land.moveTo(9.4, 2.4);
    land.cubicTo(11.6, 1.8, 14.4, 3.4, 14.8, 5.6);
    land.cubicTo(15, 7.2, 13.6, 7.4, 13.2, 8.6);
    land.cubicTo(12.8, 10.2, 12.2, 11.6, 11.2, 12.6);
    land.cubicTo(10.4, 11.4, 10.4, 9.8, 9.6, 8.8);
    land.cubicTo(8.6, 8, 8.6, 6.4, 9.8, 5.8);
    land.cubicTo(9, 4.8, 8.6, 3.4, 9.4, 2.4);
    land.closeSubpath();
    QLinearGradient olive(4, 3, 12, 13);
    olive.setColorAt(0, QColor(0xb0, 0xb0, 0x30));
    olive.setColorAt(1, QColor(0x6c, 0x6c, 0x00));
    p.setPen(roundPen(QColor(0x50, 0x50, 0x00), 0.6));
    p.setBrush(olive);
    p.drawPath(land);
    p.restore();

    p.setPen(roundPen(QColor(0x0c, 0x2c, 0x78), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
}

void drawEraser(QPainter &p, qreal)
{
    // marks still on the page, right of the eraser
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Qt::black, 1.2));
    QPainterPath marks;
    marks.moveTo(7.2, 14.6);
    marks.lineTo(8.6, 11.8);
    marks.lineTo(10, 14.6);
    marks.lineTo(11.4, 11.8);
    marks.lineTo(12.8, 14.6);
    marks.lineTo(14.2, 11.8);
    p.drawPath(marks);
    // what is left of the rubbed-out part
    p.setPen(roundPen(QColor(0, 0, 0, 70), 1.2));
    QPainterPath rubbed;
    rubbed.moveTo(1.2, 14.6);
    rubbed.lineTo(2.6, 11.8);
    rubbed.lineTo(4, 14.6);
    p.drawPath(rubbed);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawEllipse(QRectF(1.6, 14.6, 1, 1));
    p.drawEllipse(QRectF(4.4, 14.8, 0.9, 0.9));

    p.save();
    p.translate(14.8, 1.2);
    p.rotate(135);
    drawPencil(p, 14.4, true);
    p.restore();
}

void drawClipboard(QPainter &p, qreal)
{
    // board
    QLinearGradient board(0, 2, 0, 15);
    board.setColorAt(0, QColor(0xff, 0xea, 0x60));
    board.setColorAt(1, QColor(0xe8, 0xb4, 0x00));
    p.setPen(roundPen(QColor(0x8c, 0x64, 0x00), 1));
    p.setBrush(board);
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    // sheet held on it
    p.setPen(roundPen(QColor(0xa0, 0x90, 0x60), 0.6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 4.5, 7, 8.6));
    // clip
    QLinearGradient metal(0, 1, 0, 4);
    metal.setColorAt(0, QColor(0xf0, 0xf0, 0xf0));
    metal.setColorAt(1, QColor(0x90, 0x90, 0x98));
    p.setPen(roundPen(QColor(0x40, 0x40, 0x48), 0.8));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(4, 1, 5, 3), 0.8, 0.8);

    // the document it goes to
    QPainterPath doc;
    doc.moveTo(8.5, 7.5);
    doc.lineTo(12.5, 7.5);
    doc.lineTo(14.5, 9.5);
    doc.lineTo(14.5, 15.5);
    doc.lineTo(8.5, 15.5);
    doc.closeSubpath();
    p.setPen(roundPen(QColor(0x30, 0x30, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawPath(doc);
    p.setPen(roundPen(QColor(0x30, 0x30, 0x40), 0.8));
    p.setBrush(QColor(0xd0, 0xd0, 0xd8));
    QPainterPath fold;
    fold.moveTo(12.5, 7.5);
    fold.lineTo(12.5, 9.5);
    fold.lineTo(14.5, 9.5);
    p.drawPath(fold);
    p.setPen(QPen(QColor(0x60, 0x78, 0xb0), 0.8));
    for (qreal y : {10.8, 12.4, 14.0}) {
        p.drawLine(QPointF(10, y), QPointF(13.2, y));
    }

    // red arrow from sheet to document, on whole pixels to keep its point sharp
    QPainterPath arrow;
    arrow.moveTo(3, 7);
    arrow.lineTo(5, 7);
    arrow.lineTo(5, 5);
    arrow.lineTo(8, 8);
    arrow.lineTo(5, 11);
    arrow.lineTo(5, 9);
    arrow.lineTo(3, 9);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdc, 0x14, 0x14));
    p.drawPath(arrow);
}

void drawOpenBook(QPainter &p, qreal)
{
    QPainterPath cover;
    cover.moveTo(0.5, 4.5);
    cover.lineTo(0.5, 14);
    cover.cubicTo(3, 13.2, 6, 13.6, 8, 15);
    cover.cubicTo(10, 13.6, 13, 13.2, 15.5, 14);
    cover.lineTo(15.5, 4.5);
    cover.closeSubpath();
    p.setPen(roundPen(QColor(0x40, 0x18, 0x08), 0.8));
    p.setBrush(QColor(0x9c, 0x40, 0x18));
    p.drawPath(cover);

    const QColor paper(0xff, 0xfc, 0xf0);
    const QColor edge(0x50, 0x48, 0x40);
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(8, 4.6);
        page.cubicTo(8 + side * 2, 3, 8 + side * 4.6, 2.8, 8 + side * 6.8, 3.4);
        page.lineTo(8 + side * 6.8, 12.6);
        page.cubicTo(8 + side * 4.6, 12, 8 + side * 2, 12.2, 8, 14);
        page.closeSubpath();
        QLinearGradient shade(8, 0, 8 + side * 7, 0);
        shade.setColorAt(0, QColor(0xd8, 0xd0, 0xc0));
        shade.setColorAt(0.3, paper);
        shade.setColorAt(1, paper);
        p.setPen(roundPen(edge, 0.8));
        p.setBrush(shade);
        p.drawPath(page);
        // lines of text, on whole pixels so they stay sharp at 16 px
        p.setPen(QPen(QColor(0x98, 0xa4, 0xc4), 1));
        for (qreal y : {6.5, 8.5, 10.5}) {
            p.drawLine(QPointF(8 + side * 2, y), QPointF(8 + side * 5, y));
        }
    }
}

// A running figure in a 6 x 8 frame whose top-left is at the origin.
void drawRunner(QPainter &p)
{
    const QColor red(0xe0, 0x08, 0x08);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawEllipse(QPointF(4.2, 1.3), 1.15, 1.15);
    QPainterPath limbs;
    // torso
    limbs.moveTo(3.6, 2.6);
    limbs.lineTo(2.6, 5);
    // arms, one swinging forward, one back
    limbs.moveTo(0.6, 4);
    limbs.lineTo(1.6, 3);
    limbs.lineTo(3.6, 3);
    limbs.lineTo(5.4, 4.4);
    // legs mid-stride
    limbs.moveTo(0.5, 6.6);
    limbs.lineTo(1.4, 6.4);
    limbs.lineTo(2.6, 5);
    limbs.lineTo(4.4, 6);
    limbs.lineTo(4.4, 7.6);
    p.setPen(roundPen(red, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(limbs);
}

void drawFilmStrip(QPainter &p, qreal)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x24, 0x24, 0x2c));
    p.drawRect(QRectF(0, 1, 16, 14));
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    for (int x = 1; x < 16; x += 3) {
        p.drawRect(QRectF(x, 2, 2, 1));
        p.drawRect(QRectF(x, 13, 2, 1));
    }
    for (int x : {1, 9}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xf6, 0xd8));
        p.drawRect(QRectF(x, 4, 6, 8));
        p.save();
        p.translate(x, 4);
        drawRunner(p);
        p.restore();
    }
}

void drawShapes(QPainter &p, qreal)
{
    const QPointF centre(8, 8);
    const qreal radius = 5.5;
    const auto onRing = [&](qreal degrees) {
        const qreal a = degrees * std::numbers::pi / 180;
        return centre + radius * QPointF(std::cos(a), std::sin(a));
    };

    // dots snapped to whole pixels so the ring stays crisp at 16 px
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    for (int i = 0; i < 12; ++i) {
        const QPointF at = onRing(30.0 * i + 15);
        p.drawRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1));
    }

    p.setPen(roundPen(QColor(0x70, 0x00, 0x00), 1));
    p.setBrush(QColor(0xe8, 0x18, 0x18));
    p.drawRect(QRectF(1.5, 1.5, 4, 4));

    QRadialGradient yellow(QPointF(12.2, 7), 3.2);
    yellow.setColorAt(0, QColor(0xff, 0xff, 0xb0));
    yellow.setColorAt(1, QColor(0xf4, 0xc8, 0x00));
    p.setPen(roundPen(QColor(0x80, 0x60, 0x00), 1));
    p.setBrush(yellow);
    p.drawEllipse(QRectF(10.5, 5.5, 5, 5));

    QPainterPath triangle;
    triangle.moveTo(8, 9.5);
    triangle.lineTo(11.5, 14.5);
    triangle.lineTo(4.5, 14.5);
    triangle.closeSubpath();
    p.setPen(roundPen(QColor(0x08, 0x20, 0x70), 1));
    p.setBrush(QColor(0x28, 0x60, 0xe0));
    p.drawPath(triangle);
}

// Design box 16: a padlock, for a list that can't be changed.
void drawPadlock(QPainter &p, qreal px)
{
    const qreal hair = std::max<qreal>(1, px);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(QColor(0x50, 0x50, 0x58), 2.2));
    p.drawArc(QRectF(4, 1.5, 8, 10), 0, 180 * 16);
    p.drawLine(QPointF(4, 6.5), QPointF(4, 8));
    p.drawLine(QPointF(12, 6.5), QPointF(12, 8));
    QLinearGradient brass(0, 7, 0, 15);
    brass.setColorAt(0, QColor(0xff, 0xd8, 0x50));
    brass.setColorAt(1, QColor(0xc0, 0x88, 0x10));
    p.setPen(QPen(QColor(0x60, 0x40, 0x00), hair));
    p.setBrush(brass);
    p.drawRoundedRect(QRectF(2, 7.5, 12, 7.5), 1.5, 1.5);
    p.setPen(roundPen(QColor(0x40, 0x28, 0x00), 1.5));
    p.drawLine(QPointF(8, 10), QPointF(8, 12.5));
}

constexpr std::array<DrawFn, 10> kPictures = {
    drawArrowLeft, drawArrowRight, drawCheckMark, drawHandWriting, drawGlobe,
    drawEraser,    drawClipboard,  drawOpenBook,  drawFilmStrip,   drawShapes,
};

// Design box 32: a globe with meridians and a bookmark ribbon hanging over it.
void drawProgram(QPainter &p, qreal px)
{
    const qreal hair = std::max<qreal>(1, px);
    const QRectF disc(2, 5, 25, 25);
    QRadialGradient sea(QPointF(10, 12), 22);
    sea.setColorAt(0, QColor(0xa8, 0xdc, 0xff));
    sea.setColorAt(0.45, QColor(0x2c, 0x80, 0xe8));
    sea.setColorAt(1, QColor(0x0c, 0x30, 0x90));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(disc);

    QPainterPath circle;
    circle.addEllipse(disc);
    p.save();
    p.setClipPath(circle);
    const QPointF c = disc.center();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 150), hair));
    p.drawEllipse(c, 5.5, 12.5);
    p.drawLine(QPointF(disc.left(), c.y()), QPointF(disc.right(), c.y()));
    // the finer grid only where there are pixels enough to show it
    if (px < 1.5) {
        p.drawLine(QPointF(c.x(), disc.top()), QPointF(c.x(), disc.bottom()));
        p.drawLine(QPointF(disc.left(), c.y() - 6.5), QPointF(disc.right(), c.y() - 6.5));
        p.drawLine(QPointF(disc.left(), c.y() + 6.5), QPointF(disc.right(), c.y() + 6.5));
    }
    p.restore();
    p.setPen(QPen(QColor(0x08, 0x24, 0x70), hair));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);

    // bookmark ribbon
    QPainterPath ribbon;
    ribbon.moveTo(19, 1);
    ribbon.lineTo(28, 1);
    ribbon.lineTo(28, 20);
    ribbon.lineTo(23.5, 16);
    ribbon.lineTo(19, 20);
    ribbon.closeSubpath();
    QLinearGradient red(19, 0, 28, 0);
    red.setColorAt(0, QColor(0xff, 0x50, 0x40));
    red.setColorAt(1, QColor(0xb8, 0x10, 0x10));
    p.setPen(roundPen(QColor(0x60, 0x00, 0x00), hair));
    p.setBrush(red);
    p.drawPath(ribbon);
    p.setPen(QPen(QColor(255, 255, 255, 110), hair));
    p.drawLine(QPointF(20.8, 2.5), QPointF(20.8, 16.5));
}

// Paints one drawing at whatever size is asked, so nothing is ever scaled up from a bitmap.
class DrawnIconEngine : public QIconEngine
{
public:
    DrawnIconEngine(DrawFn draw, int box, QList<QSize> sizes)
        : m_draw(draw), m_box(box), m_sizes(std::move(sizes))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        painter->drawPixmap(rect, pm);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    // QIcon asks for device pixels here and sets the pixel ratio on the result itself.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) {
            return {};
        }
        QPixmap pm = render(m_draw, m_box, side, 1.0);
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
                QStyleOption opt;
                opt.palette = QApplication::palette();
                pm = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
            }
        }
        return pm;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }

    QString key() const override { return QStringLiteral("pelmora-drawn"); }

    QIconEngine *clone() const override { return new DrawnIconEngine(*this); }

    static QPixmap render(DrawFn draw, int box, int devicePixels, qreal dpr)
    {
        QPixmap pm(devicePixels, devicePixels);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal scale = qreal(devicePixels) / box;
        p.scale(scale, scale);
        draw(p, 1.0 / scale);
        p.end();
        pm.setDevicePixelRatio(dpr);
        return pm;
    }

private:
    DrawFn m_draw;
    int m_box;
    QList<QSize> m_sizes;
};

} // namespace

int ImageList::count()
{
    return int(kPictures.size());
}

QIcon ImageList::icon(int index)
{
    if (index < 0 || index >= count()) {
        return {};
    }
    return QIcon(new DrawnIconEngine(kPictures[index], Size, {QSize(Size, Size)}));
}

QPixmap ImageList::pixmap(int index, qreal devicePixelRatio)
{
    if (index < 0 || index >= count() || devicePixelRatio <= 0) {
        return {};
    }
    const int devicePixels = qRound(Size * devicePixelRatio);
    return DrawnIconEngine::render(kPictures[index], Size, devicePixels, devicePixelRatio);
}

void paintPadlock(QPainter &painter, const QRect &bounds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(bounds.topLeft());
    const qreal scale = qMin(bounds.width(), bounds.height()) / qreal(ImageList::Size);
    painter.scale(scale, scale);
    drawPadlock(painter, 1.0 / scale);
    painter.restore();
}

QIcon padlockIcon()
{
    return QIcon(new DrawnIconEngine(drawPadlock, ImageList::Size,
                                     {QSize(ImageList::Size, ImageList::Size)}));
}

QIcon programIcon()
{
    return QIcon(
        new DrawnIconEngine(drawProgram, 32, {QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
}

void paintProgramIcon(QPainter &painter, const QRectF &target)
{
    constexpr int box = 32;
    const qreal scale = std::min(target.width(), target.height()) / box;
    if (scale <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    // one device pixel in design units, whatever the painter was already scaled by
    const qreal devicePixels = std::sqrt(std::abs(painter.worldTransform().determinant()));
    drawProgram(painter, 1.0 / devicePixels);
    painter.restore();
}

} // namespace pelmora::ui
