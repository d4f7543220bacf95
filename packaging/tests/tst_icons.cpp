// The icon files the build renders for the desktop are the windows' own
// picture, at every size, and the scalable one draws the same.

#include "ui/pictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>
#include <algorithm>

using pelmora::ui::paintProgramIcon;
using pelmora::ui::programIcon;

namespace {

const QString kFolder = QStringLiteral(ICON_FOLDER);
const QString kName = QStringLiteral(ICON_NAME);

QImage blank(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage painted(int side)
{
    QImage image = blank(side);
    QPainter painter(&image);
    paintProgramIcon(painter, QRectF(0, 0, side, side));
    return image;
}

// The largest difference of one channel between two pixels.
int channelDifference(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
}

// The channel difference of every pixel of two images of one size.
QList<int> differences(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    QList<int> all;
    all.reserve(qsizetype(x.width()) * x.height());
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column)
            all.append(channelDifference(x.pixel(column, row), y.pixel(column, row)));
    }
    return all;
}

// The largest difference of one channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    const QList<int> all = differences(a, b);
    return all.isEmpty() ? 0 : *std::max_element(all.cbegin(), all.cend());
}

// Pixels that one image covers clearly where the other is wholly transparent.
int coveredOutside(const QImage &drawn, const QImage &reference)
{
    const QImage x = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage y = reference.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column)
            count += qAlpha(y.pixel(column, row)) == 0 && qAlpha(x.pixel(column, row)) > 64;
    }
    return count;
}

void addSizes()
{
    QTest::addColumn<int>("side");
    for (const QString &size : QStringLiteral(ICON_SIZES).split(u' '))
        QTest::addRow("%s", qPrintable(size)) << size.toInt();
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void paintedEqualsWindowIcon_data();
    void paintedEqualsWindowIcon();
    void paintedFitsTarget_data();
    void paintedFitsTarget();
    void pngFile_data();
    void pngFile();
    void svgFile_data();
    void svgFile();
};

void TestIcons::paintedEqualsWindowIcon_data()
{
    addSizes();
}

// The vector painting and the windows' icon are one picture, pixel for pixel.
void TestIcons::paintedEqualsWindowIcon()
{
    QFETCH(int, side);
    const QImage icon = programIcon().pixmap(QSize(side, side), 1.0).toImage();
    QCOMPARE(icon.size(), QSize(side, side));
    QCOMPARE(largestDifference(painted(side), icon), 0);
}

void TestIcons::paintedFitsTarget_data()
{
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPoint>("corner");
    QTest::addRow("moved") << QRectF(10, 20, 32, 32) << 1.0 << QPoint(10, 20);
    QTest::addRow("wide target, square at the left") << QRectF(0, 0, 80, 32) << 1.0 << QPoint(0, 0);
    QTest::addRow("tall target, square at the top") << QRectF(0, 0, 32, 90) << 1.0 << QPoint(0, 0);
    QTest::addRow("painter already scaled") << QRectF(0, 0, 16, 16) << 2.0 << QPoint(0, 0);
}

// Wherever it is painted, it is the same 32 pixel picture, and nothing outside it.
void TestIcons::paintedFitsTarget()
{
    QFETCH(QRectF, target);
    QFETCH(qreal, scale);
    QFETCH(QPoint, corner);
    QImage canvas = blank(128);
    {
        QPainter painter(&canvas);
        painter.scale(scale, scale);
        paintProgramIcon(painter, target);
    }
    const QRect square(corner, QSize(32, 32));
    QCOMPARE(largestDifference(canvas.copy(square), painted(32)), 0);
    QImage outside = canvas;
    {
        QPainter eraser(&outside);
        eraser.setCompositionMode(QPainter::CompositionMode_Clear);
        eraser.fillRect(square, Qt::transparent);
    }
    QCOMPARE(largestDifference(outside, blank(128)), 0);
}

void TestIcons::pngFile_data()
{
    addSizes();
}

// Each rendered file has its size and is the picture at that size.
void TestIcons::pngFile()
{
    QFETCH(int, side);
    const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(kFolder).arg(side).arg(kName);
    QImage file;
    QVERIFY2(file.load(path, "PNG"), qPrintable(path));
    QCOMPARE(file.size(), QSize(side, side));
    QVERIFY(file.hasAlphaChannel());
    // PNG stores unpremultiplied colours: a pixel's colour may round by one.
    QVERIFY(largestDifference(file, painted(side)) <= 1);
}

void TestIcons::svgFile_data()
{
    QTest::addColumn<int>("side");
    for (int side : {32, 48, 256})
        QTest::addRow("%d", side) << side;
}

// The scalable file is the windows' own picture: drawn, it is the same.
void TestIcons::svgFile()
{
    QFETCH(int, side);
    const QString path = QStringLiteral("%1/scalable/apps/%2.svg").arg(kFolder, kName);
    QSvgRenderer svg(path);
    QVERIFY2(svg.isValid(), qPrintable(path));
    QCOMPARE(svg.viewBox(), QRect(0, 0, 32, 32));
    QImage rendered = blank(side);
    {
        QPainter painter(&rendered);
        svg.render(&painter, QRectF(0, 0, side, side));
    }
    const QImage reference = painted(side);
    QCOMPARE(coveredOutside(rendered, reference), 0);
    QCOMPARE(largestDifference(rendered, reference), 0);
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
