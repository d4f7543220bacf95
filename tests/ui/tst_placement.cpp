// The main window's stored placement on real screen sizes: bounds that do
// not fit the work area of the screen they fall on (or fall on no screen)
// are fitted into it for the run, and data.ini keeps its values unless the
// user moves the window; the sub window's first show fits its size too.
// ctest runs this under Xvfb with openbox on screens of 1366x768 and
// 1920x1080 at scales 1, 1.5 and 2, and offscreen on two screens side by side.
#include "../common/fakewebview.h"
#include "../common/wiredwindows.h"
#include "store/placement.h"
#include "ui/screenfit.h"

#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTest>
#include <QVersionNumber>
#include <QWindow>

namespace {

bool underWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QScreen *primary()
{
    return QGuiApplication::primaryScreen();
}

qreal scale()
{
    return primary()->devicePixelRatio();
}

// The primary screen's size in the window system's pixels: the scaled size
// Qt gives is rounded, so a couple of pixels either way are the same screen.
QSize primaryDeviceSize()
{
    const QSize size = (QSizeF(primary()->geometry().size()) * scale()).toSize();
    for (const QSize known : {QSize(1366, 768), QSize(1920, 1080)})
        if (qAbs(size.width() - known.width()) <= 2 && qAbs(size.height() - known.height()) <= 2)
            return known;
    return size;
}

// Qt's pixels to the window system's: the screens of these runs scale
// about their own top-left corner, and only the first one is scaled.
QRect deviceBounds(const QRect &logical)
{
    const qreal s = scale();
    return QRect(qRound(logical.x() * s), qRound(logical.y() * s), qRound(logical.width() * s),
                 qRound(logical.height() * s));
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool near(const QRect &a, const QRect &b, int slack)
{
    return qAbs(a.left() - b.left()) <= slack && qAbs(a.top() - b.top()) <= slack &&
           qAbs(a.right() - b.right()) <= slack && qAbs(a.bottom() - b.bottom()) <= slack;
}

// Scaled values, and frame borders of an odd number of pixels, round.
int slack()
{
    return scale() == 1 ? 0 : 2;
}

QByteArray formSection(const QRect &r)
{
    return QStringLiteral("[form]\r\nleft=%1\r\ntop=%2\r\nwidth=%3\r\nheight=%4\r\n")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toLatin1();
}

bool shownAndFramed(QWidget *w)
{
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    if (!underWindowManager())
        return true;
    const bool framed = QTest::qWaitFor(
        [w] {
            const QMargins m = w->windowHandle()->frameMargins();
            return !m.isNull() && m.left() >= 0 && m.top() >= 0;
        },
        5000);
    QTest::qWait(200); // a late correction would come now
    return framed;
}

} // namespace

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void fittedInto_data();
    void fittedInto();
    void mainWindowFitsItsScreen_data();
    void mainWindowFitsItsScreen();
    void movedByTheUserIsStored();
    void subWindowFitsOnItsFirstShow();
};

void TestPlacement::fittedInto_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    const QRect area(0, 0, 1366, 738); // a screen with a panel of 30 at its foot
    QTest::newRow("fits") << QRect(10, 10, 800, 600) << area << QRect(10, 10, 800, 600);
    QTest::newRow("too tall") << QRect(10, 10, 1200, 800) << area << QRect(10, 0, 1200, 738);
    QTest::newRow("too large") << QRect(-50, -50, 2000, 2000) << area << QRect(0, 0, 1366, 738);
    QTest::newRow("past the right and the foot")
        << QRect(1000, 600, 800, 600) << area << QRect(566, 138, 800, 600);
    QTest::newRow("far off, at the limits of a stored value")
        << QRect(2147483000, -2147483000, 640, 480) << area << QRect(726, 0, 640, 480);
    QTest::newRow("area elsewhere")
        << QRect(0, 0, 500, 400) << QRect(1366, 100, 1920, 1000) << QRect(1366, 100, 500, 400);
}

void TestPlacement::fittedInto()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(pelmora::ui::fittedInto(outer, area), fitted);
}

void TestPlacement::mainWindowFitsItsScreen_data()
{
    QTest::addColumn<QByteArray>("dataIni"); // null: the first start, no file
    QTest::addColumn<QRect>("expected");     // outer bounds in device pixels
    QTest::addColumn<QRect>("stored");       // what data.ini holds after the close

    const QRect defaults(10, 10, 1200, 800);
    const auto row = [](const char *name, const QRect &stored, const QRect &expected) {
        QTest::newRow(name) << formSection(stored) << expected << stored;
    };
    const QSize screen = primaryDeviceSize();
    const int screens = int(QGuiApplication::screens().size());
    if (screen == QSize(1366, 768)) {
        QTest::newRow("first start") << QByteArray() << QRect(10, 0, 1200, 768) << defaults;
        row("fits", QRect(100, 50, 1000, 600), QRect(100, 50, 1000, 600));
        row("larger than the screen", QRect(50, 50, 1600, 1000), QRect(0, 0, 1366, 768));
        row("off to the top left", QRect(-2000, -1500, 800, 600), QRect(0, 0, 800, 600));
        if (screens == 1) {
            row("past the right and the foot", QRect(900, 500, 800, 600),
                QRect(566, 168, 800, 600));
            row("off every screen", QRect(5000, 4000, 800, 600), QRect(566, 168, 800, 600));
        }
    } else if (screen == QSize(1920, 1080)) {
        QTest::newRow("first start") << QByteArray() << defaults << defaults;
        row("fits", QRect(100, 50, 1000, 600), QRect(100, 50, 1000, 600));
        row("larger than the screen", QRect(0, 0, 2400, 1300), QRect(0, 0, 1920, 1080));
        row("past the right and the foot", QRect(1500, 900, 800, 600), QRect(1120, 480, 800, 600));
        row("off every screen", QRect(5000, 4000, 800, 600), QRect(1120, 480, 800, 600));
    }
    // Two screens side by side (offscreen): 1366x768, and 1920x1080 at its right.
    if (screens == 2 && screen == QSize(1366, 768)) {
        row("on the second screen", QRect(1500, 100, 1000, 600), QRect(1500, 100, 1000, 600));
        row("over both, mostly the second", QRect(1300, 50, 1200, 900), QRect(1366, 50, 1200, 900));
        row("past the first's foot, mostly on the second", QRect(900, 500, 800, 600),
            QRect(1366, 480, 800, 600));
        row("larger than the second", QRect(1400, 0, 2500, 1400), QRect(1366, 0, 1920, 1080));
        row("off every screen: the first", QRect(9000, 9000, 800, 600), QRect(566, 168, 800, 600));
        row("below the first, beside the second", QRect(100, 900, 800, 600),
            QRect(100, 168, 800, 600));
    }
}

void TestPlacement::mainWindowFitsItsScreen()
{
    QFETCH(QByteArray, dataIni);
    QFETCH(QRect, expected);
    QFETCH(QRect, stored);
    // Qt 6.8's offscreen platform keeps a window at its first place when the
    // bounds given in its first show lie on another of its screens; the fit
    // itself is checked without a window (fittedInto) and on real X servers.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
        QLibraryInfo::version() >= QVersionNumber(6, 8) &&
        QGuiApplication::screenAt(expected.center()) != QGuiApplication::primaryScreen())
        QSKIP("the offscreen platform of Qt 6.8 does not move a window to another screen");
    WiredWindows<FakeWebView> windows;
    const QString ini = windows.folder.filePath(QStringLiteral("data.ini"));
    if (!dataIni.isNull()) {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(dataIni), dataIni.size());
    }
    pelmora::ui::MainWindow &form = windows.mainWindow;
    form.show();
    QVERIFY(shownAndFramed(&form));

    const QRect outer = form.windowHandle()->frameGeometry();
    QVERIFY2(
        near(deviceBounds(outer), expected, slack()),
        qPrintable(describe(deviceBounds(outer)) + QLatin1String(" for ") + describe(expected)));
    // Within the work area of its screen, the status line and all.
    QVERIFY2(form.screen()->availableGeometry().contains(outer),
             qPrintable(describe(outer) + QLatin1String(" in ") +
                        describe(form.screen()->availableGeometry())));

    // Left where it was placed, the window keeps the stored values.
    QVERIFY(form.close());
    const pelmora::store::Placement p = pelmora::store::readPlacement(ini);
    QCOMPARE(QRect(p.left, p.top, p.width, p.height), stored);
}

void TestPlacement::movedByTheUserIsStored()
{
    WiredWindows<FakeWebView> windows;
    const QString ini = windows.folder.filePath(QStringLiteral("data.ini"));
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(formSection(QRect(50, 50, 4000, 3000))) > 0);
    }
    pelmora::ui::MainWindow &form = windows.mainWindow;
    form.show();
    QVERIFY(shownAndFramed(&form));
    const QRect fitted = form.windowHandle()->frameGeometry();
    // The user makes it smaller and moves it.
    const QRect wanted(fitted.x() + 20, fitted.y() + 10, fitted.width() / 2, fitted.height() / 2);
    form.setGeometry(wanted - form.windowHandle()->frameMargins());
    QTRY_VERIFY(near(form.windowHandle()->frameGeometry(), wanted, 1));
    const QRect moved = deviceBounds(form.windowHandle()->frameGeometry());
    QVERIFY(form.close());
    const pelmora::store::Placement p = pelmora::store::readPlacement(ini);
    const QRect stored(p.left, p.top, p.width, p.height);
    QVERIFY2(near(stored, moved, slack()),
             qPrintable(describe(stored) + QLatin1String(" for ") + describe(moved)));
}

void TestPlacement::subWindowFitsOnItsFirstShow()
{
    // Its outer size of 901 x 697 (at 96 dpi), centred on the work area.
    QRect expected;
    const QSize screen = primaryDeviceSize();
    const qreal s = scale();
    if (screen == QSize(1366, 768))
        expected = s == 1   ? QRect(232, 35, 901, 697)
                   : s == 2 ? QRect(0, 0, 1366, 768)
                            : QRect(7, 0, 1352, 768);
    else if (screen == QSize(1920, 1080))
        expected = s == 1   ? QRect(509, 191, 901, 697)
                   : s == 2 ? QRect(58, 0, 1802, 1080)
                            : QRect(284, 17, 1352, 1046);
    else
        QSKIP("written for screens of 1366x768 and 1920x1080");

    WiredWindows<FakeWebView> windows;
    QVERIFY(windows.showMain());
    windows.subWindow.show();
    QVERIFY(shownAndFramed(&windows.subWindow));
    const QRect outer = windows.subWindow.windowHandle()->frameGeometry();
    QVERIFY2(
        near(deviceBounds(outer), expected, slack()),
        qPrintable(describe(deviceBounds(outer)) + QLatin1String(" for ") + describe(expected)));
    QVERIFY(windows.subWindow.screen()->availableGeometry().contains(outer));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
