// Writes the program's icon as the desktop's icon theme wants it, from the
// same drawing the windows use: PNGs of the given sizes and one SVG.
//
//     pelmora_icon_render <output folder> <icon name> <size>...
//
// The files go to <output folder>/hicolor/<size>x<size>/apps/<icon name>.png
// and <output folder>/hicolor/scalable/apps/<icon name>.svg.

#include "clippingdevice.h"
#include "ui/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

namespace {

constexpr int kSvgSide = 256;

bool writePng(const QString &folder, const QString &name, int side)
{
    const QString path =
        QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(folder).arg(side).arg(name);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    pelmora::ui::paintProgramIcon(painter, QRectF(0, 0, side, side));
    painter.end();
    return image.save(path, "PNG");
}

bool writeSvg(const QString &folder, const QString &name)
{
    const QString path = QStringLiteral("%1/hicolor/scalable/apps/%2.svg").arg(folder, name);
    QDir().mkpath(QFileInfo(path).path());
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kSvgSide, kSvgSide));
    svg.setViewBox(QRect(0, 0, kSvgSide, kSvgSide));
    svg.setTitle(name);
    QPainter svgPainter;
    if (!svgPainter.begin(&svg))
        return false;
    // The generator drops clipping, which the picture uses.
    ClippingDevice clipped(svgPainter, QSize(kSvgSide, kSvgSide));
    QPainter painter(&clipped);
    pelmora::ui::paintProgramIcon(painter, QRectF(0, 0, kSvgSide, kSvgSide));
    painter.end();
    return svgPainter.end();
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs during the build, where there may be no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s <output folder> <icon name> <size>...\n", argv[0]);
        return 2;
    }
    const QString folder = args.at(1);
    const QString name = args.at(2);
    for (const QString &size : args.mid(3)) {
        bool ok = false;
        const int side = size.toInt(&ok);
        if (!ok || side <= 0 || !writePng(folder, name, side)) {
            std::fprintf(stderr, "cannot write the %s pixel icon\n", qPrintable(size));
            return 1;
        }
    }
    if (!writeSvg(folder, name)) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
