/*
 * Drives the main and sub windows over a live web engine against pages from a local server, and
 * checks where navigation, new-window requests, searches, favourites and keys end up. The engine,
 * the server and its pages last for the whole run, while the data folder and the pair of windows
 * are made anew around each test. A test typically loads a page through the address box, acts as
 * the user would, waits for a window title that tells the pages apart, and then compares
 * addresses, view states or the server's log of requests. The engine answers asynchronously, so
 * its results are awaited rather than read at once.
 */
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/httpserver.h"
#include "../common/listrows.h"
#include "../common/pageready.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/pagestatus.h"
#include "ui/services.h"
#include "ui/subwindow.h"
#include "ui/toolkittexts.h"
#include "web/addresstext.h"
#include "web/engine.h"
#include "web/enginewebview.h"
#include "web/findbar.h"
#include "web/popupwindow.h"
#include "web/viewfeatures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

using pelmora::ui::MainWindow;
using pelmora::ui::SubWindow;
using pelmora::web::addressFromText;
using pelmora::web::addressText;
using pelmora::web::EngineWebView;
using State = EngineWebView::State;

namespace {

// Milliseconds. Each wait ends as soon as its condition holds, so the large limit costs time only
// when a test fails.
constexpr int EngineTimeout = 30000;

// The selection the search tests make, and how it reaches the server.
const QString kSelection = QStringLiteral("C# & AT&T 漢字");
// The selection as percent-encoded UTF-8: a space is %20, # is %23, & is %26, and 漢 is the three
// bytes %E6%BC%A2. Left as it is, the # would start a fragment and the search would end at "C",
// and an & would start another parameter.
const QByteArray kSearchTarget = "/search?q=C%23%20%26%20AT%26T%20%E6%BC%A2%E5%AD%97";

} // namespace

// The windows over the real engine, against pages served from 127.0.0.1.
class TestE2eEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest runs this pair around each test function and, for the data-driven ones, around each
    // row, so one row never sees the windows or stored files of another.
    void init();
    void cleanup();

    void newWindowRequest_data();
    void newWindowRequest();
    void noWindowWithoutClick();
    void refusedNewWindowOpensNothing();
    void subWindowClosedAndShownAgain_data();
    void subWindowClosedAndShownAgain();
    void aboutBlankTypedInAddressBox();
    void selectedTextSearch_data();
    void selectedTextSearch();
    void backAfterNewWindowInMainView();
    void subWindowLivesOnAfterCancelledLogOff();
    void pageCommandsInJapanese();
    void encodedFavouriteOpensAfterRestart_data();
    void encodedFavouriteOpensAfterRestart();
    void backAndForwardKeys();
    void ctrlFFindsWhereTheFocusIs();
    void statusLineFollowsPage();

private:
    // The cast holds because the views of both windows come from makeEngineView(), which builds
    // nothing but EngineWebView.
    EngineWebView *view1() const
    {
        return static_cast<EngineWebView *>(
            control<pelmora::web::WebView>(*m_mainWindow, names::mainView));
    }
    EngineWebView *view2() const
    {
        return static_cast<EngineWebView *>(
            control<pelmora::web::WebView>(*m_subWindow, names::subView));
    }
    // Visible top-level windows other than the main and sub window.
    QStringList strayWindows() const;
    void loadInMainView(const QByteArray &path, const QString &title);
    void openWindows();
    void clickInPage(QPoint point, Qt::MouseButton button = Qt::LeftButton);

    // Both windows are given this factory, so their views share the one m_engine. The lambda keeps
    // a pointer to the test object, which outlives the windows because cleanup() destroys them
    // after each test.
    pelmora::web::WebViewFactory makeEngineView()
    {
        return [this](QWidget *parent) { return new EngineWebView(m_engine, parent); };
    }

    // Declared first: it goes after every view of its profile.
    pelmora::web::Engine m_engine;
    HttpServer m_server;
    pelmora::ui::Services m_services;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<MainWindow> m_mainWindow;
    // Created with the main window as its parent and gone with it, so cleanup() only clears the
    // pointer.
    SubWindow *m_subWindow = nullptr;
};

void TestE2eEngine::initTestCase()
{
    // Sends the standard data and settings locations to test folders, so a run does not touch the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(pelmora::ui::useJapaneseToolkitTexts(), "Qt's Japanese catalogue is not installed");
    QVERIFY(m_server.isListening());
    // An empty path gives the server's root, whose title "Home" is what openWindows() waits for.
    // It has to be set before the first init(), since each main window is built with m_services.
    m_services.homePage = m_server.address(QString());
    m_server.page("/", "<html><head><title>Home</title></head><body>home</body></html>");
    // Three plain pages with distinct titles: "/a" is titled "Page A", "/b" is "Page B" and "/c"
    // is "Page C". The tests tell by the title which page arrived.
    for (const char *name : {"a", "b", "c"}) {
        const QByteArray page = QByteArray("Page ") + QByteArray(name).toUpper();
        m_server.page(QByteArray("/") + name, "<html><head><title>" + page +
                                                  "</title></head><body>" + page +
                                                  "</body></html>");
    }
    // Windows open at the user's click only: a button that opens one by
    // script, a link to a new window, and one to a file (refused).
    m_server.page("/opener", "<html><head><title>Opener</title></head><body style='margin:0'>"
                             "<button style='width:300px;height:200px' "
                             "onclick=\"window.open('/b')\">open</button></body></html>");
    // Two blocks of 300 by 200 pixels stacked without a margin: a click at (50, 50) hits the web
    // link and one at (50, 250) the file link. The tests rely on these points, so the sizes and
    // the order must stay.
    m_server.page("/links",
                  "<html><head><title>Links</title></head><body style='margin:0'>"
                  "<a id='l' href='/c' target='_blank' "
                  "style='display:block;width:300px;height:200px'>open</a>"
                  "<a href='file:///etc/passwd' target='_blank' "
                  "style='display:block;width:300px;height:200px'>file</a></body></html>");
    // window.open gives null when it is refused, and filter(Boolean) drops the nulls, so the title
    // ends in the number of windows obtained. Two are tried during the load and one 200 ms later;
    // "Done 0" therefore says that all three were refused and that the timer has already run.
    m_server.page("/autoopen", "<html><head><title>Auto</title></head><body><script>"
                               "var got = [window.open('/a'), window.open('/b')];"
                               "setTimeout(function() { got.push(window.open('/c'));"
                               "  document.title = 'Done ' + got.filter(Boolean).length; }, 200);"
                               "</script></body></html>");
    m_server.page("/select", "<html><head><title>Select</title></head><body>"
                             "<p id='t'>C# &amp; AT&amp;T 漢字</p></body></html>");
    HttpServer::Response slow;
    slow.body = "<html><head><title>Slow</title></head><body>slow</body></html>";
    // The answer is held back for three times the delay of the progress display, so the load is
    // still under way when progress is due to show. statusLineFollowsPage() depends on this.
    slow.delayMs = 3 * pelmora::ui::PageStatus::ProgressDelayMs;
    m_server.route("/slow", slow);
}

void TestE2eEngine::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    openWindows();
}

// The windows over the data folder as it stands, shown: a start of the program.
void TestE2eEngine::openWindows()
{
    // The order matters: the sub window needs the main window as its parent, and it is attached
    // before show(), so it is in place when the show sequence starts loading.
    m_mainWindow = std::make_unique<MainWindow>(pelmora::store::DataFolder(m_folder->path()),
                                                makeEngineView(), m_services);
    m_subWindow = new SubWindow(makeEngineView(), m_mainWindow.get());
    m_mainWindow->setSubWindow(m_subWindow);
    m_mainWindow->show();
    // The show sequence ends by opening the home page.
    QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), QStringLiteral("Home"), EngineTimeout);
    // Drops the home page's request, so that the log starts with what the test itself causes.
    // encodedFavouriteOpensAfterRestart() reads entry 0 and would otherwise find the home page
    // there.
    m_server.requests.clear();
}

void TestE2eEngine::cleanup()
{
    // The windows go before the folder that holds their data. Both have to be gone before the next
    // init() builds new ones.
    m_mainWindow.reset();
    m_subWindow = nullptr;
    m_folder.reset();
    // No member holds popup windows, so one left open by a test would turn up in strayWindows() of
    // the next. The loop runs over a list returned by value, so deleting widgets does not disturb
    // it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<pelmora::web::PopupWindow *>(w))
            delete w;
}

QStringList TestE2eEngine::strayWindows() const
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != m_mainWindow.get() && w != m_subWindow)
            names << QString::fromLatin1(w->metaObject()->className());
    return names;
}

// Takes the user's way through the address box and the go action, then waits for the title. The
// title must differ from the one now shown, or the wait would pass before the new page has loaded.
// A wait that fails returns from this helper only; the calling test goes on with the failure
// recorded.
void TestE2eEngine::loadInMainView(const QByteArray &path, const QString &title)
{
    control<QComboBox>(*m_mainWindow, names::addressBox)
        ->setEditText(m_server.address(QString::fromLatin1(path)));
    control<QAction>(*m_mainWindow, names::goAction)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), title, EngineTimeout);
}

// Waits for the first frame, because a click sent before the page is drawn may hit nothing. The
// event goes to the focus proxy, the inner widget through which the engine takes its input, and
// not to the view around it.
void TestE2eEngine::clickInPage(QPoint point, Qt::MouseButton button)
{
    QVERIFY(waitForFirstFrame(view1()->engineView()->page()));
    QTest::mouseClick(view1()->engineView()->focusProxy(), button, {}, point);
}

void TestE2eEngine::newWindowRequest_data()
{
    QTest::addColumn<QByteArray>("page");
    // State of the button that keeps new windows in the main view: true expects the opened page
    // there, false expects it in the sub window.
    QTest::addColumn<bool>("linkHontaiDown");
    QTest::addColumn<QByteArray>("opened");
    QTest::addColumn<QString>("title");
    QTest::newRow("window.open at a click, to the sub window")
        << QByteArray("/opener") << false << QByteArray("/b") << "Page B";
    QTest::newRow("window.open at a click, in the main view")
        << QByteArray("/opener") << true << QByteArray("/b") << "Page B";
    QTest::newRow("target=_blank, to the sub window")
        << QByteArray("/links") << false << QByteArray("/c") << "Page C";
    QTest::newRow("target=_blank, in the main view")
        << QByteArray("/links") << true << QByteArray("/c") << "Page C";
}

void TestE2eEngine::newWindowRequest()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, linkHontaiDown);
    QFETCH(QByteArray, opened);
    QFETCH(QString, title);
    const QString openedAddress = m_server.address(QString::fromLatin1(opened));
    const QString pageTitle =
        page == "/opener" ? QStringLiteral("Opener") : QStringLiteral("Links");
    control<QToolButton>(*m_mainWindow, names::newWindowsInMainButton)->setChecked(linkHontaiDown);
    const int historyBefore = control<QComboBox>(*m_mainWindow, names::addressBox)->count();

    // The user clicks the button or the link.
    control<QComboBox>(*m_mainWindow, names::addressBox)
        ->setEditText(m_server.address(QString::fromLatin1(page)));
    control<QAction>(*m_mainWindow, names::goAction)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), pageTitle, EngineTimeout);
    // Inside the 300 by 200 button of "/opener" and inside the first link of "/links", so one
    // point serves all rows.
    clickInPage(QPoint(50, 50));

    if (linkHontaiDown) {
        QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), title, EngineTimeout);
        QCOMPARE(addressText(view1()->url()), openedAddress);
        QCOMPARE(control<QComboBox>(*m_mainWindow, names::addressBox)->currentText(),
                 openedAddress);
        const int count = control<QComboBox>(*m_mainWindow, names::addressBox)->count();
        QCOMPARE(control<QComboBox>(*m_mainWindow, names::addressBox)->itemText(count - 1),
                 openedAddress);
        // Two entries were added, the page that asked and the page it opened: a history of 1
        // becomes 3. In the sub window branch only the asking page is added, hence the + 1 there.
        QCOMPARE(count, historyBefore + 2);
        QVERIFY(!m_subWindow->isVisible());
        // NeverUsed is stronger than being hidden: the request did not even pass through the sub
        // window's view.
        QCOMPARE(view2()->state(), State::NeverUsed);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(m_subWindow->isVisible(), EngineTimeout);
        // Sized like the main view, frame included.
        QCOMPARE(m_subWindow->frameGeometry().size(),
                 control<pelmora::web::WebView>(*m_mainWindow, names::mainView)->size());
        QTRY_COMPARE_WITH_TIMEOUT(control<QLineEdit>(*m_subWindow, names::subAddress)->text(),
                                  openedAddress, EngineTimeout);
        QTRY_COMPARE(m_subWindow->windowTitle(), title);
        // The main view stays on the page that asked.
        QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), pageTitle, EngineTimeout);
        QCOMPARE(addressText(view1()->url()), m_server.address(QString::fromLatin1(page)));
        QCOMPARE(control<QComboBox>(*m_mainWindow, names::addressBox)->count(), historyBefore + 1);
    }
    QCOMPARE(strayWindows(), QStringList());
}

// A page that opens windows by itself, on load and from a timer, gets none:
// the sub window stays where it was, nothing is loaded.
void TestE2eEngine::noWindowWithoutClick()
{
    loadInMainView("/autoopen", QStringLiteral("Auto"));
    QTRY_COMPARE_WITH_TIMEOUT(view1()->title(), QStringLiteral("Done 0"), EngineTimeout);
    QCoreApplication::processEvents();
    QVERIFY(!m_subWindow->isVisible());
    QCOMPARE(view2()->state(), State::NeverUsed);
    QCOMPARE(addressText(view1()->url()), m_server.address("/autoopen"));
    // The log was emptied when the windows opened, so this single entry shows that none of the
    // pages the script asked for was fetched, not even into a hidden view.
    QCOMPARE(m_server.requests, QList<QByteArray>{"/autoopen"});
    QCOMPARE(strayWindows(), QStringList());
}

// The engine's "open link in new window" on a file link of a web page reaches
// neither window; the same on a web link does, so the first was not late.
void TestE2eEngine::refusedNewWindowOpensNothing()
{
    loadInMainView("/links", QStringLiteral("Links"));
    // Records each address the sub window's line takes on, so a file address that showed only for
    // a moment, before a later page replaced it, is still found at the end.
    QStringList subAddresses;
    connect(control<QLineEdit>(*m_subWindow, names::subAddress), &QLineEdit::textChanged, this,
            [&](const QString &text) { subAddresses << text; });
    QWebEngineView *engine = view1()->engineView();
    QVERIFY(waitForFirstFrame(engine->page()));
    // The right click comes first because OpenLinkInNewWindow acts on the link of the latest
    // context menu request. The menu is awaited only as a sign that the engine has handled the
    // click; the action is then triggered directly and the menu closed.
    const auto openFromMenu = [&](QPoint point) {
        QTest::mouseClick(engine->focusProxy(), Qt::RightButton, {}, point);
        QMenu *menu = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                return menu != nullptr;
            },
            EngineTimeout));
        engine->pageAction(QWebEnginePage::OpenLinkInNewWindow)->trigger();
        menu->close();
    };
    // At y = 250 the pointer is on the file link, which is tried three ways: by the menu action, a
    // left click and a middle click.
    openFromMenu(QPoint(50, 250));
    clickInPage(QPoint(50, 250));
    clickInPage(QPoint(50, 250), Qt::MiddleButton);
    QCoreApplication::processEvents();
    QVERIFY(!m_subWindow->isVisible());
    QCOMPARE(view2()->state(), State::NeverUsed);

    openFromMenu(QPoint(50, 50));
    QTRY_VERIFY_WITH_TIMEOUT(m_subWindow->isVisible(), EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_subWindow->windowTitle(), QStringLiteral("Page C"), EngineTimeout);
    QCOMPARE(subAddresses.filter(QStringLiteral("file:")), QStringList());
    // A single history entry means that this view has loaded nothing but Page C.
    QCOMPARE(view2()->engineView()->history()->count(), 1);
    QCOMPARE(addressText(view1()->url()), m_server.address("/links"));
    QCOMPARE(strayWindows(), QStringList());
}

void TestE2eEngine::subWindowClosedAndShownAgain_data()
{
    QTest::addColumn<QString>("showWith");
    // The page the sub window must show when it is back. "/b" is sent while it is closed: the
    // search for "/c" has to override it, while the blank address has to bring it up.
    QTest::addColumn<QByteArray>("loaded");
    QTest::newRow("a search") << "search" << QByteArray("/c");
    // A blank address reopens it on the address last kept for it.
    QTest::newRow("a blank address") << "blank" << QByteArray("/b");
}

void TestE2eEngine::subWindowClosedAndShownAgain()
{
    QFETCH(QString, showWith);
    QFETCH(QByteArray, loaded);
    const QString loadedAddress = m_server.address(QString::fromLatin1(loaded));

    m_mainWindow->routeFavourite(m_server.address("/a"));
    QVERIFY(m_subWindow->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(control<QLineEdit>(*m_subWindow, names::subAddress)->text(),
                              m_server.address("/a"), EngineTimeout);
    QTRY_COMPARE(m_subWindow->windowTitle(), QStringLiteral("Page A"));
    // A place set by the test, so that finding the window there again shows its position was
    // remembered.
    const QPoint lastPosition(40, 50);
    m_subWindow->move(lastPosition);

    QVERIFY(m_subWindow->close());
    QVERIFY(!m_subWindow->isVisible());
    // Closing drops the engine's view but keeps the view object and the window, so engineView() is
    // null here and must not be used until the window is shown again.
    QCOMPARE(view2()->state(), State::Closed);
    QVERIFY(!view2()->engineView());
    // The address line and caption keep the last page meanwhile.
    QCOMPARE(control<QLineEdit>(*m_subWindow, names::subAddress)->text(), m_server.address("/a"));
    QCOMPARE(m_subWindow->windowTitle(), QStringLiteral("Page A"));

    // A page sent while closed waits for the next showing.
    view2()->load(addressFromText(m_server.address("/b")));
    QCoreApplication::processEvents();
    QVERIFY(!m_subWindow->isVisible());
    QCOMPARE(view2()->state(), State::Closed);

    if (showWith == "search")
        m_mainWindow->routeSearch(m_server.address("/c"));
    else
        m_mainWindow->subNavigateShow(QUrl());
    QVERIFY(m_subWindow->isVisible());
    QCOMPARE(m_subWindow->pos(), lastPosition);
    QTRY_COMPARE_WITH_TIMEOUT(control<QLineEdit>(*m_subWindow, names::subAddress)->text(),
                              loadedAddress, EngineTimeout);
    // Fetched only now, because the showing made a new engine view. Its history has one entry, so
    // Page A from before the closing is not in it.
    QWebEngineHistory *history = view2()->engineView()->history();
    QCOMPARE(history->count(), 1);
    QCOMPARE(history->currentItem().url().toString(), loadedAddress);
    // With the search row "/b" must never have been requested, not even briefly; with the blank
    // row that request is the expected one.
    QVERIFY(!m_server.requests.contains("/b") || loaded == "/b");
}

// Enter goes to the address and no further: the history grows only when the
// navigation completes, here on a blank page with an empty address.
void TestE2eEngine::aboutBlankTypedInAddressBox()
{
    QComboBox *box = control<QComboBox>(*m_mainWindow, names::addressBox);
    const int before = box->count();
    // Set up before Enter is pressed, so a blank page that finishes at once is not missed.
    QSignalSpy completed(view1(), &EngineWebView::loadFinished);
    box->clearEditText();
    QTest::keyClicks(box, QStringLiteral("about:blank"));
    QCOMPARE(box->currentText(), QStringLiteral("about:blank"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->count(), before);

    QTRY_VERIFY_WITH_TIMEOUT(completed.count() >= 1, EngineTimeout);
    // The address of a blank page reads as empty text, so the box empties and the history gains an
    // empty item. Its index is the old count: with 1 item before, the new one is item 1.
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(box->count(), before + 1);
    QCOMPARE(box->itemText(before), QString());
    QCOMPARE(box->findText(QStringLiteral("about:blank")), -1);
}

void TestE2eEngine::selectedTextSearch_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("linkHontaiDown");
    QTest::newRow("OK, in the main view") << true << true;
    QTest::newRow("OK, in the sub window") << true << false;
    QTest::newRow("Cancel, main view route") << false << true;
    QTest::newRow("Cancel, sub window route") << false << false;
}

void TestE2eEngine::selectedTextSearch()
{
    QFETCH(bool, ok);
    QFETCH(bool, linkHontaiDown);

    loadInMainView("/select", QStringLiteral("Select"));
    // The engine runs scripts asynchronously but in the order sent, so the second script sees the
    // selection made by the first. Its answer arrives in a callback, which is why the text is
    // awaited before the search begins.
    view1()->engineView()->page()->runJavaScript(QStringLiteral(
        "var r = document.createRange(); r.selectNodeContents(document.getElementById('t'));"
        "getSelection().removeAllRanges(); getSelection().addRange(r);"));
    QString selected;
    view1()->engineView()->page()->runJavaScript(
        QStringLiteral("getSelection().toString()"),
        [&selected](const QVariant &result) { selected = result.toString(); });
    QTRY_COMPARE_WITH_TIMEOUT(selected, kSelection, EngineTimeout);

    control<QToolButton>(*m_mainWindow, names::newWindowsInMainButton)->setChecked(linkHontaiDown);
    // A known other text, since the clipboard outlives a row: without it the selection left by the
    // row before would pass for a fresh copy.
    QApplication::clipboard()->setText(QStringLiteral("earlier"));
    // Created once "/select" has loaded, so it counts only later loads; after Cancel the count
    // must still be 0.
    QSignalSpy mainLoads(view1()->engineView()->page(), &QWebEnginePage::loadStarted);
    m_server.requests.clear();

    // The user answers once the page's copy has landed on the clipboard.
    QString caption, text, cancel;
    bool copied = false;
    // Runs while the click on the search button is being handled, so the texts are ready to
    // compare right after it. The page copies asynchronously, and qWaitFor keeps events running
    // until the text lands or the time is up. Boxes of other names are passed over.
    AnsweredBoxes boxes([&](const AnsweredBoxes::Seen &seen) {
        if (seen.name != QLatin1String("SearchConfirmation"))
            return;
        caption = seen.caption;
        text = seen.text;
        // The box as it would have been shown.
        cancel = pelmora::web::Boxes::build(seen.request)->button(QMessageBox::Cancel)->text();
        copied = QTest::qWaitFor([] { return QApplication::clipboard()->text() == kSelection; },
                                 EngineTimeout);
    });
    // Set before the click, which brings up the box and needs the answer ready.
    boxes.answer(QStringLiteral("SearchConfirmation"), ok ? QMessageBox::Ok : QMessageBox::Cancel);
    QTest::mouseClick(control<QPushButton>(*m_mainWindow, names::searchButton), Qt::LeftButton);

    QCOMPARE(caption, QStringLiteral("情報"));
    QCOMPARE(text, QStringLiteral("選択文字列をGoogle検索します"));
    // The toolkit's own texts are Japanese too, whatever the system's language.
    QCOMPARE(cancel, QStringLiteral("キャンセル"));
    QVERIFY(copied);
    QCOMPARE(QApplication::clipboard()->text(), kSelection);

    if (ok) {
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests.contains(kSearchTarget), EngineTimeout);
        if (linkHontaiDown) {
            QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), QStringLiteral("/search"),
                                      EngineTimeout);
            QVERIFY(!m_subWindow->isVisible());
        } else {
            QVERIFY(m_subWindow->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(m_subWindow->windowTitle(), QStringLiteral("/search"),
                                      EngineTimeout);
            QCOMPARE(m_mainWindow->windowTitle(), QStringLiteral("Select"));
        }
        return;
    }
    // Nothing goes out: a request from the page itself arrives, the search does not.
    QVERIFY(!m_subWindow->isVisible());
    QCOMPARE(view2()->state(), State::NeverUsed);
    view1()->engineView()->page()->runJavaScript(QStringLiteral("fetch('/ping');"));
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests.contains("/ping"), EngineTimeout);
    // "/ping" was sent after the box was answered and has arrived, so a search sent earlier would
    // probably be in the log by now.
    for (const QByteArray &target : m_server.requests)
        QVERIFY2(!target.startsWith("/search"), target.constData());
    QCOMPARE(mainLoads.count(), 0);
    QCOMPARE(addressText(view1()->url()), m_server.address("/select"));
}

// A new-window request served in the main view is a navigation of its own:
// Back returns to the page that asked.
void TestE2eEngine::backAfterNewWindowInMainView()
{
    control<QToolButton>(*m_mainWindow, names::newWindowsInMainButton)->setChecked(true);
    loadInMainView("/links", QStringLiteral("Links"));
    clickInPage(QPoint(50, 50));
    QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), QStringLiteral("Page C"), EngineTimeout);
    // Works only if the link was opened within the same view's history. Had another view taken
    // over, it would have no earlier page to return to.
    QTest::mouseClick(control<QPushButton>(*m_mainWindow, names::backButton), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), QStringLiteral("Links"), EngineTimeout);
    QCOMPARE(addressText(view1()->url()), m_server.address("/links"));
    QCOMPARE(strayWindows(), QStringList());
}

// The page's context menu speaks the program's language.
void TestE2eEngine::pageCommandsInJapanese()
{
    loadInMainView("/a", QStringLiteral("Page A"));
    QWebEngineView *view = view1()->engineView();
    // The texts are read from the page's actions themselves, so no menu has to be opened.
    QCOMPARE(view->pageAction(QWebEnginePage::Back)->text(), QStringLiteral("戻る"));
    QCOMPARE(view->pageAction(QWebEnginePage::SavePage)->text(), QStringLiteral("ページを保存"));
    QCOMPARE(view->pageAction(QWebEnginePage::OpenLinkInNewWindow)->text(),
             QStringLiteral("リンクを新しいウインドウで開く"));
}

// The session's save before a log-off that is then cancelled leaves the sub
// window's page alive: what is sent there later loads and shows.
void TestE2eEngine::subWindowLivesOnAfterCancelledLogOff()
{
    m_mainWindow->routeFavourite(m_server.address("/a"));
    QTRY_COMPARE_WITH_TIMEOUT(m_subWindow->windowTitle(), QStringLiteral("Page A"), EngineTimeout);
    // Closing the sub window leaves its view Closed, as subWindowClosedAndShownAgain() shows. The
    // save must stop short of that and leave the view Live, since the program keeps running after
    // a cancelled log-off.
    QVERIFY(m_mainWindow->saveBeforeSessionEnds());
    QCOMPARE(view2()->state(), State::Live);
    m_mainWindow->routeFavourite(m_server.address("/b"));
    QTRY_COMPARE_WITH_TIMEOUT(m_subWindow->windowTitle(), QStringLiteral("Page B"), EngineTimeout);
    QVERIFY(m_subWindow->isVisible());
    QCOMPARE(control<QLineEdit>(*m_subWindow, names::subAddress)->text(), m_server.address("/b"));
}

void TestE2eEngine::encodedFavouriteOpensAfterRestart_data()
{
    QTest::addColumn<bool>("inMainView");
    QTest::newRow("main view") << true;
    QTest::newRow("sub window") << false;
}

// A favourite whose address holds %20 is stored as the view reports it and
// requests exactly the same path and query after a restart.
void TestE2eEngine::encodedFavouriteOpensAfterRestart()
{
    QFETCH(bool, inMainView);
    // An encoded space in both the path and the query. Decoding on the way would make it a plain
    // space, and encoding twice would make it %2520; either would show in the request.
    const QByteArray target = "/b%20c?q=x%20y";
    // No page is set up for this path, so the title is the path itself, still encoded and without
    // the query.
    loadInMainView(target, QStringLiteral("/b%20c"));
    control<QToolButton>(*m_mainWindow, names::addFavouriteButton)->click();
    // The file is read after the close, by which time the list must be on disk: one address per
    // line, ended by CR and LF.
    m_mainWindow->close();
    QFile urls(m_folder->filePath(QStringLiteral("okiniiri1/okini2.txt")));
    QVERIFY(urls.open(QIODevice::ReadOnly));
    QCOMPARE(urls.readAll(), m_server.address(QString::fromLatin1(target)).toLatin1() + "\r\n");

    // The old windows go first, then new ones open over the same folder, so the favourite can only
    // have come from the disk.
    m_mainWindow.reset();
    openWindows();
    control<QToolButton>(*m_mainWindow, names::favouritesInMainButton)->setChecked(inMainView);
    auto *list = control<pelmora::ui::ListView>(*m_mainWindow, names::favouriteLists[0]);
    QCOMPARE(countOf(list), 1);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    EngineWebView *view = inMainView ? view1() : view2();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("/b%20c"), EngineTimeout);
    QCOMPARE(m_server.requests.value(0), target);
    QCOMPARE(addressText(view->url()), m_server.address(QString::fromLatin1(target)));
}

// Alt+Left and Alt+Right with the focus in the page, as in every browser.
void TestE2eEngine::backAndForwardKeys()
{
    // Two loads in a row leave Page A behind Page B in the history, so Back and Forward each have
    // a page to reach.
    loadInMainView("/a", QStringLiteral("Page A"));
    loadInMainView("/b", QStringLiteral("Page B"));
    m_mainWindow->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_mainWindow.get()));
    QWidget *page = view1()->engineView()->focusProxy();
    QVERIFY(page);
    page->setFocus();
    // The page must hold the focus, because the keys below are meant to reach the engine first, as
    // they do when the user is reading.
    QTRY_COMPARE(QApplication::focusWidget(), page);
    // Backspace goes nowhere.
    QSignalSpy completed(view1(), &EngineWebView::loadFinished);
    QTest::keyClick(page, Qt::Key_Backspace);
    // There is no event to wait for when nothing should happen, so a fixed 300 ms gives a
    // navigation the time to finish and be counted.
    QTest::qWait(300);
    QCOMPARE(completed.count(), 0);
    QCOMPARE(m_mainWindow->windowTitle(), QStringLiteral("Page B"));
    QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), QStringLiteral("Page A"), EngineTimeout);
    // The focus widget is asked for again, because the engine may put another inner widget in
    // place when it changes pages.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->windowTitle(), QStringLiteral("Page B"), EngineTimeout);
}

// Ctrl+F in the page opens the page's find; in the favourites column, find
// in the favourites. Neither takes the other's.
void TestE2eEngine::ctrlFFindsWhereTheFocusIs()
{
    loadInMainView("/a", QStringLiteral("Page A"));
    m_mainWindow->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_mainWindow.get()));
    // The two finds live apart: one belongs to the page's view, the other is a line edit of the
    // main window, looked up by its object name. The visibility of each tells which of them took
    // the key.
    auto *pageFind = pelmora::web::ViewFeatures::of(view1()->engineView())->findBar();
    auto *favouritesFind = m_mainWindow->findChild<QLineEdit *>(QStringLiteral("findFavourites"));
    QVERIFY(favouritesFind);
    QWidget *page = view1()->engineView()->focusProxy();
    page->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), page);

    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(pageFind->isVisible());
    QVERIFY(!favouritesFind->isVisible());

    control<pelmora::ui::ListView>(*m_mainWindow, names::favouriteLists[0])->setFocus();
    // The key goes to the list that has just been given the focus, as the same shortcut must now
    // choose the other find.
    QTest::keyClick(control<pelmora::ui::ListView>(*m_mainWindow, names::favouriteLists[0]),
                    Qt::Key_F, Qt::ControlModifier);
    QVERIFY(favouritesFind->isVisible());
    // The find has to take the focus as well, or text typed next would still go to the list.
    QCOMPARE(QApplication::focusWidget(), favouritesFind);
    QVERIFY(pageFind->isVisible()); // as the page's find was left
}

// While a slow page loads the status bar shows how far; over a link, its
// address; once loaded, nothing.
void TestE2eEngine::statusLineFollowsPage()
{
    QStatusBar *bar = control<QStatusBar>(*m_mainWindow, names::statusBar);
    // Collects each message as it comes, because the progress text may be gone again by the time
    // loadInMainView() returns.
    QStringList said;
    connect(bar, &QStatusBar::messageChanged, this, [&](const QString &text) { said << text; });
    // Shown at some time during the load, whenever the engine reports progress.
    struct ShowWatch : QObject
    {
        // Turns true at the first Show event and stays so, even after the progress bar is hidden
        // again; asking isVisible() after the load would be too late.
        bool shown = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            shown = shown || event->type() == QEvent::Show;
            // Returning false lets the event go on to the progress bar; true would swallow it.
            return false;
        }
    } progress;
    control<QProgressBar>(*m_mainWindow, names::loadProgress)->installEventFilter(&progress);
    loadInMainView("/slow", QStringLiteral("Slow"));
    QVERIFY2(std::any_of(said.cbegin(), said.cend(),
                         [](const QString &s) { return s.startsWith("読み込み中"); }),
             qPrintable(said.join('|')));
    QVERIFY(progress.shown);
    control<QProgressBar>(*m_mainWindow, names::loadProgress)->removeEventFilter(&progress);
    QTRY_VERIFY(bar->currentMessage().isEmpty());
    QVERIFY(control<QProgressBar>(*m_mainWindow, names::loadProgress)->isHidden());

    loadInMainView("/links", QStringLiteral("Links"));
    // The link fills the page's top-left corner.
    QWidget *page = view1()->engineView()->focusProxy();
    QVERIFY(page);
    // Each retry moves the mouse again and then compares, since one move sent before the page is
    // ready would be lost. The outer parentheses make the comma expression a single macro
    // argument.
    QTRY_VERIFY_WITH_TIMEOUT(
        (QTest::mouseMove(page, QPoint(50, 50)), bar->currentMessage() == m_server.address("/c")),
        EngineTimeout);
    // Near the bottom-right corner, clear of the links as long as the page is wider than 300 or
    // taller than 400 pixels by more than those 5.
    QTest::mouseMove(page, QPoint(page->width() - 5, page->height() - 5));
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentMessage().isEmpty(), EngineTimeout);
}

QTEST_MAIN(TestE2eEngine)
#include "tst_e2e_engine.moc"
