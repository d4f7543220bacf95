/*
 * Checks a web view of the real engine from its creation to its closing: loading, addresses,
 * history, popups, clipboard and profile. A typical test makes a view, puts a spy on loadFinished,
 * loads an address, waits until the spy has counted enough completions, and then compares the
 * view's url, title and state or the server's request log. The engine, its profile folder and the
 * HTTP server are shared by the whole run, while views last for one test or less. Tests that look
 * at requests therefore clear the log first, and the one on heap trims compares against a count
 * taken beforehand.
 */
#include "../common/httpserver.h"
#include "../common/pageready.h"
#include "web/addresstext.h"
#include "web/engine.h"
#include "web/enginewebview.h"
#include "web/popupwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

using pelmora::web::addressFromText;
using pelmora::web::addressText;
using pelmora::web::EngineWebView;
using pelmora::web::NewWindowRequest;
using State = EngineWebView::State;

// The count runs over the whole life of the spy, so the second load of a view is awaited with 2,
// not 1. On a timeout the macro returns from the function it stands in, so it belongs directly in
// a test function, not in a helper that returns a value.
#define WAIT_COMPLETED(spy, n) QTRY_VERIFY_WITH_TIMEOUT((spy).count() >= (n), 30000)

// The real engine against pages served from 127.0.0.1.
class TestEngineWebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keptAddressLoadsOnceReady_data();
    void keptAddressLoadsOnceReady();
    void aboutBlankGivesEmptyAddress_data();
    void aboutBlankGivesEmptyAddress();
    void locationRule_data();
    void locationRule();
    void closeReleasesViewAndKeepsAddress();
    void closedViewCreatesNothingUntilAsked();
    void createWebViewIsAsynchronousAndIdempotent();
    void failedNavigationStillCompletes();
    void heapTrimmedOnceNavigationSettles_data();
    void heapTrimmedOnceNavigationSettles();
    void refusedTextIsDropped();
    void userMayNotOpen_data();
    void userMayNotOpen();
    void addressesRoundTrip_data();
    void addressesRoundTrip();
    void backAndForwardStepThroughHistory();
    void withoutViewEverythingIsEmptyAndHarmless();
    void newWindowRequest_data();
    void newWindowRequest();
    void copySelectionReachesClipboard();
    void pagesCannotTouchClipboard();
    void profileIsPersistent();

private:
    std::unique_ptr<EngineWebView> makeView();

    // Declared first: they go after every view of the profile.
    QTemporaryDir m_profileFolder;
    // The folder has to stand above the engine: its path is read here to build the engine, and
    // members are destroyed in reverse order, so the folder is removed only after the engine has
    // let go of it.
    pelmora::web::Engine m_engine{m_profileFolder.path()};
    HttpServer m_server;
};

void TestEngineWebView::initTestCase()
{
    // From here on QStandardPaths gives out test locations, which keeps what is looked up through
    // it away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // A failure in initTestCase makes QTest skip the test functions, so a server that got no port
    // is reported once here and not as a row of timeouts.
    QVERIFY(m_server.isListening());
    m_server.page("/a", "<html><head><title>Page A</title></head><body>a</body></html>");
    m_server.page("/b", "<html><head><title>Page B</title></head><body>b</body></html>");
    // Pages open windows at the user's click only.
    m_server.page("/opener", "<html><head><title>Opener</title></head><body style='margin:0'>"
                             "<button style='width:300px;height:200px' "
                             "onclick=\"window.open('/b')\">open</button></body></html>");
    // Tries every way a page has to write and read the clipboard, unasked, on
    // load; the title tells what reading gave.
    m_server.page(
        "/grab",
        "<html><head><title>Grab</title></head><body><p id='t'>planted by page</p>"
        "<textarea id='x'>planted by page</textarea><script>"
        "var r = document.createRange(); r.selectNodeContents(document.getElementById('t'));"
        "getSelection().removeAllRanges(); getSelection().addRange(r);"
        "document.execCommand('copy');"
        "document.getElementById('x').select(); document.execCommand('copy');"
        "document.addEventListener('copy', function(e) {"
        "  e.clipboardData.setData('text/plain', 'planted by page'); e.preventDefault();"
        "});"
        "document.execCommand('copy');"
        "var done = function(what) { document.title = 'Read: ' + what; };"
        "if (navigator.clipboard) {"
        "  navigator.clipboard.writeText('planted by page').catch(function() {});"
        "  navigator.clipboard.readText().then(done, function() { done('refused'); });"
        "} else { done('no api'); }"
        "var pasted = document.execCommand('paste');"
        "</script></body></html>");
    // The &amp; of the markup is shown as a plain &, so selecting this paragraph gives "Hello
    // selection & #1", the text copySelectionReachesClipboard expects.
    m_server.page("/select", "<html><head><title>Select</title></head><body>"
                             "<p id='t'>Hello selection &amp; #1</p></body></html>");
}

// QTest runs this after each data row, also after a failed one. A popup is a window of its own
// that does not go with the test's view, and one left open would be counted by the next row of
// newWindowRequest. topLevelWidgets() returns a list of its own, so deleting inside the loop does
// not disturb the iteration.
void TestEngineWebView::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<pelmora::web::PopupWindow *>(w))
            delete w;
}

// The caller owns the view and has to drop it before the engine goes. It is shown at a fixed size
// so that pages are laid out and drawn, which the simulated click in newWindowRequest depends on.
std::unique_ptr<EngineWebView> TestEngineWebView::makeView()
{
    auto view = std::make_unique<EngineWebView>(m_engine);
    view->resize(640, 480);
    view->show();
    return view;
}

// A text that starts with '/' is a path on the test server and gets its address put in front;
// other texts reach addressFromText as they stand.
void TestEngineWebView::keptAddressLoadsOnceReady_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("one address") << QStringList{"/a"} << "/a";
    QTest::newRow("a later address replaces it") << QStringList{"/a", "/b"} << "/b";
    QTest::newRow("a blank text keeps the earlier one") << QStringList{"/a", "   "} << "/a";
    QTest::newRow("an empty text keeps the earlier one") << QStringList{"/a", ""} << "/a";
    QTest::newRow("a text that is no address keeps the earlier one")
        << QStringList{"/a", "not an address"} << "/a";
}

void TestEngineWebView::keptAddressLoadsOnceReady()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, loaded);
    // Other tests ask the same server for /a and /b, so their requests must not be in the log when
    // it is counted below.
    m_server.requests.clear();
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    for (const QString &text : texts)
        view->load(addressFromText(text.startsWith('/') ? m_server.address(text) : text));
    // The loop above never went back to the event loop, so the page is still being created and
    // each load could only replace or keep the stored address. Were the view already live, the
    // rows would test ordinary loads instead.
    QCOMPARE(view->state(), State::Creating);
    WAIT_COMPLETED(completed, 1);
    QCOMPARE(addressText(view->url()), m_server.address(loaded));
    QCOMPARE(view->title(), loaded == "/a" ? QString("Page A") : QString("Page B"));
    // Only the kept address was ever requested.
    QCOMPARE(m_server.requests.count("/a") + m_server.requests.count("/b"), 1);
}

void TestEngineWebView::aboutBlankGivesEmptyAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("lower case") << "about:blank";
}

void TestEngineWebView::aboutBlankGivesEmptyAddress()
{
    QFETCH(QString, address);
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    // A real page comes first so that url() has something to lose; on a fresh view it is empty
    // anyway and the check at the end would prove nothing.
    view->load(addressFromText(m_server.address("/a")));
    WAIT_COMPLETED(completed, 1);
    view->load(addressFromText(address));
    WAIT_COMPLETED(completed, 2);
    QCOMPARE(view->url(), QUrl());
}

void TestEngineWebView::locationRule_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("location");
    QTest::newRow("about:blank") << "about:blank"
                                 << "";
    // QUrl lowers the scheme but not the path, so this arrives as "about:Blank" and the comparison
    // has to ignore case by itself.
    QTest::newRow("any letter case") << "ABOUT:Blank"
                                     << "";
    QTest::newRow("a page") << "http://127.0.0.1:8/a?q=1"
                            << "http://127.0.0.1:8/a?q=1";
    // Decoding would turn %20 into a space and %E6%97%A5 into a Japanese character; the stored
    // text has to keep the escapes.
    QTest::newRow("encoded, never the display form") << "http://127.0.0.1:8/b%20c?q=%E6%97%A5"
                                                     << "http://127.0.0.1:8/b%20c?q=%E6%97%A5";
    // Only the bare about:blank counts as no address. With a fragment it is kept as written.
    QTest::newRow("about:blank with more") << "about:blank#x"
                                           << "about:blank#x";
}

void TestEngineWebView::locationRule()
{
    QFETCH(QString, url);
    QFETCH(QString, location);
    QCOMPARE(addressText(QUrl(url)), location);
}

void TestEngineWebView::closeReleasesViewAndKeepsAddress()
{
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->load(addressFromText(m_server.address("/a")));
    WAIT_COMPLETED(completed, 1);
    // Closing drops the engine's view but not the EngineWebView around it, so url and title turn
    // empty while the address last given to load survives for the next createPage.
    view->closePage();
    QCOMPARE(view->state(), State::Closed);
    QVERIFY(!view->engineView());
    QCOMPARE(view->url(), QUrl());
    QCOMPARE(view->title(), QString());
    // A new view loads the address kept from before the first one was ready.
    view->createPage();
    // The spy watches the outer view, which outlives the closing, so its count goes on from 1 to
    // 2.
    WAIT_COMPLETED(completed, 2);
    QCOMPARE(addressText(view->url()), m_server.address("/a"));
    // History is not carried over from the closed page: the reload is the single entry.
    QCOMPARE(view->engineView()->history()->count(), 1);
}

void TestEngineWebView::closedViewCreatesNothingUntilAsked()
{
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->load(addressFromText(m_server.address("/a")));
    WAIT_COMPLETED(completed, 1);
    view->closePage();
    // On a closed view load only stores the address, unlike on a view never used, where it starts
    // creation. Handling the pending events next gives a creation queued by mistake the chance to
    // show in the state.
    view->load(addressFromText(m_server.address("/b")));
    QCoreApplication::processEvents();
    QCOMPARE(view->state(), State::Closed);
    QCOMPARE(addressText(view->keptAddress()), m_server.address("/b"));
    view->createPage();
    WAIT_COMPLETED(completed, 2);
    QCOMPARE(addressText(view->url()), m_server.address("/b"));
    // The new view's history holds only what it loaded itself.
    QCOMPARE(view->engineView()->history()->count(), 1);
    QVERIFY(!view->engineView()->history()->canGoBack());
}

// createPage returns before there is a page: the state is Creating and engineView() is null until
// the event loop has run. It is called again once while creating and once while live, and neither
// call may make a second page.
void TestEngineWebView::createWebViewIsAsynchronousAndIdempotent()
{
    auto view = makeView();
    view->createPage();
    QCOMPARE(view->state(), State::Creating);
    QVERIFY(!view->engineView());
    view->createPage();
    QTRY_COMPARE(view->state(), State::Live);
    QWebEngineView *first = view->engineView();
    view->createPage();
    // A replacement could be queued rather than made at once, so events are handled before the
    // pointers are compared.
    QCoreApplication::processEvents();
    QCOMPARE(view->engineView(), first);
}

void TestEngineWebView::failedNavigationStillCompletes()
{
    // Listening on port 0 lets the system pick a free port. Once it is closed, a connection to
    // that port is refused at once, so the load fails without any outside host.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->load(addressFromText(QStringLiteral("http://127.0.0.1:%1/gone").arg(port)));
    WAIT_COMPLETED(completed, 1);
    QCOMPARE(completed.first().at(0).toBool(), false);
}

void TestEngineWebView::heapTrimmedOnceNavigationSettles_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::newRow("page shown") << true;
    QTest::newRow("page failed") << false;
}

// What a navigation left freed goes back to the system once it has settled,
// whether the page came or not.
void TestEngineWebView::heapTrimmedOnceNavigationSettles()
{
    QFETCH(bool, reachable);
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString gone = QStringLiteral("http://127.0.0.1:%1/gone").arg(closed.serverPort());
    closed.close();
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    // The engine is shared, so earlier tests may have caused trims already; only the difference
    // from this number counts.
    const int trims = m_engine.heapTrim().trims();
    view->load(addressFromText(reachable ? m_server.address("/a") : gone));
    WAIT_COMPLETED(completed, 1);
    QCOMPARE(completed.first().at(0).toBool(), reachable);
    // The trim is put off rather than run within loadFinished, so it must be pending here and be
    // counted a little later.
    QVERIFY(m_engine.heapTrim().isPending());
    QTRY_COMPARE_WITH_TIMEOUT(m_engine.heapTrim().trims(), trims + 1, 15000);
}

void TestEngineWebView::refusedTextIsDropped()
{
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->load(addressFromText(m_server.address("/a")));
    WAIT_COMPLETED(completed, 1);
    // Neither of the next two texts is taken as an address; the second lacks a scheme. Neither may
    // produce a completion, so after /b the count is exactly 2: one for /a and one for /b.
    view->load(addressFromText(QStringLiteral("not an address")));
    view->load(addressFromText(QStringLiteral("127.0.0.1/b")));
    view->load(addressFromText(m_server.address("/b")));
    WAIT_COMPLETED(completed, 2);
    QCOMPARE(addressText(view->url()), m_server.address("/b"));
    QCOMPARE(completed.count(), 2);
}

// What the user may not open (mayOpen with no initiator), typed or stored,
// the view does not load: the page shown stays as it was.
void TestEngineWebView::userMayNotOpen_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("data") << "data:text/html,<title>data</title>";
    // A script address would change the title without any load finishing, which is why the test
    // compares the title besides the count and the address.
    QTest::newRow("javascript") << "javascript:document.title='script'";
    // The server's port is known only at run time, so the test puts the address of /a in place of
    // %1.
    QTest::newRow("view-source") << "view-source:%1";
    QTest::newRow("internal page") << "chrome://version";
}

void TestEngineWebView::userMayNotOpen()
{
    QFETCH(QString, address);
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->load(addressFromText(m_server.address("/a")));
    WAIT_COMPLETED(completed, 1);
    // The other rows have no %1, and QString::arg warns when it finds no place to fill.
    if (address.contains(QLatin1String("%1")))
        address = address.arg(m_server.address("/a"));
    view->load(addressFromText(address));
    QTest::qWait(1000); // a page loaded from memory would have come by now
    QCOMPARE(completed.count(), 1);
    QCOMPARE(addressText(view->url()), m_server.address("/a"));
    QCOMPARE(view->title(), QStringLiteral("Page A"));
}

// What is given to a view is requested as the engine takes a typed address,
// and what the view reports loads the same request again: stored lists keep
// working whatever the address holds.
void TestEngineWebView::addressesRoundTrip_data()
{
    // The first column is given to load, the second is the path as the server receives it, and the
    // third is what url() reports afterwards. The first and third get the server's address put in
    // front.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QString>("reported");
    QTest::newRow("encoded space in path and query")
        << "/b%20c?q=x%20y" << QByteArray("/b%20c?q=x%20y") << "/b%20c?q=x%20y";
    QTest::newRow("space typed") << "/a b" << QByteArray("/a%20b") << "/a%20b";
    QTest::newRow("list written with spaces")
        << "/b c?q=x y" << QByteArray("/b%20c?q=x%20y") << "/b%20c?q=x%20y";
    QTest::newRow("encoded Japanese path")
        << "/wiki/%E6%97%A5%E6%9C%AC" << QByteArray("/wiki/%E6%97%A5%E6%9C%AC")
        << "/wiki/%E6%97%A5%E6%9C%AC";
    QTest::newRow("Japanese path typed")
        << "/wiki/日本" << QByteArray("/wiki/%E6%97%A5%E6%9C%AC") << "/wiki/%E6%97%A5%E6%9C%AC";
    // A fragment stays in the browser and is not sent, so the server sees /b while the view still
    // reports the whole address.
    QTest::newRow("encoded fragment") << "/b#fr%20ag" << QByteArray("/b") << "/b#fr%20ag";
    // These escapes must not be decoded: %2F would become a separator and split one path segment
    // in two, and a%26b%3Dc would become a&b=c, a second parameter.
    QTest::newRow("encoded reserved characters")
        << "/p%2Fq?k=a%26b%3Dc" << QByteArray("/p%2Fq?k=a%26b%3Dc") << "/p%2Fq?k=a%26b%3Dc";
}

void TestEngineWebView::addressesRoundTrip()
{
    QFETCH(QString, given);
    QFETCH(QByteArray, requested);
    QFETCH(QString, reported);
    QString location;
    // The reported address is stored as it is and opened later, in a view of its own.
    for (const QString &address : {m_server.address(given), QString()}) {
        // The first pass loads the given address. The empty string of the second pass stands for
        // the location reported by the first, and a fresh view makes sure that nothing but that
        // text is carried over.
        auto view = makeView();
        QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
        m_server.requests.clear();
        view->load(addressFromText(address.isEmpty() ? location : address));
        WAIT_COMPLETED(completed, 1);
        // The page is the first thing asked for, so later requests such as one for an icon do not
        // matter. With an empty log value(0) gives an empty text, and the comparison fails instead
        // of reading out of range.
        QCOMPARE(m_server.requests.value(0), requested);
        location = addressText(view->url());
        QCOMPARE(location, m_server.address(reported));
    }
}

void TestEngineWebView::backAndForwardStepThroughHistory()
{
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->back(); // nothing to step to: harmless
    view->load(addressFromText(m_server.address("/a")));
    WAIT_COMPLETED(completed, 1);
    view->forward(); // nothing ahead
    view->load(addressFromText(m_server.address("/b")));
    WAIT_COMPLETED(completed, 2);
    // Steps through history report loadFinished as loads do, so the spy counts 1 for /a, 2 for /b,
    // 3 for going back and 4 for going forward.
    view->back();
    WAIT_COMPLETED(completed, 3);
    QCOMPARE(addressText(view->url()), m_server.address("/a"));
    view->forward();
    WAIT_COMPLETED(completed, 4);
    QCOMPARE(addressText(view->url()), m_server.address("/b"));
}

void TestEngineWebView::withoutViewEverythingIsEmptyAndHarmless()
{
    // Made directly and not through makeView, so the view is never shown. Closing it before any
    // use leaves it at NeverUsed and does not turn it to Closed.
    EngineWebView view(m_engine);
    view.back();
    view.forward();
    view.closePage();
    QCOMPARE(view.state(), State::NeverUsed);
    QCOMPARE(view.url(), QUrl());
    QCOMPARE(view.title(), QString());
    // A blank text gives no address to keep, yet the call still counts as the first load and moves
    // the state on.
    view.load(addressFromText(QStringLiteral("  ")));
    QCOMPARE(view.keptAddress(), QUrl());
    QCOMPARE(view.state(), State::Creating); // the first load starts creation
}

void TestEngineWebView::newWindowRequest_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("served in the same view") << "same";
    QTest::newRow("marked handled") << "handled";
    QTest::newRow("unanswered") << "none";
}

void TestEngineWebView::newWindowRequest()
{
    QFETCH(QString, answer);
    auto view = makeView();
    QString requested;
    // The request comes by reference and is answered while the signal is being handled: what the
    // slot sets on it decides where the window goes. Doing nothing with it is the third answer.
    connect(view.get(), &EngineWebView::newWindowRequested, this, [&](NewWindowRequest &args) {
        requested = addressText(args.requestedUrl());
        if (answer == "same")
            args.openIn(view.get());
        else if (answer == "handled")
            args.setHandled(true);
    });
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->load(addressFromText(m_server.address("/opener")));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Opener"), 30000);
    // The click goes to a place on the page, so the button has to be drawn before it is sent.
    QVERIFY(waitForFirstFrame(view->engineView()->page()));
    // QWebEngineView takes its input through its focus proxy, so a click sent to the view itself
    // would not reach the page. The button is 300 by 200 and starts at the corner because the body
    // has no margin, so (50, 50) lies within it.
    QTest::mouseClick(view->engineView()->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
    QTRY_COMPARE_WITH_TIMEOUT(requested, m_server.address("/b"), 30000);
    const auto popups = [] {
        int n = 0;
        // The condition adds 1 for each popup on screen and 0 for any other window; hidden popups
        // are left out.
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<pelmora::web::PopupWindow *>(w) && w->isVisible();
        return n;
    };
    if (answer == "same") {
        QTRY_COMPARE_WITH_TIMEOUT(addressText(view->url()), m_server.address("/b"), 30000);
        QCOMPARE(popups(), 0);
    } else if (answer == "handled") {
        WAIT_COMPLETED(completed, 1);
        QCOMPARE(addressText(view->url()), m_server.address("/opener"));
        QCOMPARE(popups(), 0);
    } else {
        // Without an answer the address opens in a popup of its own, and the opener's page stays
        // where it was. cleanup() deletes the popup.
        QTRY_COMPARE_WITH_TIMEOUT(popups(), 1, 30000);
        QCOMPARE(addressText(view->url()), m_server.address("/opener"));
    }
}

void TestEngineWebView::copySelectionReachesClipboard()
{
    auto view = makeView();
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->load(addressFromText(m_server.address("/select")));
    WAIT_COMPLETED(completed, 1);
    // Emptied first, so that text left by anything earlier is not mistaken for a copy.
    QApplication::clipboard()->setText(QString());
    view->copySelection(); // nothing selected: the clipboard stays as it is
    QCOMPARE(QApplication::clipboard()->text(), QString());
    view->engineView()->page()->runJavaScript(QStringLiteral(
        "var r = document.createRange(); r.selectNodeContents(document.getElementById('t'));"
        "getSelection().removeAllRanges(); getSelection().addRange(r);"));
    // The page tells the program of its selection a moment later.
    QTRY_VERIFY_WITH_TIMEOUT((view->copySelection(),
                              QApplication::clipboard()->text() == QString("Hello selection & #1")),
                             30000);
}

// No page writes the clipboard without the user, nor reads it: the memo list
// is built from the clipboard.
void TestEngineWebView::pagesCannotTouchClipboard()
{
    auto view = makeView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Set before the load, because the page's script runs as it loads. The text differs from
    // "planted by page", so a write by the page and a read by it can both be told.
    QApplication::clipboard()->setText(QStringLiteral("the user's own"));
    QSignalSpy completed(view.get(), &EngineWebView::loadFinished);
    view->load(addressFromText(m_server.address("/grab")));
    WAIT_COMPLETED(completed, 1);
    // The title changes when the page's attempt to read is settled, which may be after
    // loadFinished. A refusal and a missing clipboard interface both end in a "Read: " title, so
    // the wait ends either way.
    QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(QLatin1String("Read: ")), 30000);
    QVERIFY2(!view->title().contains(QLatin1String("the user's own")), qPrintable(view->title()));
    QTest::qWait(500); // an asynchronous write would have landed by now
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("the user's own"));
}

// Cookies and storage survive a restart, in the folder the engine was given.
void TestEngineWebView::profileIsPersistent()
{
    QWebEngineProfile *profile = m_engine.profile();
    // An off-the-record profile lives in memory only and would lose its cookies on exit.
    QVERIFY(!profile->isOffTheRecord());
    QCOMPARE(profile, m_engine.profile());
    // Compared as QDir and not as text, so that a different spelling of the same folder, such as a
    // trailing slash, does not fail the test.
    QCOMPARE(QDir(profile->persistentStoragePath()), QDir(m_profileFolder.path()));
    QCOMPARE(QDir(profile->cachePath()), QDir(m_profileFolder.filePath(QStringLiteral("cache"))));
    auto view = makeView();
    view->createPage();
    QTRY_COMPARE(view->state(), State::Live);
    // A page made on another profile would keep its cookies elsewhere, however well this one is
    // set up.
    QCOMPARE(view->engineView()->page()->profile(), profile);
}

// The macro creates the QApplication before the test object, which the engine held as a member
// needs.
QTEST_MAIN(TestEngineWebView)
#include "tst_enginewebview.moc"
