// The two windows act as one program under a real window manager (ctest runs
// this under Xvfb with openbox; offscreen there is nothing to see): the sub
// window is owned by the main window, every modal box comes above the
// always-on-top sub window with the focus, and a page sent to a minimised
// sub window brings it back.
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/httpserver.h"
#include "../common/listrows.h"
#include "../common/modalanswerer.h"
#include "../common/wiredwindows.h"
#include "../common/x11state.h"
#include "store/failure.h"
#include "ui/failuredialog.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/services.h"
#include "ui/subwindow.h"
#include "web/authdialog.h"
#include "web/enginewebview.h"
#include "web/pagebox.h"
#include "web/permissionprompt.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using pelmora::ui::MainWindow;
using pelmora::ui::SubWindow;
using pelmora::web::addressFromText;
using x11state::activeWindow;
using x11state::hasState;
using x11state::idOf;
using x11state::stackedAbove;

class TestOwnedWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void subWindowIsOwned();
    void boxOverSubWindow_data();
    void boxOverSubWindow();
    void pageBoxOverSubWindow_data();
    void pageBoxOverSubWindow();
    void minimisedSubWindowComesBack_data();
    void minimisedSubWindowComesBack();
};

namespace {

using Windows = WiredWindows<FakeWebView>;

constexpr int Wait = 10000;

// Shows both windows, the sub window over the middle of the main window.
bool showBoth(MainWindow &mainWindow, SubWindow &subWindow)
{
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        return false;
    mainWindow.subNavigateSizeShow(QUrl("https://a.test/"));
    return QTest::qWaitForWindowExposed(&subWindow) &&
           QTest::qWaitFor(
               [&] {
                   return stackedAbove(&subWindow, &mainWindow) &&
                          hasState(&subWindow, "_NET_WM_STATE_ABOVE");
               },
               Wait);
}

void pressKey(const char *key)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)});
}

// What a box looked like while it was open, seen from inside its own event loop.
struct BoxCheck
{
    bool aboveSub = false;
    bool active = false;
    bool answeredByKey = false;
    QString name;

    // Waits for the modal box, looks at it, and answers it with Escape.
    void run(const QWidget *sub)
    {
        QWidget *box = nullptr;
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [&] {
                box = openBox();
                return box && box->isVisible() && stackedAbove(box, sub) &&
                       activeWindow() == idOf(box);
            },
            Wait);
        if (!box)
            return;
        name = box->objectName();
        aboveSub = stackedAbove(box, sub);
        active = activeWindow() == idOf(box);
        const QPointer<QWidget> open(box);
        pressKey("Escape"); // through the X server: only the focused window gets it
        answeredByKey = QTest::qWaitFor([&] { return !open || !open->isVisible(); }, Wait);
    }
};

} // namespace

void TestOwnedWindows::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (ctest runs it under openbox)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool");
    QStandardPaths::setTestModeEnabled(true);
}

// No task bar entry of its own, minimised and restored with the main window,
// and still on top of it.
void TestOwnedWindows::subWindowIsOwned()
{
    Windows w;
    QVERIFY(showBoth(w.mainWindow, w.subWindow));
    QTRY_COMPARE_WITH_TIMEOUT(x11state::transientFor(&w.subWindow), idOf(&w.mainWindow), Wait);
    QVERIFY(hasState(&w.subWindow, "_NET_WM_STATE_SKIP_TASKBAR"));
    QVERIFY(!hasState(&w.mainWindow, "_NET_WM_STATE_SKIP_TASKBAR"));

    w.mainWindow.showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(x11state::wmState(&w.mainWindow), 3, Wait);
    QTRY_COMPARE_WITH_TIMEOUT(x11state::wmState(&w.subWindow), 3, Wait); // minimised with it
    w.mainWindow.showNormal();
    w.mainWindow.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(x11state::wmState(&w.mainWindow), 1, Wait);
    QTRY_COMPARE_WITH_TIMEOUT(x11state::wmState(&w.subWindow), 1, Wait); // and back with it
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(&w.subWindow, &w.mainWindow), Wait);

    // Closed and shown again, it is owned again.
    w.subWindow.close();
    QTRY_VERIFY(!w.subWindow.isVisible());
    w.mainWindow.subNavigateShow(QUrl("https://b.test/"));
    QTRY_COMPARE_WITH_TIMEOUT(x11state::transientFor(&w.subWindow), idOf(&w.mainWindow), Wait);
}

void TestOwnedWindows::boxOverSubWindow_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("version box") << "version";
    QTest::newRow("failure box") << "failure";
    QTest::newRow("search confirmation") << "search";
    QTest::newRow("sign-in prompt") << "sign-in";
    QTest::newRow("permission prompt") << "permission";
}

void TestOwnedWindows::boxOverSubWindow()
{
    QFETCH(QString, box);
    Windows w;
    QVERIFY(showBoth(w.mainWindow, w.subWindow));
    w.mainWindow.activateWindow();

    BoxCheck check;
    ModalAnswerer watcher([&](QWidget *) { check.run(&w.subWindow); });
    if (box == "version") {
        control<QAction>(w.mainWindow, names::aboutItem)->trigger();
    } else if (box == "failure") {
        pelmora::ui::runHandler([] { throw pelmora::Failure(QStringLiteral("Disk full")); });
    } else if (box == "search") {
        QTest::mouseClick(control<QPushButton>(w.mainWindow, names::searchButton), Qt::LeftButton);
    } else if (box == "sign-in") {
        // As a page asks it (WebPage): one of its boxes.
        pelmora::web::AuthDialog dialog(QUrl("https://a.test/"), QString(), &w.mainWindow);
        pelmora::web::runPageBox(&dialog);
    } else {
        pelmora::web::PermissionRequest request;
        request.origin = QUrl("https://a.test");
        request.kind = pelmora::web::PermissionRequest::Kind::Geolocation;
        pelmora::web::PermissionPrompt::handle(
            control<pelmora::web::WebView>(w.mainWindow, names::mainView), request,
            w.engine.permissionAnswers());
    }
    QTRY_VERIFY_WITH_TIMEOUT(watcher.answered() && check.answeredByKey, Wait);
    QVERIFY2(check.aboveSub, "the box opened under the sub window");
    QVERIFY2(check.active, "the box has not the focus");
    QVERIFY(check.answeredByKey);
    // Once the box has gone the sub window is on top again.
    QTRY_VERIFY_WITH_TIMEOUT(hasState(&w.subWindow, "_NET_WM_STATE_ABOVE"), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(&w.subWindow, &w.mainWindow), Wait);
    QVERIFY(!w.subWindow.isLoweredForBox());
}

void TestOwnedWindows::pageBoxOverSubWindow_data()
{
    QTest::addColumn<bool>("inSub");
    QTest::addColumn<QString>("script");
    QTest::newRow("alert of the main view's page") << false << "alert('hello')";
    QTest::newRow("confirm of the main view's page") << false << "confirm('sure?')";
    QTest::newRow("alert of the sub window's page") << true << "alert('hello')";
}

// The engine's own boxes, of either view, with the real engine.
void TestOwnedWindows::pageBoxOverSubWindow()
{
    QFETCH(bool, inSub);
    QFETCH(QString, script);
    HttpServer server;
    QVERIFY(server.isListening());
    server.page("/quiet", "<html><head><title>Quiet</title></head><body>quiet</body></html>");
    server.page("/box", "<html><head><title>Box</title></head><body><script>setTimeout("
                        "function() { " +
                            script.toUtf8() + "; }, 300);</script></body></html>");
    WiredWindows<pelmora::web::EngineWebView> w;
    w.mainWindow.setStartAddress(server.address("/quiet"));
    QVERIFY(showBoth(w.mainWindow, w.subWindow));

    BoxCheck check;
    ModalAnswerer watcher([&](QWidget *) { check.run(&w.subWindow); });
    (inSub ? control<pelmora::web::WebView>(w.subWindow, names::subView)
           : control<pelmora::web::WebView>(w.mainWindow, names::mainView))
        ->load(addressFromText(server.address("/box")));
    QTRY_VERIFY_WITH_TIMEOUT(watcher.answered() && check.answeredByKey, 30000);
    QVERIFY2(check.aboveSub, "the page's box opened under the sub window");
    QVERIFY2(check.active, "the page's box has not the focus");
    QTRY_VERIFY_WITH_TIMEOUT(hasState(&w.subWindow, "_NET_WM_STATE_ABOVE"), Wait);
}

void TestOwnedWindows::minimisedSubWindowComesBack_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("favourite") << "favourite";
    QTest::newRow("memo search") << "memo search";
    QTest::newRow("new-window link") << "new window";
}

void TestOwnedWindows::minimisedSubWindowComesBack()
{
    QFETCH(QString, request);
    Windows w;
    QVERIFY(showBoth(w.mainWindow, w.subWindow));
    w.subWindow.showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(x11state::wmState(&w.subWindow), 3, Wait);

    if (request == "favourite") {
        addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]), "Fav",
                 "https://fav.test/");
        control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0])->setCurrentRow(0);
        QTest::keyClick(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]),
                        Qt::Key_Return);
    } else if (request == "memo search") {
        addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::memoList), "rice");
        control<pelmora::ui::ListView>(w.mainWindow, names::memoList)->setCurrentRow(0);
        control<QAction>(w.mainWindow, names::searchMemoWebItem)->trigger();
    } else {
        pelmora::web::NewWindowRequest args(QUrl(QStringLiteral("https://new.test/")));
        emit w.main()->newWindowRequested(args);
    }
    // Shown: restored, in front and active.
    QTRY_COMPARE_WITH_TIMEOUT(x11state::wmState(&w.subWindow), 1, Wait);
    // Qt learns of the new state from the window manager a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(!w.subWindow.isMinimized(), Wait);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), idOf(&w.subWindow), Wait);
    QVERIFY(stackedAbove(&w.subWindow, &w.mainWindow));
}

QTEST_MAIN(TestOwnedWindows)
#include "tst_ownedwindows.moc"
