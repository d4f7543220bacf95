// Outer bounds of top-level windows. Offscreen there is no frame to learn;
// under a real window manager (ctest runs this again under Xvfb with openbox)
// the window must be mapped at the bounds asked for, frame included, without
// being resized once it is framed.
#include "ui/windowframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

using pelmora::ui::WindowFrame;

namespace {

// Counts the resizes a window gets once it has been shown.
class ResizeCounter : public QObject
{
public:
    explicit ResizeCounter(QWidget *w) { w->installEventFilter(this); }
    int afterShow = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_shown = true;
        else if (m_shown && event->type() == QEvent::Resize) {
            ++afterShow;
        }
        return false;
    }

private:
    bool m_shown = false;
};

bool underWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Waits until the window manager has framed the window (or, offscreen, shown it).
bool framed(QWidget *w)
{
    return QTest::qWaitForWindowExposed(w) &&
           QTest::qWaitFor(
               [w] {
                   const QMargins m = w->windowHandle()->frameMargins();
                   return !underWindowManager() || (!m.isNull() && m.left() >= 0 && m.top() >= 0 &&
                                                    m.right() >= 0 && m.bottom() >= 0);
               },
               5000);
}

// Places a window before its first show, as the main window's show does
// (with its native window made), shows it and waits until it is framed.
bool showAt(QWidget *w, WindowFrame *frame, const QRect &outer)
{
    w->winId();
    frame->setOuterBounds(outer);
    w->show();
    return framed(w);
}

// From the native window: QWidget caches its frame and may keep the one seen
// while the window manager was still building it.
QRect outerOf(QWidget *w)
{
    return w->windowHandle()->frameGeometry();
}

} // namespace

class TestWindowFrame : public QObject
{
    Q_OBJECT

private slots:
    void mappedAtTheBoundsAskedFor_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::newRow("usual") << QRect(120, 90, 800, 600);
        QTest::newRow("small") << QRect(40, 30, 200, 150);
        QTest::newRow("at the origin") << QRect(0, 0, 640, 480);
    }

    void mappedAtTheBoundsAskedFor()
    {
        QFETCH(QRect, outer);
        QWidget window;
        WindowFrame frame(&window);
        ResizeCounter resizes(&window);
        window.winId(); // bounds are placed with a native window, as in the main window's show
        frame.setOuterBounds(outer);
        QCOMPARE(frame.outerBounds(), outer);
        window.show();
        QVERIFY(framed(&window));
        QTest::qWait(100); // a late correction would arrive now
        QCOMPARE(outerOf(&window), outer);
        QCOMPARE(frame.outerBounds(), outer);
        if (underWindowManager())
            QCOMPARE(resizes.afterShow, 0);
    }

    // A second window placed before it is shown takes the first one's frame.
    void secondWindowTakesTheFrameOfTheFirst()
    {
        QWidget main;
        WindowFrame mainFrame(&main);
        QVERIFY(showAt(&main, &mainFrame, QRect(100, 100, 600, 400)));

        QWidget second(&main, Qt::Window);
        WindowFrame secondFrame(&second);
        secondFrame.setFrameReference(&main);
        const QRect outer(300, 200, 320, 240);
        secondFrame.setOuterBounds(outer);
        second.show();
        QVERIFY(framed(&second));
        QTest::qWait(100);
        QCOMPARE(outerOf(&second), outer);
        QCOMPARE(secondFrame.outerBounds(), outer);
    }

    // A window the window manager leaves without a frame takes the whole
    // bounds, also where a frame was announced for ordinary windows.
    void framelessWindowTakesTheWholeBounds()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        WindowFrame frame(&window);
        const QRect outer(200, 150, 400, 300);
        window.winId();
        frame.setOuterBounds(outer);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(outerOf(&window), outer);
        QCOMPARE(frame.outerBounds(), outer);
    }

    // Resizing a shown window keeps its corner and sets the outer size.
    void resizingAShownWindowKeepsItsCorner()
    {
        QWidget window;
        WindowFrame frame(&window);
        QVERIFY(showAt(&window, &frame, QRect(50, 60, 500, 400)));
        frame.setOuterSize(QSize(700, 500));
        QTRY_COMPARE(outerOf(&window), QRect(50, 60, 700, 500));
    }
};

QTEST_MAIN(TestWindowFrame)
#include "tst_windowframe.moc"
