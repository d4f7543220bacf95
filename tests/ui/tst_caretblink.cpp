/*
 * Checks, by counting real repaints of a focused line edit, that the caret stops blinking after an
 * idle span and blinks again on input or once the pause object is gone. The application-wide
 * cursor flash time is the state everything shares: it reads 0 while paused and FlashTime
 * otherwise. So init() puts a known value there before each test, and cleanup() puts the desktop's
 * own value back after it.
 */
#include "ui/caretblink.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

using pelmora::ui::CaretBlinkPause;

namespace {

// Counts its paints: a blinking caret repaints it twice a flash.
class CountingEdit : public QLineEdit
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QLineEdit::paintEvent(event);
    }
};

// Both in milliseconds. A counting span of 2 * 400 = 800 ms holds about four repaints of a
// blinking caret, so asking for at least 2 leaves room for a slow machine.
constexpr int Idle = 200;
constexpr int FlashTime = 400;

} // namespace

class TestCaretBlink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stopsWhenIdleAndBlinksAgainOnInput_data();
    void stopsWhenIdleAndBlinksAgainOnInput();
    void desktopWithoutBlinkingIsLeftAlone();
    void givesBackTheFlashTimeWhenGone();

private:
    // Paints of the edit within a span twice the flash time.
    int paintsOverTwoFlashes();

    int m_desktopFlashTime = 0;
    QWidget *m_window = nullptr;
    CountingEdit *m_edit = nullptr;
};

void TestCaretBlink::init()
{
    m_desktopFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(FlashTime);
    m_window = new QWidget;
    m_edit = new CountingEdit;
    (new QVBoxLayout(m_window))->addWidget(m_edit);
    m_edit->setText(QStringLiteral("https://example.test/"));
    m_window->show();
    m_window->activateWindow();
    // A caret blinks only in a focused edit of an active window, so both are awaited before any
    // test counts paints.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_edit->setFocus();
    QTRY_VERIFY(m_edit->hasFocus());
}

void TestCaretBlink::cleanup()
{
    // The layout made the edit a child of the window, so this deletes both; the next init() sets
    // both pointers anew.
    delete m_window;
    QGuiApplication::styleHints()->setCursorFlashTime(m_desktopFlashTime);
}

int TestCaretBlink::paintsOverTwoFlashes()
{
    m_edit->paints = 0;
    QTest::qWait(2 * FlashTime);
    return m_edit->paints;
}

void TestCaretBlink::stopsWhenIdleAndBlinksAgainOnInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("a key") << "key";
    QTest::newRow("a click") << "click";
    QTest::newRow("the wheel") << "wheel";
}

// After a while without input the caret stays shown and the edit is no
// longer repainted; the next input brings the blinking back until the next
// idle while.
void TestCaretBlink::stopsWhenIdleAndBlinksAgainOnInput()
{
    QFETCH(QString, input);
    QVERIFY2(paintsOverTwoFlashes() >= 2, "the caret does not blink to begin with");

    CaretBlinkPause pause(Idle);
    QTRY_VERIFY(pause.isPaused());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    QCOMPARE(paintsOverTwoFlashes(), 0);

    if (input == "key") {
        QTest::keyClick(m_edit, Qt::Key_End);
    } else if (input == "click") {
        QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(5, m_edit->height() / 2));
    } else {
        // The angle delta of -120 is one standard wheel notch towards the user.
        QWheelEvent wheel(QPointF(5, 5), m_edit->mapToGlobal(QPointF(5, 5)), {}, {0, -120},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_edit, &wheel);
    }
    // Checked without waiting: the input must end the pause while it is being delivered.
    QVERIFY(!pause.isPaused());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), FlashTime);
    QTRY_VERIFY(pause.isPaused());
}

// A desktop whose caret does not blink keeps it so, idle or not.
void TestCaretBlink::desktopWithoutBlinkingIsLeftAlone()
{
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    CaretBlinkPause pause(Idle);
    // Twice the idle span, 400 ms, so a pause that was going to start would have done so.
    QTest::qWait(2 * Idle);
    QVERIFY(!pause.isPaused());
    QTest::keyClick(m_edit, Qt::Key_End);
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
}

void TestCaretBlink::givesBackTheFlashTimeWhenGone()
{
    {
        // The inner scope destroys the pause while it is still in force, the case where the flash
        // time has to be put back.
        CaretBlinkPause pause(Idle);
        QTRY_VERIFY(pause.isPaused());
    }
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), FlashTime);
    QVERIFY(paintsOverTwoFlashes() >= 2);
}

QTEST_MAIN(TestCaretBlink)
#include "tst_caretblink.moc"
