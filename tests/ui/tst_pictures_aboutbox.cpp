/*
 * Checks the toolbar pictures, the padlock and program icons, and the about dialog that uses them.
 * Pictures are rendered to images and judged by their alpha values, so the tests need no reference
 * files: a good picture has some fully clear and some fully solid pixels, and stays inside its
 * bounds. The dialog is examined through its child widgets, looked up by object name, and then
 * through its behaviour when shown, accepted and closed. Tables of rows feed the repeated checks,
 * and the expected dialog layout is corrected for the height the panel gains from its note.
 */
#include "../common/controls.h"
#include "ui/aboutbox.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <algorithm>

using pelmora::ui::AboutBox;
using pelmora::ui::ImageList;
using pelmora::ui::padlockIcon;
using pelmora::ui::paintPadlock;
using pelmora::ui::paintProgramIcon;
using pelmora::ui::programIcon;

namespace {

// The two flags are independent, and both must be set for a picture to pass. A blank image sets
// only the first, a completely filled one only the second.
struct Coverage
{
    bool transparent = false;
    bool opaque = false;
};

Coverage coverage(const QImage &image)
{
    // Pixels with an alpha between 0 and 255, such as smoothed edges, set neither flag. A null
    // image has no rows to visit, so both flags stay false and the caller's checks fail.
    Coverage c;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(argb.pixel(x, y));
            c.transparent |= alpha == 0;
            c.opaque |= alpha == 255;
        }
    }
    return c;
}

// Whether anything is drawn outside the given rectangle.
bool drawnOutside(const QImage &image, const QRect &inside)
{
    // The rectangle is in the image's own pixels, with its edge pixels counted as inside. Even an
    // alpha of 1 beyond it counts as drawn, so faint smoothing that spills over is caught too.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (!inside.contains(x, y) && qAlpha(argb.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

int lightness(const QImage &image, int x, int y)
{
    // Gives the HSL lightness from 0 to 255 and ignores alpha. The coordinates are device pixels
    // and must lie within the image.
    return QColor(image.pixel(x, y)).lightness();
}

// The note's exact wording, which controls() compares whole. The escape is the full-width comma
// that commentsWrapToFit() looks for by its code 0xFF0C.
const QString kComments = QStringLiteral(
    "EdgeBrowserを利用したブラウザです。シングルウィンドウですが\uFF0Cお気に入りリスト"
    "でタブブラウザのように閲覧できます。");

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row that its
// namesake ending in _data adds. Every test of the dialog builds its own AboutBox, so no state
// passes from one to the next.
class TestPicturesAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void picture_data();
    void picture();
    void picturesDiffer();
    void pictureOutOfRange();
    void disabledIconIsGreyed();
    void programIconSizes_data();
    void programIconSizes();
    void padlockIcon_data();
    void padlockIcon();
    void painted_data();
    void painted();

    void window();
    void controls_data();
    void controls();
    void commentsWrapToFit();
    void panelBevel();
    void centredWhenShown();
    void enterAccepts();
    void closeBoxCloses();
};

void TestPicturesAboutBox::picture_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("dpr");
    // Ten pictures at two pixel ratios give 20 rows, named like "3@2x". The limit is written out
    // here, and picture() checks that it still equals ImageList::count().
    for (int i = 0; i < 10; ++i) {
        for (qreal dpr : {1.0, 2.0}) {
            QTest::addRow("%d@%gx", i, dpr) << i << dpr;
        }
    }
}

void TestPicturesAboutBox::picture()
{
    QFETCH(int, index);
    QFETCH(qreal, dpr);
    // Adding a picture fails here first, a reminder that picture_data() and the out-of-range index
    // in pictureOutOfRange() both depend on the count being 10.
    QCOMPARE(ImageList::count(), 10);

    const QPixmap pm = ImageList::pixmap(index, dpr);
    // The logical size stays 16 by 16 while the real size follows the ratio: at 2.0 the pixmap
    // holds 32 by 32 pixels.
    QCOMPARE(pm.deviceIndependentSize(), QSizeF(16, 16));
    QCOMPARE(pm.size(), QSize(16, 16) * dpr);
    QVERIFY(pm.hasAlphaChannel());
    const Coverage c = coverage(pm.toImage());
    QVERIFY2(c.transparent, "nothing transparent around the subject");
    QVERIFY2(c.opaque, "no solid pixels in the subject");

    // the icon must be drawn at device resolution, not scaled up from 16 px
    const QPixmap fromIcon = ImageList::icon(index).pixmap(QSize(16, 16), dpr);
    QCOMPARE(fromIcon.size(), QSize(16, 16) * dpr);
    // QImage comparison also compares the format, so both sides are brought to the same one first.
    // Otherwise equal pictures could be reported as different.
    QCOMPARE(fromIcon.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestPicturesAboutBox::picturesDiffer()
{
    QList<QImage> images;
    for (int i = 0; i < ImageList::count(); ++i) {
        images << ImageList::pixmap(i).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // Starting j after i compares each pair once and never a picture with itself: 45 comparisons
    // for ten pictures. A failure names the two indexes.
    for (int i = 0; i < images.size(); ++i) {
        for (int j = i + 1; j < images.size(); ++j) {
            QVERIFY2(images[i] != images[j], qPrintable(QStringLiteral("%1 == %2").arg(i).arg(j)));
        }
    }
}

void TestPicturesAboutBox::pictureOutOfRange()
{
    // These are the nearest invalid indexes on either side of the valid range 0 to 9. Both calls
    // must answer with a null object.
    for (int index : {-1, 10}) {
        QVERIFY(ImageList::pixmap(index).isNull());
        QVERIFY(ImageList::icon(index).isNull());
    }
}

void TestPicturesAboutBox::disabledIconIsGreyed()
{
    const QIcon icon = ImageList::icon(ImageList::CheckMark);
    // Only a difference between the two renderings is required; how the disabled one is coloured
    // is left open.
    QVERIFY(icon.pixmap(16, QIcon::Disabled).toImage() != icon.pixmap(16).toImage());
}

void TestPicturesAboutBox::programIconSizes_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
    QTest::newRow("48") << 48;
}

void TestPicturesAboutBox::programIconSizes()
{
    QFETCH(int, side);
    const QIcon icon = programIcon();
    // The size must be among those the icon itself lists, so a picture scaled from another size is
    // not enough to pass.
    QVERIFY(icon.availableSizes().contains(QSize(side, side)));
    const QPixmap pm = icon.pixmap(side);
    QCOMPARE(pm.deviceIndependentSize(), QSizeF(side, side));
    const Coverage c = coverage(pm.toImage());
    QVERIFY(c.transparent);
    QVERIFY(c.opaque);
}

void TestPicturesAboutBox::padlockIcon_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void TestPicturesAboutBox::padlockIcon()
{
    QFETCH(qreal, dpr);
    // The leading :: is required: inside this class the plain name finds the test slot
    // padlockIcon(), which hides the function and returns nothing.
    const QPixmap pm = ::padlockIcon().pixmap(QSize(16, 16), dpr);
    QCOMPARE(pm.size(), QSize(16, 16) * dpr);
    const Coverage c = coverage(pm.toImage());
    QVERIFY(c.transparent);
    QVERIFY(c.opaque);
}

// The padlock and the program's icon painted straight onto a window: each of
// their files for small sizes is there, and draws inside the bounds only.
void TestPicturesAboutBox::painted_data()
{
    QTest::addColumn<bool>("padlock");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("bounds"); // in device pixels
    QTest::newRow("padlock in a tab") << true << QRect(3, 2, 7, 8) << 1.0 << QRect(3, 2, 7, 8);
    QTest::newRow("padlock in a tab at 2x")
        << true << QRect(3, 2, 7, 8) << 2.0 << QRect(6, 4, 14, 16);
    QTest::newRow("padlock 16") << true << QRect(0, 0, 16, 16) << 1.0 << QRect(0, 0, 16, 16);
    // The offset of 1,2 leaves clear canvas on all four sides, so drawing past any edge can be
    // noticed. The largest target, 64, ends before pixel 66 in either direction and fits the
    // canvas of 80.
    for (int side : {16, 20, 24, 30, 32, 48, 64}) {
        QTest::addRow("program %d", side)
            << false << QRect(1, 2, side, side) << 1.0 << QRect(1, 2, side, side);
    }
    QTest::newRow("program 16 at 2x") << false << QRect(1, 2, 16, 16) << 2.0 << QRect(2, 4, 32, 32);
}

void TestPicturesAboutBox::painted()
{
    QFETCH(bool, padlock);
    QFETCH(QRect, target);
    QFETCH(qreal, scale);
    QFETCH(QRect, bounds);

    QImage canvas(80, 80, QImage::Format_ARGB32_Premultiplied);
    // The canvas must start fully clear, since both coverage() and drawnOutside() read any
    // remaining alpha as something painted.
    canvas.fill(Qt::transparent);
    {
        // The inner block destroys the painter, which ends painting before the canvas is read. The
        // scale applies to position as well as size: at 2.0 a target at 3,2 of 7 by 8 lands at 6,4
        // with 14 by 16.
        QPainter painter(&canvas);
        painter.scale(scale, scale);
        if (padlock)
            paintPadlock(painter, target);
        else
            paintProgramIcon(painter, target);
    }
    const Coverage c = coverage(canvas.copy(bounds));
    QVERIFY2(c.transparent, "nothing transparent around the subject");
    QVERIFY2(c.opaque, "no solid pixels in the subject");
    QVERIFY(!drawnOutside(canvas, bounds));
}

void TestPicturesAboutBox::window()
{
    AboutBox box;
    QCOMPARE(box.objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
    // The box grows by what the note needs beyond its stored place, no more.
    const int grow = box.findChild<QFrame *>(QLatin1String(names::aboutPanel))->height() - 121;
    // The panel is 121 high without growth. If the note needs 13 more, the panel is 134 and the
    // box must be 181 high instead of 168. Equal minimum and maximum sizes then mean the user
    // cannot resize it.
    QVERIFY(grow >= 0);
    QCOMPARE(box.size(), QSize(195, 168 + grow));
    QCOMPARE(box.minimumSize(), box.size());
    QCOMPARE(box.maximumSize(), box.size());

    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    QCOMPARE(box.palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));
    // value(0) gives an empty string for an empty list, so a missing family fails the comparison
    // instead of reading out of range. The pixel size would be -1 if the font had been set in
    // points.
    QCOMPARE(box.font().families().value(0), QStringLiteral("MS Sans Serif"));
    QCOMPARE(box.font().pixelSize(), 11);
    QVERIFY(!box.windowIcon().isNull());

    // without a face that has Japanese glyphs the note would show as empty boxes
    const QStringList families = box.font().families();
    const bool japanese = std::any_of(families.begin(), families.end(), [](const QString &f) {
        return QFontDatabase::writingSystems(f).contains(QFontDatabase::Japanese);
    });
    QVERIFY(japanese);
}

void TestPicturesAboutBox::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QPoint>("pos");
    // an empty size means the control sizes itself to its text
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("text");

    // The panel's name serves both as its own row and as the parent of the labels. Positions are
    // relative to the parent, so the labels' coordinates count from the panel's corner, not the
    // dialog's.
    const QString panel = QStringLiteral("Panel1");
    QTest::newRow("Panel1") << panel << QStringLiteral("AboutBox") << QByteArray("QFrame")
                            << QPoint(8, 8) << QSize(178, 121) << QString();
    QTest::newRow("ProgramIcon") << QStringLiteral("ProgramIcon") << panel << QByteArray("QLabel")
                                 << QPoint(8, 8) << QSize(34, 34) << QString();
    QTest::newRow("ProductName") << QStringLiteral("ProductName") << panel << QByteArray("QLabel")
                                 << QPoint(59, 8) << QSize() << QStringLiteral("Pelmora");
    QTest::newRow("Version") << QStringLiteral("Version") << panel << QByteArray("QLabel")
                             << QPoint(59, 27) << QSize() << QStringLiteral("V1.8");
    QTest::newRow("Copyright") << QStringLiteral("Copyright") << panel << QByteArray("QLabel")
                               << QPoint(8, 48) << QSize()
                               << QStringLiteral("Copyright (C) Pelmora developers");
    QTest::newRow("Comments") << QStringLiteral("Comments") << panel << QByteArray("QLabel")
                              << QPoint(8, 67) << QSize() << kComments;
    QTest::newRow("OKButton") << QStringLiteral("OKButton") << QStringLiteral("AboutBox")
                              << QByteArray("QPushButton") << QPoint(55, 135) << QSize(75, 25)
                              << QStringLiteral("OK");
}

void TestPicturesAboutBox::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QByteArray, className);
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);
    QFETCH(QString, text);

    AboutBox box;
    // The search covers children at every depth, so finding the widget does not prove where it
    // sits; the parent's name is compared separately. The class name must match exactly, as a
    // subclass with its own meta-object reports another name.
    auto *widget = box.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(QByteArray(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    const int grow = box.findChild<QFrame *>(QLatin1String(names::aboutPanel))->height() - 121;
    // The table holds the layout without growth. The button lies below the panel and moves down by
    // the same amount the panel gets taller: with a growth of 13 its y goes from 135 to 148.
    if (name == QLatin1String("OKButton"))
        pos.ry() += grow;
    if (name == QLatin1String("Panel1"))
        size.rheight() += grow;
    QCOMPARE(widget->pos(), pos);
    if (size.isValid()) {
        QCOMPARE(widget->size(), size);
    }
    // The panel is neither a label nor a button, so its empty text is not compared. A wrapped
    // label is left out of the size hint check because its height depends on its width;
    // commentsWrapToFit() covers it.
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        if (!size.isValid() && !label->wordWrap()) {
            QCOMPARE(label->size(), label->sizeHint());
        }
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), text);
    }
}

void TestPicturesAboutBox::commentsWrapToFit()
{
    AboutBox box;
    auto *comments = box.findChild<QLabel *>(QLatin1String(names::commentsLabel));
    QVERIFY(comments);
    QVERIFY(comments->text().contains(QChar(0xFF0C)));
    QVERIFY(comments->wordWrap());
    // The width is fixed and the height follows from it, so a different font or text changes only
    // the height. That height is what makes the panel, and with it the box, grow.
    QCOMPARE(comments->width(), 159);
    QCOMPARE(comments->height(), comments->heightForWidth(159));
    // Every line of the note shows inside the panel.
    const auto *panel = box.findChild<QFrame *>(QLatin1String(names::aboutPanel));
    QVERIFY(comments->geometry().bottom() < panel->contentsRect().bottom());
    // Being taller than a single line of the font shows that the text really wrapped.
    QVERIFY(comments->height() > comments->fontMetrics().height());

    auto *icon = box.findChild<QLabel *>(QLatin1String(names::programIcon));
    QVERIFY(icon);
    QVERIFY(icon->hasScaledContents());
    QCOMPARE(icon->pixmap().deviceIndependentSize(), QSizeF(32, 32));
}

void TestPicturesAboutBox::panelBevel()
{
    AboutBox box;
    auto *panel = box.findChild<QFrame *>(QLatin1String(names::aboutPanel));
    QVERIFY(panel);
    const QImage image = panel->grab().toImage();
    // The grab is in device pixels, so the step from the outer to the inner edge line grows with
    // the screen's ratio: one pixel at 1, two at 2.
    const int px = qRound(image.devicePixelRatio()); // one logical pixel
    const int w = image.width();
    const int h = image.height();
    // Sampling at the middle of each side keeps clear of the corners, where the light and dark
    // lines meet.
    const int midX = w / 2;
    const int midY = h / 2;
    // outer edge lowered: shadow on top-left, light on bottom-right
    QVERIFY(lightness(image, 0, midY) < lightness(image, px, midY));
    QVERIFY(lightness(image, midX, 0) < lightness(image, midX, px));
    // inner edge raised: the reverse, one pixel in
    QVERIFY(lightness(image, w - 1 - px, midY) < lightness(image, w - 1, midY));
    QVERIFY(lightness(image, midX, h - 1 - px) < lightness(image, midX, h - 1));
}

void TestPicturesAboutBox::centredWhenShown()
{
    AboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint screenCentre = box.screen()->availableGeometry().center();
    // The frame is included, and its size is dependable only once the window is exposed. The
    // tolerance of 2 is the horizontal and vertical distance added together, which leaves room for
    // rounding of odd sizes.
    const QPoint boxCentre = box.frameGeometry().center();
    QVERIFY2((boxCentre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centre %1,%2 screen centre %3,%4")
                            .arg(boxCentre.x())
                            .arg(boxCentre.y())
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())));
}

void TestPicturesAboutBox::enterAccepts()
{
    AboutBox box;
    auto *ok = box.findChild<QPushButton *>(QLatin1String(names::aboutOkButton));
    QVERIFY(ok);
    QVERIFY(ok->isDefault());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The key goes to the dialog, not to the button. QDialog answers Return by clicking its
    // default button, but only a visible one, so the box has to be shown first. The result 1 is
    // QDialog::Accepted.
    QTest::keyClick(&box, Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), 1);
}

void TestPicturesAboutBox::closeBoxCloses()
{
    AboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // close() sends the same close event as the title bar's button and returns true only if the
    // event was accepted.
    QVERIFY(box.close());
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Rejected));
}

// Supplies main() with the application object that widgets need. The .moc include has to follow
// because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(TestPicturesAboutBox)
#include "tst_pictures_aboutbox.moc"
