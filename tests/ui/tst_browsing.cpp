/*
 * Drives a main window and a sub window, wired together over fake page views, with keys, mouse
 * buttons, menu actions and view signals. Each test builds its own pair and calls showMain()
 * before acting. The fakes record what they are asked: navigations() holds the loads, and calls
 * also holds the steps back and forward. In the other direction a test plays the page by emitting
 * a view's signals or calling complete(), then reads the status line, lists or bubble. Tests with
 * a table run once per row, with new windows each time.
 */
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "../common/wiredwindows.h"
#include "ui/aboutbox.h"
#include "ui/address.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/pagestatus.h"
#include "ui/services.h"
#include "ui/subwindow.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using pelmora::ui::ListView;
using pelmora::ui::PageStatus;
using pelmora::ui::typedAddress;
using pelmora::web::addressFromText;

// What every browser gives its user inside the window's fixed layout: host
// names without a scheme, a status line, keys and mouse buttons for back and
// forward, names for screen readers.
class TestBrowsing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void typedAddresses_data();
    void typedAddresses();
    void noTimeSettingsProgramIsSaid();
    void listsAtHand();
    void textIsSearched_data();
    void textIsSearched();

    void statusLine();
    void subWindowStatusBubble();

    void backAndForwardKeys_data();
    void backAndForwardKeys();
    void backspaceGoesNowhere();
    void mouseBackAndForward_data();
    void mouseBackAndForward();

    void everyFocusableControlHasAName();
    void listsWorkFromTheKeyboard();
};

namespace {

using Windows = WiredWindows<FakeWebView>;

QStringList goCalls(const FakeWebView *view)
{
    QStringList out;
    // Other recorded calls are left out and the order is kept, so a test can compare the result
    // with the exact sequence of keys or buttons it sent.
    for (const QString &call : view->calls)
        if (call == QLatin1String("back") || call == QLatin1String("forward"))
            out << call;
    return out;
}

// The main window, or the sub window shown over it.
QWidget *windowShown(Windows &w, bool sub)
{
    if (!sub)
        return &w.mainWindow;
    // The sub window is opened through the main window, as the program does it. Calls this leaves
    // on the views are dropped by the tests with forget() before they start to count.
    w.mainWindow.subNavigateSizeShow(QUrl("https://a.test/"));
    return &w.subWindow;
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    // A control without an accessible interface gives an empty name, so
    // everyFocusableControlHasAName lists it with the nameless ones.
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

void TestBrowsing::initTestCase()
{
    // Runs once before all tests. Test mode has to be on before the first window is built, so that
    // standard locations looked up from then on are the test ones and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestBrowsing::typedAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // empty: no address; the text is searched for
    // with a scheme: exactly as typed
    QTest::newRow("https") << "https://example.com/x?a=1"
                           << "https://example.com/x?a=1";
    // Text that has a scheme is not even trimmed. The row "blanks around" below shows the opposite
    // for a bare host name.
    QTest::newRow("blanks kept") << " http://a.test/ b "
                                 << " http://a.test/ b ";
    QTest::newRow("about") << "about:blank"
                           << "about:blank";
    QTest::newRow("file") << "file:///tmp/a.html"
                          << "file:///tmp/a.html";
    // A scheme counts without the two slashes too, so this must not be taken for a host name or a
    // search.
    QTest::newRow("mailto") << "mailto:someone@example.com"
                            << "mailto:someone@example.com";
    // host names: https
    QTest::newRow("host") << "example.com"
                          << "https://example.com";
    QTest::newRow("host with path") << "www.example.co.jp/path"
                                    << "https://www.example.co.jp/path";
    QTest::newRow("host with query") << "example.com?q=1"
                                     << "https://example.com?q=1";
    // A scheme may contain dots, so "example.com:" could be read as one. The row holds that a host
    // followed by a port is still a host name and gets https.
    QTest::newRow("host and port") << "example.com:8443/x"
                                   << "https://example.com:8443/x";
    QTest::newRow("blanks around") << "  example.com  "
                                   << "https://example.com";
    // The host stays as typed in typedAddress's result; only the second half of the test compares
    // the encoded form, as the view is asked to load it.
    QTest::newRow("Japanese host") << "例え.jp"
                                   << "https://例え.jp";
    // local and numeric: http
    QTest::newRow("localhost:port") << "localhost:8080"
                                    << "http://localhost:8080";
    // The name is recognised whatever its case, but the user's spelling is kept in the address. It
    // needs no port to count as local.
    QTest::newRow("localhost") << "LocalHost/a"
                               << "http://LocalHost/a";
    QTest::newRow("IPv4") << "127.0.0.1:8000/x"
                          << "http://127.0.0.1:8000/x";
    // The brackets hold the address together: without them its colons could not be told from the
    // one before the port.
    QTest::newRow("IPv6") << "[::1]:8080"
                          << "http://[::1]:8080";
    // no address
    QTest::newRow("words") << "how to cook rice"
                           << "";
    // One word without a dot is no host name, with localhost as the exception seen above.
    QTest::newRow("one word") << "rice"
                              << "";
    // It has a dot like a host name, but an underscore is not allowed in one, so the text goes to
    // the search.
    QTest::newRow("underscore host") << "a_b.example"
                                     << "";
    QTest::newRow("empty") << ""
                           << "";
    // Blank text is neither opened nor searched for. In typedAddresses both branches are then
    // passed over, and the expected list of loads stays empty.
    QTest::newRow("blank") << "   "
                           << "";
}

void TestBrowsing::typedAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    // First the function by itself; the rest of the test sends the same text through the address
    // box and the Go action.
    QCOMPARE(typedAddress(typed).url, opened);

    // and what the main view is asked for
    Windows w;
    QVERIFY(w.showMain());
    control<QComboBox>(w.mainWindow, names::addressBox)->setEditText(typed);
    w.mainWindow.findChild<QAction *>(QLatin1String(names::goAction))->trigger();
    // Built up as the complete list of loads: one for an address, one for a search, none for blank
    // text. Comparing it whole also catches a second load.
    QStringList asked;
    if (!opened.isEmpty()) // as the address the text stands for
        asked << "load " + addressFromText(opened).toString(QUrl::FullyEncoded);
    else if (!typed.trimmed().isEmpty()) // no address: searched for
        asked << "load " + pelmora::ui::searchAddress(Windows::testServices(),
                                                      pelmora::ui::SearchKind::Web,
                                                      typed.trimmed());
    QCOMPARE(w.main()->navigations(), asked);
}

// What a user with long lists needs at hand: where an added favourite went,
// a favourite's full title and address, the keys of the menus' commands.
void TestBrowsing::listsAtHand()
{
    Windows w;
    QVERIFY(w.showMain());
    pelmora::ui::MainWindow &f = w.mainWindow;
    ListView *list = control<pelmora::ui::ListView>(f, names::favouriteLists[0]);
    // These take rows 0 to 59, so the page added next must land on row 60. The list is long enough
    // for the check on rowRect(60) to mean that the list has scrolled to the new row.
    for (int i = 0; i < 60; ++i)
        addEntry(list, QStringLiteral("経費精算システム %1").arg(i),
                 QStringLiteral("https://a.test/%1").arg(i));
    // Plays a finished load with its address and title. The action below adds the page the main
    // view is on, so this has to come first.
    w.main()->complete("https://a.test/added?q=%E6%97%A5", "追加したページ");
    control<QAction>(f, names::addFavouriteAction)->trigger();
    QCOMPARE(countOf(list), 61);
    QCOMPARE(list->selectedRow(), 60);
    QVERIFY(list->viewport()->rect().intersects(list->rowRect(60)));
    QCOMPARE(control<QStatusBar>(f, names::statusBar)->currentMessage(),
             QStringLiteral("お気に入り A に追加しました"));

    // Hovering a row: its address in the status line, its full texts in a tip.
    const QPoint onRow = list->rowRect(60).center();
    // The mouse and tip events go to the viewport, because that is the widget that receives them
    // in an item view; rowRect is in its coordinates as well.
    QTest::mouseMove(list->viewport(), onRow);
    // Both read as people read the address (tst_e2e_addresses).
    QTRY_COMPARE(control<QStatusBar>(f, names::statusBar)->currentMessage(),
                 QStringLiteral("https://a.test/added?q=日"));
    // Sent by hand, so the test need not wait for the delay before a tip. The event wants the
    // position twice, in the widget and on the screen.
    QHelpEvent tip(QEvent::ToolTip, onRow, list->viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(list->viewport(), &tip);
    // The tip is the texts escaped, each isolated: read as the user reads it.
    const auto tipRead = [] {
        QTextDocument shown;
        // Parsing the tip as HTML undoes the escaping. The two characters removed below are the
        // invisible marks that open and close a direction isolate; left in, they would make the
        // comparison fail though the text looks the same.
        shown.setHtml(QToolTip::text());
        return shown.toPlainText().remove(QChar(0x2068)).remove(QChar(0x2069));
    };
    QTRY_COMPARE(tipRead(), QStringLiteral("追加したページ\nhttps://a.test/added?q=日"));
    // A tip is global to the application, so it is put away before the key presses that follow.
    QToolTip::hideText();

    // Delete removes the selected favourite, as the menu item does.
    list->setFocus();
    // Row 0 goes and the others move up: 61 entries become 60, and the title ending in 1 is now
    // first. Checking the title shows that the right row was removed, not merely some row.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(countOf(list), 60);
    QCOMPARE(titleAt(list, 0), QStringLiteral("経費精算システム 1"));

    // The memo list: Ctrl+C copies the selected memo, Delete removes it.
    ListView *memos = control<pelmora::ui::ListView>(f, names::memoList);
    addEntry(memos, QStringLiteral("メモ"));
    // Copy and Delete act on the list that has the focus, so it is moved here from the favourites
    // first.
    memos->setFocus();
    memos->setCurrentRow(0);
    QTest::keyClick(memos, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("メモ"));
    QTest::keyClick(memos, Qt::Key_Delete);
    QCOMPARE(countOf(memos), 0);

    // Ctrl+1 .. Ctrl+5 show the lists.
    QTest::keyClick(&f, Qt::Key_3, Qt::ControlModifier);
    // The key's number is one more than the tab's index: Ctrl+3 shows index 2, Ctrl+1 index 0.
    QCOMPARE(control<QTabWidget>(f, names::listTabs)->currentIndex(), 2);
    QTest::keyClick(&f, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(control<QTabWidget>(f, names::listTabs)->currentIndex(), 0);
}

// Where no date and time settings program is installed, the menu item says so.
void TestBrowsing::noTimeSettingsProgramIsSaid()
{
#ifdef Q_OS_WIN
    QSKIP("Windows always has its own panel");
#endif
    // An empty directory as the whole PATH means that no program can be found by name, whatever is
    // installed on the machine running the test.
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    // PATH belongs to the whole process, and a failed QVERIFY leaves the function early; the guard
    // puts it back on that way out too. It is declared before the windows, so they are destroyed
    // while the changed PATH is still in force.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    Windows w;
    QVERIFY(w.showMain());
    control<QAction>(w.mainWindow, names::clockSettingsItem)->trigger();
    // The message is only searched for the words "not found", and the full text is printed when
    // the check fails.
    QVERIFY2(control<QStatusBar>(w.mainWindow, names::statusBar)
                 ->currentMessage()
                 .contains("見つかりません"),
             qPrintable(control<QStatusBar>(w.mainWindow, names::statusBar)->currentMessage()));
}

// Text that is no address is searched for on the web, in the main view.
void TestBrowsing::textIsSearched_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("query"); // empty: nothing opens
    QTest::newRow("words") << "how to cook rice"
                           << "how%20to%20cook%20rice";
    // Each character is written as its UTF-8 bytes, three apiece here, and the blank between the
    // words as %20 and not as a plus sign.
    QTest::newRow("Japanese words") << "東京 天気"
                                    << "%E6%9D%B1%E4%BA%AC%20%E5%A4%A9%E6%B0%97";
    QTest::newRow("one Japanese word") << "天気"
                                       << "%E5%A4%A9%E6%B0%97";
    // Left as they are, # would start the fragment and cut the query off, and & would begin
    // another parameter. They have to arrive as %23 and %26.
    QTest::newRow("signs are escaped") << "C# & AT&T"
                                       << "C%23%20%26%20AT%26T";
    QTest::newRow("blank") << "   "
                           << "";
}

void TestBrowsing::textIsSearched()
{
    QFETCH(QString, typed);
    QFETCH(QString, query);
    Windows w;
    QVERIFY(w.showMain());
    control<QComboBox>(w.mainWindow, names::addressBox)->setEditText(typed);
    // Return in the address box, where typedAddresses triggers the Go action: both ways have to
    // lead to the same search.
    QTest::keyClick(control<QComboBox>(w.mainWindow, names::addressBox), Qt::Key_Return);
    // The expected search address is put together by hand from the test services' home page, so
    // this test does not lean on searchAddress() as typedAddresses does.
    const QString home = Windows::testServices().homePage;
    QCOMPARE(w.main()->navigations(),
             query.isEmpty() ? QStringList() : QStringList{"load " + home + "/search?q=" + query});
    // The search belongs in the main view alone, so the sub window's view must have been asked for
    // nothing.
    QVERIFY(w.sub()->navigations().isEmpty());
}

void TestBrowsing::statusLine()
{
    Windows w;
    QVERIFY(w.showMain());
    QStatusBar *bar = control<QStatusBar>(w.mainWindow, names::statusBar);
    QProgressBar *progress = control<QProgressBar>(w.mainWindow, names::loadProgress);
    QVERIFY(bar->currentMessage().isEmpty());
    QVERIFY(progress->isHidden());

    // A quick load says nothing.
    emit w.main()->loadProgress(0);
    emit w.main()->loadProgress(60);
    w.main()->complete("https://a.test/quick", "Quick");
    // Twice the delay, so that a timer still running after the load had finished would have fired
    // by now and shown the progress.
    QTest::qWait(PageStatus::ProgressDelayMs * 2);
    QVERIFY(progress->isHidden());
    QVERIFY(bar->currentMessage().isEmpty());

    // A slower one says how far it has come once it has taken a while.
    emit w.main()->loadProgress(0);
    emit w.main()->loadProgress(40);
    // Still hidden right after the signals, which shows that the delay holds; the next line waits
    // until it has passed. The bar then stands at the last value given, 40.
    QVERIFY(progress->isHidden());
    QTRY_VERIFY(progress->isVisible());
    QCOMPARE(progress->value(), 40);
    QVERIFY(bar->currentMessage().contains("40%"));
    // a hovered link shows over the progress, and goes when the pointer leaves it
    emit w.main()->linkHovered("https://a.test/next");
    QCOMPARE(bar->currentMessage(), QString("https://a.test/next"));
    // An empty address means that the pointer has left the link. The progress text must come back,
    // as the load is still going on.
    emit w.main()->linkHovered(QString());
    QVERIFY(bar->currentMessage().contains("40%"));
    // a finished load leaves it empty
    w.main()->complete("https://a.test/", "A");
    QVERIFY(bar->currentMessage().isEmpty());
    QVERIFY(progress->isHidden());
    // a message of the view's own
    emit w.main()->statusMessage("ダウンロードが完了しました: a.zip");
    QCOMPARE(bar->currentMessage(), QString("ダウンロードが完了しました: a.zip"));
}

void TestBrowsing::subWindowStatusBubble()
{
    Windows w;
    QVERIFY(w.showMain());
    w.mainWindow.subNavigateSizeShow(QUrl("https://a.test/"));
    // isVisible() is true for a child only when its window is shown as well, so the checks on the
    // bubble need the sub window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w.subWindow));
    // Taken before the bubble first appears, to show later that the bubble lies over the page and
    // does not push the layout apart.
    const QSize before = w.subWindow.size();
    QLabel *bubble = control<QLabel>(w.subWindow, "statusBubble");
    QVERIFY(bubble->isHidden());
    emit w.sub()->linkHovered("https://a.test/link");
    // A hovered link shows at once, without the delay that progress has further down.
    QVERIFY(bubble->isVisible());
    QCOMPARE(bubble->text(), QString("https://a.test/link"));
    // over the foot of the page, the window's sizes unchanged
    QCOMPARE(bubble->parentWidget(),
             static_cast<QWidget *>(control<pelmora::web::WebView>(w.subWindow, names::subView)));
    // A rectangle's bottom() is its last row, top plus height minus 1. In a view 600 high, a
    // bubble flush with the foot ends at 599.
    QCOMPARE(bubble->geometry().bottom(),
             control<pelmora::web::WebView>(w.subWindow, names::subView)->height() - 1);
    QCOMPARE(w.subWindow.size(), before);
    emit w.sub()->linkHovered(QString());
    QVERIFY(bubble->isHidden());
    emit w.sub()->loadProgress(75);
    QTRY_VERIFY(bubble->isVisible() && bubble->text().contains("75%"));
    // Finishing the load hides the bubble without any wait, as the status line of the main window
    // is emptied.
    w.sub()->complete("https://a.test/", "A");
    QVERIFY(bubble->isHidden());
}

void TestBrowsing::backAndForwardKeys_data()
{
    // "sub" chooses the window and "focus" holds the object name of the widget that has the
    // keyboard. The keys must work from controls that use arrow keys themselves, such as an edit
    // line or a list.
    QTest::addColumn<bool>("sub");
    QTest::addColumn<QString>("focus");
    QTest::newRow("main window, address box") << false << QString(QLatin1String(names::addressBox));
    QTest::newRow("main window, a list")
        << false << QString(QLatin1String(names::favouriteLists[0]));
    QTest::newRow("main window, the page") << false << QString(QLatin1String(names::mainView));
    QTest::newRow("sub window, address line") << true << QString(QLatin1String(names::subAddress));
    QTest::newRow("sub window, the page") << true << QString(QLatin1String(names::subView));
}

void TestBrowsing::backAndForwardKeys()
{
    QFETCH(bool, sub);
    QFETCH(QString, focus);
    Windows w;
    QVERIFY(w.showMain());
    QWidget *window = windowShown(w, sub);
    window->activateWindow();
    // Focus and shortcuts work only in the active window, and activation is granted by the window
    // system some time after it is asked for. Without this wait focusWidget() could still be null
    // below.
    QTRY_COMPARE(QApplication::activeWindow(), window);
    auto *target = window->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocusPolicy(Qt::StrongFocus); // the fake view takes the focus as the page would
    target->setFocus();
    FakeWebView *view = sub ? w.sub() : w.main();
    FakeWebView *other = sub ? w.main() : w.sub();
    // Drops what showing the windows has left on the views, so that only the two key presses are
    // counted.
    view->forget();
    other->forget();

    // Sent to whatever has the focus and not to target, as a real key press would be; a control
    // may hand its focus on to an inner widget.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(goCalls(view), (QStringList{"back", "forward"}));
    // Each window steers only its own view, so the other one must see neither step.
    QVERIFY(goCalls(other).isEmpty());
}

void TestBrowsing::backspaceGoesNowhere()
{
    Windows w;
    QVERIFY(w.showMain());
    // The list gets an entry so that it isn't empty when the key arrives. Backspace is tried here
    // and again on the Back button, two places where it could be taken for a step back.
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]), "t", "u");
    control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0])->setFocus();
    QTest::keyClick(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]),
                    Qt::Key_Backspace);
    control<QPushButton>(w.mainWindow, names::backButton)->setFocus();
    QTest::keyClick(control<QPushButton>(w.mainWindow, names::backButton), Qt::Key_Backspace);
    QVERIFY(goCalls(w.main()).isEmpty());
}

void TestBrowsing::mouseBackAndForward_data()
{
    QTest::addColumn<bool>("sub");
    QTest::addColumn<QString>("under");
    QTest::newRow("main window, favourites")
        << false << QString(QLatin1String(names::favouriteLists[1]));
    QTest::newRow("main window, memo list") << false << QString(QLatin1String(names::memoList));
    QTest::newRow("main window, address bar") << false << QString(QLatin1String(names::addressBar));
    QTest::newRow("sub window, address line") << true << QString(QLatin1String(names::subAddress));
}

void TestBrowsing::mouseBackAndForward()
{
    QFETCH(bool, sub);
    QFETCH(QString, under);
    Windows w;
    QVERIFY(w.showMain());
    QWidget *window = windowShown(w, sub);
    auto *target = window->findChild<QWidget *>(under);
    QVERIFY(target);
    // In a list the clicks land on the viewport and not on the list itself, so the event is sent
    // where a real mouse would send it.
    if (auto *list = qobject_cast<ListView *>(target))
        target = list->viewport();
    FakeWebView *view = sub ? w.sub() : w.main();
    view->forget();
    // The side buttons have to work over any of these widgets, none of which is the page; the
    // click must get through to the window instead of being used up by the control.
    QTest::mouseClick(target, Qt::BackButton);
    QTest::mouseClick(target, Qt::ForwardButton);
    QCOMPARE(goCalls(view), (QStringList{"back", "forward"}));
    QVERIFY(goCalls(sub ? w.main() : w.sub()).isEmpty());
}

// Screen readers name every control a user can reach with the keyboard.
void TestBrowsing::everyFocusableControlHasAName()
{
    Windows w;
    QVERIFY(w.showMain());
    // All three windows are opened so that the sub window and the About box are searched along
    // with the main one.
    w.mainWindow.subNavigateSizeShow(QUrl("https://a.test/"));
    pelmora::ui::AboutBox about(&w.mainWindow);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Names are gathered over all windows and checked once at the end, so a single run reports
    // each nameless control instead of stopping at the first.
    QStringList nameless;
    for (QWidget *window : {static_cast<QWidget *>(&w.mainWindow),
                            static_cast<QWidget *>(&w.subWindow), static_cast<QWidget *>(&about)}) {
        QList<QWidget *> controls = window->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            // isVisibleTo() asks whether the control would show if its window did, so the window's
            // own state does not matter. Controls on a tab that is not in front are hidden and
            // passed over here.
            if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window))
                continue;
            if (accessibleName(control).isEmpty())
                nameless << window->objectName() + "/" + control->objectName() + " (" +
                                control->metaObject()->className() + ")";
        }
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join('\n')));
    // The icon-only buttons are named by their hints, as is a button without focus.
    QCOMPARE(accessibleName(control<QPushButton>(w.mainWindow, names::backButton)),
             QString("戻る"));
    // The loop above passes over a control that takes no focus, so its name has to be checked
    // separately.
    QCOMPARE(accessibleName(control<QToolButton>(w.mainWindow, names::addFavouriteButton)),
             QString("現在のページをお気に入りへ追加"));
    // The third list is not on the tab in front, which makes the loop skip it; it is therefore
    // asked for by name.
    QCOMPARE(accessibleName(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[2])),
             QString("お気に入り C"));
}

// The tabs, lists and memo list are reached with Tab and used with keys.
void TestBrowsing::listsWorkFromTheKeyboard()
{
    Windows w;
    QVERIFY(w.showMain());
    w.mainWindow.activateWindow();
    // The steps below read focusWidget(), which is only meaningful once the window is really
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&w.mainWindow));
    // Two entries go into list B, so that Down has a row to move to and the address opened tells
    // which row was meant.
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]), "One",
             "https://one.test/");
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]), "Two",
             "https://two.test/");
    QTabBar *tabs = control<QTabWidget>(w.mainWindow, names::listTabs)->tabBar();
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right); // to tab B
    QCOMPARE(control<QTabWidget>(w.mainWindow, names::listTabs)->currentIndex(), 1);
    // From the tab bar, Tab must lead straight into the list of the chosen tab, B, and not to some
    // control in between.
    QTest::keyClick(tabs, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(control<pelmora::ui::ListView>(
                                              w.mainWindow, names::favouriteLists[1])));
    QTest::keyClick(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]),
                    Qt::Key_Down); // selecting the second opens nothing
    QVERIFY(w.sub()->navigations().isEmpty());
    QTest::keyClick(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]),
                    Qt::Key_Return); // Enter opens it
    // One load, of the second entry, in the sub window's view. Together with the check before
    // Return it shows that moving through the list opens nothing and only Enter does.
    QCOMPARE(w.sub()->navigations(), QStringList{"load https://two.test/"});
    // Inside the list, Tab must leave for the memo list and not step from row to row; otherwise a
    // keyboard user could not get out.
    QTest::keyClick(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]),
                    Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget *>(control<pelmora::ui::ListView>(w.mainWindow, names::memoList)));
}

QTEST_MAIN(TestBrowsing)
#include "tst_browsing.moc"
