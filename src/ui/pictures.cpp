#include "pictures.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <array>
#include <cmath>
#include <memory>

// The resources of a static library are registered by hand, outside any namespace.
static void registerPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace pelmora::ui {
namespace {

// A file drawn for fewer device pixels than below, its lines kept a pixel wide.
struct Variant
{
    int below = 0;
    const char *name = nullptr;
};

// One picture in the resources, :/pictures/<name>.svg, and its variants for
// small sizes, smallest first.
struct Picture
{
    const char *name;
    std::array<Variant, 2> small{};

    const char *nameFor(qreal devicePixels) const
    {
        for (const Variant &variant : small) {
            if (variant.name && devicePixels < variant.below) {
                return variant.name;
            }
        }
        return name;
    }
};

constexpr std::array<Picture, 10> kImageList = {{
    {"arrow-left"},
    {"arrow-right"},
    {"check-mark"},
    {"hand-writing"},
    {"globe"},
    {"eraser"},
    {"clipboard"},
    {"open-book"},
    {"film-strip"},
    {"shapes"},
}};

// In a tab the padlock is 7 pixels wide. The program's icon has no room for
// its finer meridians below 22 pixels.
constexpr Picture kPadlock{"padlock", {{{12, "padlock-small"}}}};
constexpr Picture kProgram{"program", {{{22, "program-16"}, {32, "program-24"}}}};

// Each file is read and parsed when it is first drawn, then kept: the windows
// make all their icons at start-up but show only some of them.
QSvgRenderer &renderer(const char *name)
{
    static const bool registered = (registerPictures(), true);
    Q_UNUSED(registered);
    static QHash<QByteArray, std::shared_ptr<QSvgRenderer>> renderers;
    std::shared_ptr<QSvgRenderer> &slot = renderers[QByteArray(name)];
    if (!slot) {
        slot = std::make_shared<QSvgRenderer>(
            QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(name)));
    }
    return *slot;
}

// Draws a picture into the largest square at the top left of target.
void paintPicture(const Picture &picture, QPainter &painter, const QRectF &target)
{
    const qreal side = std::min(target.width(), target.height());
    if (side <= 0) {
        return;
    }
    // the square's side in device pixels, whatever the painter was already scaled by
    const qreal devicePixels = side * std::sqrt(std::abs(painter.worldTransform().determinant()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    renderer(picture.nameFor(devicePixels))
        .render(&painter, QRectF(target.topLeft(), QSizeF(side, side)));
    painter.restore();
}

QPixmap render(const Picture &picture, int devicePixels, qreal dpr)
{
    const QString key = QStringLiteral("pelmora-picture:%1:%2:%3")
                            .arg(QLatin1String(picture.name))
                            .arg(devicePixels)
                            .arg(dpr);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) {
        return pm;
    }
    pm = QPixmap(devicePixels, devicePixels);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintPicture(picture, p, QRectF(0, 0, devicePixels, devicePixels));
    p.end();
    pm.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pm);
    return pm;
}

// Renders the picture at whatever size is asked, so nothing is ever scaled up from a bitmap.
class PictureIconEngine : public QIconEngine
{
public:
    PictureIconEngine(const Picture &picture, QList<QSize> sizes)
        : m_picture(&picture), m_sizes(std::move(sizes))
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
        QPixmap pm = render(*m_picture, side, 1.0);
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

    QString key() const override { return QStringLiteral("pelmora-picture"); }

    QIconEngine *clone() const override { return new PictureIconEngine(*this); }

private:
    const Picture *m_picture;
    QList<QSize> m_sizes;
};

} // namespace

int ImageList::count()
{
    return int(kImageList.size());
}

QIcon ImageList::icon(int index)
{
    if (index < 0 || index >= count()) {
        return {};
    }
    return QIcon(new PictureIconEngine(kImageList[index], {QSize(Size, Size)}));
}

QPixmap ImageList::pixmap(int index, qreal devicePixelRatio)
{
    if (index < 0 || index >= count() || devicePixelRatio <= 0) {
        return {};
    }
    return render(kImageList[index], qRound(Size * devicePixelRatio), devicePixelRatio);
}

void paintPadlock(QPainter &painter, const QRect &bounds)
{
    paintPicture(kPadlock, painter, bounds);
}

QIcon padlockIcon()
{
    return QIcon(new PictureIconEngine(kPadlock, {QSize(ImageList::Size, ImageList::Size)}));
}

QIcon programIcon()
{
    return QIcon(new PictureIconEngine(kProgram, {QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
}

void paintProgramIcon(QPainter &painter, const QRectF &target)
{
    paintPicture(kProgram, painter, target);
}

} // namespace pelmora::ui
