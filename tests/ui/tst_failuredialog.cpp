/*
 * Checks how an exception thrown in a handler becomes a message box instead of escaping to the
 * caller. Two table-driven tests pin down the string rules for the box's caption and text; the
 * others run real handlers, directly through runHandler or as a slot wrapped by handler. Those
 * that run handlers first set up a BoxAnswerer, then read its record of the boxes seen once
 * control is back. The last test also needs a running event loop, to show that events after a
 * failure are still delivered.
 */
#include "../common/modalanswerer.h"
#include "store/failure.h"
#include "ui/failuredialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

using pelmora::Failure;
using pelmora::ui::applicationTitle;
using pelmora::ui::failureText;
using pelmora::ui::handler;
using pelmora::ui::runHandler;

namespace {

enum class Thrown { Failure, RuntimeError, Other };

class Receiver : public QObject
{
    Q_OBJECT

public:
    // Holds every value received, in order, including those that then fail.
    QList<int> calls;

    // Fails for negative values, as a handler whose file can't be opened.
    void onValue(int value)
    {
        // Recorded before the throw, so a failing call still leaves its trace in the list.
        calls << value;
        if (value < 0)
            throw Failure(QStringLiteral("Cannot open %1").arg(value));
    }

signals:
    void value(int value);
};

} // namespace

// Lets the enum be a column type in addColumn and QFETCH. It stands outside the unnamed namespace
// because the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(Thrown)

class TestFailureDialog : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitle_data();
    void applicationTitle();
    void failureText_data();
    void failureText();

    void failureShowsTheBox_data();
    void failureShowsTheBox();
    void handlerThatEndsShowsNothing();
    void wrappedSlotShowsTheBoxAndTheLoopGoesOn();
};

// The folder goes first, then everything from the first full stop; of what is left, the first
// letter is kept and the others are lowered. The order matters for "/opt/a.b/PELMORA": cutting at
// the full stop first would lose the file name.
void TestFailureDialog::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("upper case with extension") << "PELMORA.EXE"
                                               << "Pelmora";
    QTest::newRow("lower case") << "pelmora"
                                << "pelmora";
    QTest::newRow("in a folder") << "/x/Pelmora"
                                 << "Pelmora";
    QTest::newRow("up to the first full stop") << "My.App.exe"
                                               << "My";
    QTest::newRow("letters after the first lowered") << "ABC"
                                                     << "Abc";
    QTest::newRow("one letter") << "a"
                                << "a";
    QTest::newRow("full stop in the folder name") << "/opt/a.b/PELMORA"
                                                  << "Pelmora";
    QTest::newRow("starts with a full stop") << "/x/.PELMORA"
                                             << "";
    QTest::newRow("non-ASCII letters") << QStringLiteral("ÄÖÜ.EXE") << QStringLiteral("Äöü");
    QTest::newRow("first letter kept as it is") << "pELMORA.exe"
                                                << "pelmora";
}

void TestFailureDialog::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    // Qualified because inside this class the plain name means the test slot, which hides the
    // using declaration.
    QCOMPARE(pelmora::ui::applicationTitle(path), title);
}

// A full stop is added when the last character sorts above it: "x/" gets one, "x-" and "abc!"
// don't. The Japanese full stop sorts above it too but is left alone, and an empty message stays
// empty.
void TestFailureDialog::failureText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("full stop") << "abc."
                               << "abc.";
    QTest::newRow("exclamation mark, below the full stop") << "abc!"
                                                           << "abc!";
    QTest::newRow("bracket, below the full stop") << "x)"
                                                  << "x)";
    QTest::newRow("hyphen, just below the full stop") << "x-"
                                                      << "x-";
    QTest::newRow("slash, just above the full stop") << "x/"
                                                     << "x/.";
    QTest::newRow("digit") << "Unable to write to /x/data.ini"
                           << "Unable to write to /x/data.ini.";
    QTest::newRow("blank") << "abc "
                           << "abc ";
    QTest::newRow("line break") << "abc\n"
                                << "abc\n";
    QTest::newRow("Japanese") << QStringLiteral("末") << QStringLiteral("末.");
    QTest::newRow("Japanese full stop") << QStringLiteral("末。") << QStringLiteral("末。");
    QTest::newRow("outside the basic plane") << QStringLiteral("😀") << QStringLiteral("😀.");
    QTest::newRow("empty") << ""
                           << "";
}

void TestFailureDialog::failureText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(pelmora::ui::failureText(message), text);
}

void TestFailureDialog::failureShowsTheBox_data()
{
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text"); // null: any text

    QTest::newRow("program failure") << Thrown::Failure << "Cannot open clipboard: Access is denied"
                                     << "Cannot open clipboard: Access is denied.";
    QTest::newRow("program failure ending in a full stop")
        << Thrown::Failure << "Unable to write to /x/data.ini."
        << "Unable to write to /x/data.ini.";
    QTest::newRow("program failure, Japanese")
        << Thrown::Failure << QStringLiteral("ファイルを開けません")
        << QStringLiteral("ファイルを開けません.");
    QTest::newRow("standard exception") << Thrown::RuntimeError << "disk full"
                                        << "disk full.";
    QTest::newRow("standard exception ending below the full stop")
        << Thrown::RuntimeError << "disk full!"
        << "disk full!";
    // An int carries no message, so the null QString() stands for any text; the "" beside it is
    // empty but not null.
    QTest::newRow("anything else") << Thrown::Other << "" << QString();
}

void TestFailureDialog::failureShowsTheBox()
{
    QFETCH(Thrown, thrown);
    QFETCH(QString, message);
    QFETCH(QString, text);

    BoxAnswerer answerer;
    bool reachedTheEnd = false;
    const bool ran = runHandler([&] {
        switch (thrown) {
        case Thrown::Failure:
            throw Failure(message);
        case Thrown::RuntimeError:
            throw std::runtime_error(message.toStdString());
        case Thrown::Other:
            throw 42;
        }
        // Every case above throws, so this flag could be set only if a throw failed to leave the
        // lambda.
        reachedTheEnd = true;
    });
    QVERIFY(!ran);
    QVERIFY(!reachedTheEnd);

    QCOMPARE(answerer.seen.size(), 1);
    const BoxAnswerer::Seen &seen = answerer.seen.first();
    QCOMPARE(seen.name, QStringLiteral("FailureBox"));
    QCOMPARE(seen.caption, pelmora::ui::applicationTitle(QCoreApplication::applicationFilePath()));
    // The literal is checked as well, since the line above would pass even if applicationTitle
    // were wrong in the same way on both sides.
    QCOMPARE(seen.caption, QStringLiteral("tst_failuredialog"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    // Tests for null, not empty: an expected empty text would still be compared.
    if (text.isNull())
        QVERIFY(!seen.text.isEmpty());
    else
        QCOMPARE(seen.text, text);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFailureDialog::handlerThatEndsShowsNothing()
{
    BoxAnswerer answerer;
    bool reachedTheEnd = false;
    QVERIFY(runHandler([&] { reachedTheEnd = true; }));
    QVERIFY(reachedTheEnd);
    QCOMPARE(answerer.seen.size(), 0);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFailureDialog::wrappedSlotShowsTheBoxAndTheLoopGoesOn()
{
    Receiver receiver;
    connect(&receiver, &Receiver::value, &receiver, handler(&receiver, &Receiver::onValue));
    BoxAnswerer answerer;

    emit receiver.value(5);
    QCOMPARE(receiver.calls, QList<int>{5});
    QCOMPARE(answerer.seen.size(), 0);

    // A failing slot in the running event loop: the box is shown, and the
    // loop goes on to the next event.
    QEventLoop loop;
    // The inner timer is started only after the failing emit has returned, so the 7 arrives only
    // if the exception stayed inside the wrapped slot and the loop kept running.
    QTimer::singleShot(0, &receiver, [&] {
        emit receiver.value(-1);
        QTimer::singleShot(0, &receiver, [&] {
            emit receiver.value(7);
            loop.exit(3);
        });
    });
    // Ends the loop with -1 after 60 seconds, so a lost event fails the comparison with 3 instead
    // of hanging the test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(-1); });
    guard.start(60000);
    QCOMPARE(loop.exec(), 3);

    // The parentheses keep the preprocessor from splitting the list at its commas into further
    // macro arguments.
    QCOMPARE(receiver.calls, (QList<int>{5, -1, 7}));
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().name, QStringLiteral("FailureBox"));
    QCOMPARE(answerer.seen.first().text, QStringLiteral("Cannot open -1."));
    QCOMPARE(answerer.seen.first().icon, QMessageBox::Critical);
}

QTEST_MAIN(TestFailureDialog)
#include "tst_failuredialog.moc"
