// Writes the program's icon as PNGs for the desktop's icon theme, from the
// same SVG files the windows use (the small variant where they use it):
//
//     pelmora_icon_render <output folder> <icon name> <size>...
//
// The files go to <output folder>/hicolor/<size>x<size>/apps/<icon name>.png.
// The scalable icon is the SVG file itself, which the build copies.

#include "ui/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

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
    return 0;
}
