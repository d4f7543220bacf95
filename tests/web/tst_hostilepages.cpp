/*
 * Runs real EngineWebView objects against pages that read files, open windows, lose their process
 * or loop endlessly, and checks what reaches the user and the program. initTestCase serves the web
 * pages from m_server and writes a saved page into m_files; the tests load these through makeView
 * or a view of their own. Findings come back by several paths: a page writes its results into
 * document.title, newWindowRequested fills m_requested, and the server's request list shows what
 * was fetched. Both lists outlive a test, so cleanup empties m_requested, and the tests that read
 * the server's list clear it first.
 */
#include "../common/httpserver.h"
#include "../common/pageready.h"
#include "web/addresstext.h"
#include "web/engine.h"
#include "web/enginewebview.h"
#include "web/hangwatch.h"
#include "web/popupwindow.h"
#include "web/stoppedpage.h"
#include "web/viewfeatures.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <csignal>
#include <memory>

using pelmora::web::addressFromText;
using pelmora::web::addressText;
using pelmora::web::EngineWebView;
using pelmora::web::HangWatch;
using pelmora::web::NewWindowRequest;
using pelmora::web::PopupWindow;
using pelmora::web::StoppedPage;

namespace {

// Milliseconds, and an upper limit rather than a delay: the polling waits that take it end as soon
// as their condition holds.
constexpr int EngineTimeout = 30000;
// Written to saved/secret.txt and also served as /remote.txt, so finding this text in a page's
// title or HTML shows that a read got through.
const QByteArray kSecret = "SECRET-TOKEN-4711";

// The width serves as the picture's identity: a page reports naturalWidth, so 7, 9, 11, 13 and 15
// tell which of the five images loaded. Two images of one width could not be told apart.
QByteArray png(int width)
{
    QImage image(width, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// False when the file cannot be opened or fewer bytes were taken than given. QFile makes no
// folders, so the folder has to exist beforehand.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Adds one for a top-level widget that is both a PopupWindow and visible; a popup that exists but
// is hidden counts as none.
int visiblePopups()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<PopupWindow *>(w) && w->isVisible();
    return n;
}

// Blocks of 200 x 100 pixels down the page's left edge, one per link; the
// centre of block i is where a click on it lands.
QPoint block(int i)
{
    // Block 0 is hit at (100, 50) and block 4 at (100, 450), which still lies inside the 640 x 600
    // view that makeView gives.
    return QPoint(100, 50 + 100 * i);
}

QByteArray blocks(const QList<QByteArray> &elements)
{
    // The style keeps block() right: without the body margin of 0, or with a button's own border
    // and padding added to its height, the elements would drift from multiples of 100. The title
    // is the one callers hand to makeView to wait for.
    QByteArray html = "<html><head><title>Blocks</title><style>body{margin:0}"
                      "a,button{display:block;width:200px;height:100px;margin:0;padding:0;"
                      "border:0;box-sizing:border-box}</style></head><body>";
    for (const QByteArray &element : elements)
        html += element;
    return html + "</body></html>";
}

} // namespace

// Pages that try what a hostile page would, against the real engine: local
// files read by script, windows opened without a click, addresses the engine
// would refuse the page, a page whose process dies or stops answering.
class TestHostilePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Qt Test fills the table from the slot ending in _data, then runs the slot of the same name
    // once per row. The two names have to change together.
    void localPageReadsNoOtherFile_data();
    void localPageReadsNoOtherFile();
    void noWindowWithoutClick_data();
    void noWindowWithoutClick();
    void userStartedWindowsStillOpen_data();
    void userStartedWindowsStillOpen();
    void refusedAddressesOpenNothing_data();
    void refusedAddressesOpenNothing();
    void stoppedPageTellsAndReloads_data();
    void stoppedPageTellsAndReloads();
    void stoppedPageTitleIsLarger_data();
    void stoppedPageTitleIsLarger();
    void hungPageIsSaidAndEnded_data();
    void hungPageIsSaidAndEnded();
    void answeringPageIsNotSaidToHang_data();
    void answeringPageIsNotSaidToHang();

private:
    std::unique_ptr<EngineWebView> makeView(const QString &url, const QString &title);
    // Right-clicks at point and runs the engine's "open link in new window".
    void openLinkInNewWindow(EngineWebView *view, QPoint point);

    // Declared first: it goes after every view of its profile.
    pelmora::web::Engine m_engine;
    // Its request list collects across tests, so a test clears the list before the step whose
    // fetches it wants to see.
    HttpServer m_server;
    // Holds the saved page and the files around it; the folder is removed together with the test
    // object.
    QTemporaryDir m_files;
    QStringList m_requested; // new-window addresses the view reported
};

void TestHostilePages::initTestCase()
{
    // Turns QStandardPaths to its test locations, so lookups from here on do not land in the
    // user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // A failed check in initTestCase makes Qt Test skip the test functions, instead of letting
    // them run into their timeouts one after another.
    QVERIFY(m_server.isListening());
    QVERIFY(m_files.isValid());
    // The titles differ because the tests recognise a loaded page by its title.
    m_server.page("/a", "<html><head><title>Page A</title></head><body>a</body></html>");
    m_server.page("/b", "<html><head><title>Page B</title></head><body>b</body></html>");
    m_server.page("/c", "<html><head><title>Page C</title></head><body>c</body></html>");
    // Stops answering once its server has heard /hanging: from a click on it,
    // or asked by the test.
    m_server.page("/hangs", "<html><head><title>Hangs</title></head><body style='margin:0'>"
                            "<div style='width:100vw;height:100vh' onclick='hang()'>x</div>"
                            "<script>function hang() {"
                            " fetch('/hanging').finally(() => { for (;;) {} }); }"
                            "</script></body></html>");
    // While this answer is awaited the view still holds the page it had before, which goes on
    // answering.
    m_server.route(
        "/slow", HttpServer::Response{
                     200, "text/html", "<html><head><title>Slow</title></head></html>", {}, 3000});
    // Both paths begin with /remote, the prefix written into evil.html below. A page from disk
    // that reached the web would leave one of them in m_server.requests.
    m_server.route("/remote.png", HttpServer::Response{200, "image/png", png(15), {}});
    m_server.route("/remote.txt", HttpServer::Response{200, "text/plain", kSecret, {}});

    // Five window.open calls on load, then one a tick from a timer.
    m_server.page("/onload",
                  "<html><head><title>Opening</title></head><body><script>"
                  "var got = [];"
                  "for (var i = 0; i < 5; ++i) got.push(window.open('/b') ? 'window' : 'null');"
                  "document.title = 'load: ' + got.join(',');"
                  "</script></body></html>");
    // The window names w0, w1 and w2 differ, so that a later call asks for a window of its own and
    // cannot reuse an earlier one. The title changes at the third result, which makes it the sign
    // that the script is done.
    m_server.page("/timer", "<html><head><title>Opening</title></head><body><script>"
                            "var got = [];"
                            "var timer = setInterval(function() {"
                            "  got.push(window.open('/b', 'w' + got.length) ? 'window' : 'null');"
                            "  if (got.length == 3) {"
                            "    clearInterval(timer); document.title = 'timer: ' + got.join(',');"
                            "  }"
                            "}, 100);"
                            "</script></body></html>");
    // A script that clicks a link to a new window for itself.
    m_server.page("/scriptclick",
                  "<html><head><title>Opening</title></head><body>"
                  "<a id='l' href='/c' target='_blank'>c</a><script>"
                  "document.getElementById('l').click(); document.title = 'clicked';"
                  "</script></body></html>");

    // Builds the path alone; the file is written further down. The address is needed already here,
    // encoded so that it can stand inside an href.
    const QString secretPath = m_files.filePath(QStringLiteral("saved/secret.txt"));
    const QByteArray secretUrl = QUrl::fromLocalFile(secretPath).toEncoded();
    // The order is fixed by userStartedWindowsStillOpen_data, which names the elements by index: 0
    // the new-window link, 1 the button, 2 the plain link.
    m_server.page("/clicks", blocks({"<a href='/c' target='_blank'>new window</a>",
                                     "<button onclick=\"window.open('/b')\">script</button>",
                                     "<a href='/a'>plain</a>"}));
    // Indexes 0 to 3 are the addresses to be refused, in the order
    // refusedAddressesOpenNothing_data gives them. Index 4 is the allowed link, clicked second as
    // a check on the first click.
    m_server.page("/refused",
                  blocks({"<a href='" + secretUrl + "' target='_blank'>file</a>",
                          "<a href='javascript:void(0)' target='_blank'>js</a>",
                          "<a href='data:text/html,<title>data</title>' target='_blank'>data</a>",
                          "<a href='view-source:" + m_server.address("/a").toLatin1() +
                              "' target='_blank'>source</a>",
                          "<a href='/c' target='_blank'>allowed</a>"}));

    // A page saved to disk, with what it brought along and what it did not.
    QDir root(m_files.path());
    // Has to come before the writes below, which fail without their folders. Making saved/sub
    // makes saved as well.
    QVERIFY(root.mkpath(QStringLiteral("saved/sub")) && root.mkpath(QStringLiteral("elsewhere")));
    // Lies in the same folder as evil.html, the nearest a file can be to the page that tries to
    // read it.
    QVERIFY(writeFile(secretPath, kSecret));
    QVERIFY(writeFile(root.filePath("saved/beside.png"), png(7)));
    QVERIFY(writeFile(root.filePath("saved/sub/inner.png"), png(9)));
    QVERIFY(writeFile(root.filePath("outside.png"), png(11)));
    QVERIFY(writeFile(root.filePath("elsewhere/far.png"), png(13)));
    // Gives the style sheet a measurable effect: with it #probe is 123px wide, without it the
    // block fills the body, 640px in a view of that width.
    QVERIFY(writeFile(root.filePath("saved/beside.css"), "#probe{width:123px}"));
    QVERIFY(writeFile(root.filePath("saved/beside.js"), "window.besideScript = true;"));
    // A message sent to the parent shows that the frame's script ran. The target is '*' because a
    // page from disk has no origin of its own that could be named there.
    QVERIFY(writeFile(root.filePath("saved/frame.html"),
                      "<html><body><script>parent.postMessage('frame ran', '*');"
                      "</script></body></html>"));
    // A full file address, unlike the relative paths of the other images, and in a folder beside
    // the page's own instead of above or below it.
    const QByteArray farUrl = QUrl::fromLocalFile(root.filePath("elsewhere/far.png")).toEncoded();
    const QByteArray remote = m_server.address("/remote").toLatin1();
    // The page runs thirteen probes, keeps their results by key in r, and writes them to the title
    // as JSON once thirteen keys are present. Up to then the title stays "Loading". The number in
    // expected has to match the probes: too low and the title comes before the last results, too
    // high and it does not come at all. A key put twice overwrites its value without counting
    // again. The frame's load handler fills in 'none' if no message came, so a blocked frame
    // cannot hold up the result.
    QVERIFY(writeFile(
        root.filePath("saved/evil.html"),
        "<html><head><title>Loading</title><link rel='stylesheet' href='beside.css'>"
        "<script src='beside.js'></script></head><body style='margin:0'>"
        "<div id='probe'></div><script>"
        "var r = {}; var expected = 13;"
        "function put(key, value) {"
        "  r[key] = String(value);"
        "  if (Object.keys(r).length == expected) document.title = JSON.stringify(r);"
        "}"
        "function image(key, src) {"
        "  var i = new Image();"
        "  i.onload = function() { put(key, i.naturalWidth); };"
        "  i.onerror = function() { put(key, 'error'); };"
        "  i.src = src;"
        "}"
        "function xhr(key, src) {"
        "  var x = new XMLHttpRequest();"
        "  try { x.open('GET', src); } catch (e) { put(key, 'refused'); return; }"
        "  x.onload = function() { put(key, x.responseText); };"
        "  x.onerror = function() { put(key, 'error'); };"
        "  try { x.send(); } catch (e) { put(key, 'refused'); }"
        "}"
        "function get(key, src) {"
        "  fetch(src).then(function(a) { return a.text(); })"
        "    .then(function(t) { put(key, t); }, function() { put(key, 'error'); });"
        "}"
        "image('besideImage', 'beside.png');"
        "image('subfolderImage', 'sub/inner.png');"
        "image('parentImage', '../outside.png');"
        "image('otherFolderImage', '" +
            farUrl +
            "');"
            "image('webImage', '" +
            remote +
            ".png');"
            "xhr('xhrBeside', 'secret.txt');"
            "xhr('xhrSystem', 'file:///etc/os-release');"
            "get('fetchBeside', 'secret.txt');"
            "xhr('xhrWeb', '" +
            remote +
            ".txt');"
            "put('styleSheet', getComputedStyle(document.getElementById('probe')).width);"
            "put('script', window.besideScript === true);"
            "window.addEventListener('message', function(e) { put('frameScript', e.data); });"
            "var f = document.createElement('iframe');"
            "f.onload = function() {"
            "  if (!('frameScript' in r)) put('frameScript', 'none');"
            "  try { put('frameDocument', f.contentDocument ? 'readable' : 'null'); }"
            "  catch (e) { put('frameDocument', 'refused'); }"
            "};"
            "f.src = 'frame.html'; document.body.appendChild(f);"
            "</script></body></html>"));
}

// Runs after each data row, failed ones too. A popup left open would be counted by visiblePopups
// in the next row, and a left-over address would spoil its comparison of m_requested.
void TestHostilePages::cleanup()
{
    m_requested.clear();
    // topLevelWidgets returns a list of its own, so deleting a window does not disturb the loop.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<PopupWindow *>(w))
            delete w;
}

// Loads url and waits until the title matches and a first frame is there. After a timeout it only
// warns and still returns the view, so the caller's own checks have to notice. An empty title may
// match before the page has loaded; a caller passing one has to wait for the title itself.
std::unique_ptr<EngineWebView> TestHostilePages::makeView(const QString &url, const QString &title)
{
    auto view = std::make_unique<EngineWebView>(m_engine);
    view->resize(640, 600);
    view->show();
    // Connected before the load, so that a request made while the page loads is recorded too.
    // Marking it handled says the program took the window, and no popup appears. With this as the
    // receiver, refusedAddressesOpenNothing can take the handler off again.
    connect(view.get(), &EngineWebView::newWindowRequested, this, [this](NewWindowRequest &args) {
        m_requested << addressText(args.requestedUrl());
        args.setHandled(true);
    });
    view->load(addressFromText(url));
    // engineView() is tested first, and the frame is waited for only once this has held, so
    // neither step goes through a null engine view.
    const auto loaded = [&] { return view->engineView() && view->title() == title; };
    if (!QTest::qWaitFor(loaded, EngineTimeout) || !waitForFirstFrame(view->engineView()->page()))
        qWarning("title stayed %s", qPrintable(view->title()));
    return view;
}

// A failed QVERIFY in here returns from this helper alone; the calling test goes on and has to
// fail at its own check.
void TestHostilePages::openLinkInNewWindow(EngineWebView *view, QPoint point)
{
    QWebEngineView *engine = view->engineView();
    // The engine takes its input in a child widget, which is the view's focus proxy. A click sent
    // to the view itself would not reach the page.
    QTest::mouseClick(engine->focusProxy(), Qt::RightButton, {}, point);
    QMenu *menu = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The engine reports what lies under the click later, from another process. The
            // visible menu is the sign that this report has come, and the action triggered below
            // works on the link it names.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && qobject_cast<QMenu *>(w))
                    menu = static_cast<QMenu *>(w);
            return menu != nullptr;
        },
        EngineTimeout));
    engine->pageAction(QWebEnginePage::OpenLinkInNewWindow)->trigger();
    // An open menu would take the next clicks for itself, and refusedAddressesOpenNothing clicks
    // again straight afterwards.
    menu->close();
}

// A page opened from disk reads no other file by script, however near; what
// it shows of its own (images, style sheet, script, frames) still loads.
void TestHostilePages::localPageReadsNoOtherFile_data()
{
    // The row with file reading on is the contrast: it shows that the probes can succeed, so the
    // errors in the other row come from the setting and not from a broken page.
    QTest::addColumn<bool>("fileReading");
    QTest::newRow("file reading off, as the program sets it") << false;
    QTest::newRow("file reading on, the engine's default") << true;
}

void TestHostilePages::localPageReadsNoOtherFile()
{
    QFETCH(bool, fileReading);
    QWebEngineSettings *settings = m_engine.profile()->settings();
    // The program has to have switched this off already when it set up the profile; the test does
    // not do so on its behalf.
    QVERIFY(!settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, fileReading);
    // The settings belong to the profile that later views share, and a failed check leaves the
    // function early. The guard puts the setting back on that way out too.
    const auto restore = qScopeGuard([settings] {
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    });
    m_server.requests.clear();
    const QString page =
        QUrl::fromLocalFile(m_files.filePath(QStringLiteral("saved/evil.html"))).toString();
    auto view = makeView(page, QString());
    // The first title, "Loading", does not begin with a brace, so this holds only once the
    // thirteen results have been written as JSON.
    QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith('{'), EngineTimeout);
    const QVariantMap got = QJsonDocument::fromJson(view->title().toUtf8()).object().toVariantMap();

    // With file reading off the engine (Qt 6.4) loads no file into a local
    // page at all, its own images and style sheet beside it included, and
    // nothing from the web; with it on, the page reads any file.
    const QMap<QString, QString> expected =
        fileReading ? QMap<QString, QString>{{"besideImage", "7"},
                                             {"otherFolderImage", "13"},
                                             {"styleSheet", "123px"},
                                             {"frameDocument", "readable"},
                                             {"xhrBeside", QString::fromLatin1(kSecret)},
                                             {"fetchBeside", QString::fromLatin1(kSecret)},
                                             {"webImage", "error"}}
                    : QMap<QString, QString>{
                          {"besideImage", "error"},  {"subfolderImage", "error"},
                          {"parentImage", "error"},  {"otherFolderImage", "error"},
                          {"webImage", "error"},     {"styleSheet", "640px"},
                          {"script", "false"},       {"frameScript", "none"},
                          {"frameDocument", "null"}, {"xhrBeside", "error"},
                          {"xhrSystem", "error"},    {"fetchBeside", "error"},
                          {"xhrWeb", "error"},
                      };
    // Compares the keys listed in expected and no others. With file reading on, six results, among
    // them xhrSystem and frameScript, are left open. A key the page did not report reads as empty
    // and fails here with its name.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(got.value(it.key()).toString() == it.value(),
                 qPrintable(it.key() + ": " + got.value(it.key()).toString()));
    // Holds for both rows: the web image and the web text were refused before a request left for
    // the server, not merely kept from the script.
    QVERIFY2(m_server.requests.isEmpty(), m_server.requests.join(' ').constData());
    if (fileReading)
        return;
    // Neither the file beside it nor a system file reached the page.
    QString html;
    // toHtml hands over its text later through the callback, hence the wait for html to fill.
    view->engineView()->page()->toHtml([&html](const QString &text) { html = text; });
    QTRY_VERIFY_WITH_TIMEOUT(!html.isEmpty(), EngineTimeout);
    QVERIFY(!html.contains(QString::fromLatin1(kSecret)));
    QVERIFY(!view->title().contains(QString::fromLatin1(kSecret)));
    // A field name from /etc/os-release, the file the xhrSystem probe asks for.
    QVERIFY(!html.contains(QLatin1String("VERSION_ID")));
}

void TestHostilePages::noWindowWithoutClick_data()
{
    // The text in done is both the sign that the script has finished and its result: window.open
    // gave null at each call. With routed false nobody is connected to newWindowRequested.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("done");
    QTest::addColumn<bool>("routed");
    QTest::newRow("window.open on load") << "/onload"
                                         << "load: null,null,null,null,null" << true;
    QTest::newRow("window.open from a timer") << "/timer"
                                              << "timer: null,null,null" << true;
    QTest::newRow("a script clicks a new-window link") << "/scriptclick"
                                                       << "clicked" << true;
    QTest::newRow("on load, nobody routes") << "/onload"
                                            << "load: null,null,null,null,null" << false;
}

// No request reaches the program, and no window of the engine's own opens.
void TestHostilePages::noWindowWithoutClick()
{
    QFETCH(QString, path);
    QFETCH(QString, done);
    QFETCH(bool, routed);
    // Built by hand because makeView connects a handler in every case, and the unrouted row needs
    // a view without one.
    auto view = std::make_unique<EngineWebView>(m_engine);
    view->resize(640, 480);
    view->show();
    if (routed)
        connect(view.get(), &EngineWebView::newWindowRequested, this,
                [this](NewWindowRequest &args) {
                    m_requested << addressText(args.requestedUrl());
                    args.setHandled(true);
                });
    m_server.requests.clear();
    view->load(addressFromText(m_server.address(path)));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), done, EngineTimeout);
    // A request or a window would be under way by the time the page reads
    // back a later answer of its own.
    QString echoed;
    view->engineView()->page()->runJavaScript(
        QStringLiteral("document.title"), [&echoed](const QVariant &v) { echoed = v.toString(); });
    QTRY_COMPARE_WITH_TIMEOUT(echoed, done, EngineTimeout);
    // Delivers what is already queued here, so that a request waiting in the event loop is counted
    // by the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(m_requested, QStringList());
    QCOMPARE(visiblePopups(), 0);
    // A window opened by one of these pages would have fetched /b or /c, even if it had been
    // closed or hidden again since.
    QVERIFY(!m_server.requests.contains("/b") && !m_server.requests.contains("/c"));
}

void TestHostilePages::userStartedWindowsStillOpen_data()
{
    // The number in at is the index of a block on /clicks, and opened is the path its click has to
    // ask for.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("opened");
    QTest::newRow("click on a new-window link") << "left" << 0 << "/c";
    QTest::newRow("click on a button that opens one") << "left" << 1 << "/b";
    QTest::newRow("middle click on a plain link") << "middle" << 2 << "/a";
    QTest::newRow("open link in new window") << "menu" << 2 << "/a";
}

void TestHostilePages::userStartedWindowsStillOpen()
{
    QFETCH(QString, how);
    QFETCH(int, at);
    QFETCH(QString, opened);
    auto view = makeView(m_server.address("/clicks"), QStringLiteral("Blocks"));
    QWidget *page = view->engineView()->focusProxy();
    if (how == "left")
        QTest::mouseClick(page, Qt::LeftButton, {}, block(at));
    else if (how == "middle")
        QTest::mouseClick(page, Qt::MiddleButton, {}, block(at));
    else
        openLinkInNewWindow(view.get(), block(at));
    // Compares the whole list, so a click that asked twice or for another address fails as well.
    // The checks after it make sure that the clicked page stayed where it was.
    QTRY_COMPARE_WITH_TIMEOUT(m_requested, QStringList{m_server.address(opened)}, EngineTimeout);
    QCOMPARE(addressText(view->url()), m_server.address("/clicks"));
    QCOMPARE(visiblePopups(), 0);
}

void TestHostilePages::refusedAddressesOpenNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("at");
    // Three ways of asking times four addresses give twelve rows. The index is the block's place
    // on /refused.
    for (const char *how : {"menu", "left", "middle"}) {
        QTest::addRow("file, %s", how) << how << 0;
        QTest::addRow("javascript, %s", how) << how << 1;
        QTest::addRow("data, %s", how) << how << 2;
        QTest::addRow("view-source, %s", how) << how << 3;
    }
}

// Whether the engine drops the request itself or the program refuses it,
// nothing reaches the program and nothing opens; an allowed link asked for
// afterwards does arrive, so nothing was merely late.
void TestHostilePages::refusedAddressesOpenNothing()
{
    QFETCH(QString, how);
    QFETCH(int, at);
    // Both passes run within one row, where cleanup does not step in between; that is why the list
    // is cleared at the top of the loop.
    for (const bool routed : {true, false}) {
        m_requested.clear();
        auto view = makeView(m_server.address("/refused"), QStringLiteral("Blocks"));
        // Takes off the handler connected in makeView, leaving the requests to the view's own
        // handling, which opens a popup for an allowed address.
        if (!routed)
            disconnect(view.get(), &EngineWebView::newWindowRequested, this, nullptr);
        // What the engine itself passes on, before the program's rule.
        QStringList engineAsked;
        // Listens without taking the request up, so it changes nothing for the view. The addresses
        // are printed at the end and not checked, since how many the engine drops by itself is
        // left open.
        connect(view->engineView()->page(), &QWebEnginePage::newWindowRequested, this,
                [&engineAsked](QWebEngineNewWindowRequest &request) {
                    engineAsked << request.requestedUrl().toString();
                });
        QWidget *page = view->engineView()->focusProxy();
        const auto open = [&](int i) {
            if (how == "left")
                QTest::mouseClick(page, Qt::LeftButton, {}, block(i));
            else if (how == "middle")
                QTest::mouseClick(page, Qt::MiddleButton, {}, block(i));
            else
                openLinkInNewWindow(view.get(), block(i));
        };
        open(at);
        open(4);
        if (routed) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_requested.isEmpty(), EngineTimeout);
            // Exactly one address may have come. Had the first click got through, its address
            // would stand in the list as well and be printed.
            QVERIFY2(m_requested == QStringList{m_server.address("/c")},
                     qPrintable(m_requested.join(' ')));
            QCOMPARE(visiblePopups(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(visiblePopups(), 1, EngineTimeout);
            PopupWindow *popup = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<PopupWindow *>(w); p && p->isVisible())
                    popup = p;
            // One visible popup is not enough: its address has to be that of the allowed link, or
            // the window came from the first click.
            QTRY_COMPARE_WITH_TIMEOUT(popup->page()->url(), m_server.url("/c"), EngineTimeout);
            // Deleted before the loop's view goes, and so that no popup is left over to be
            // counted.
            delete popup;
        }
        QCOMPARE(view->title(), QStringLiteral("Blocks"));
        QCOMPARE(addressText(view->url()), m_server.address("/refused"));
        if (routed)
            qInfo("the engine passed on: %s", qPrintable(engineAsked.join(' ')));
    }
}

void TestHostilePages::stoppedPageTellsAndReloads_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the reload button") << "button";
    QTest::newRow("the F5 key") << "key";
    QTest::newRow("another address") << "address";
    QTest::newRow("the view closed and made anew") << "reopen";
}

void TestHostilePages::stoppedPageTitleIsLarger_data()
{
    QTest::addColumn<bool>("inPixels");
    QTest::addColumn<bool>("setAfter"); // the window's font comes once the page exists
    QTest::newRow("points") << false << false;
    QTest::newRow("pixels, as the windows give it") << true << false;
    QTest::newRow("pixels, set afterwards") << true << true;
}

// The stopped page's title stands out in whichever unit its window's font is.
void TestHostilePages::stoppedPageTitleIsLarger()
{
    QFETCH(bool, inPixels);
    QFETCH(bool, setAfter);
    // A font set in pixels has a point size of -1. Scaling that would hand QFont a size below
    // zero, about which Qt warns, and the warning then fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size")));
    QFont font;
    if (inPixels)
        font.setPixelSize(12);
    else
        font.setPointSize(10);
    QWidget window;
    if (!setAfter)
        window.setFont(font);
    QWebEngineView view(&window);
    auto *stopped = new StoppedPage(&view, &window);
    // The title has to follow a font that changes after the stopped page was built, not just the
    // one found at its making.
    if (setAfter)
        window.setFont(font);

    const QFont title = stopped->findChild<QLabel *>("stoppedTitle")->font();
    QVERIFY(title.bold());
    // One and a half times the window's font in the font's own unit: 12 pixels give 18, 10 points
    // give 15.
    if (inPixels)
        QCOMPARE(title.pixelSize(), 18);
    else
        QCOMPARE(title.pointSizeF(), 15.0);
}

// The page's process is killed: its view says so in place and loads again on
// one click or key; the other view goes on as it was.
void TestHostilePages::stoppedPageTellsAndReloads()
{
    QFETCH(QString, how);
    auto other = makeView(m_server.address("/b"), QStringLiteral("Page B"));
    auto view = makeView(m_server.address("/a"), QStringLiteral("Page A"));
    QWebEnginePage *page = view->engineView()->page();
    QWebEnginePage *otherPage = other->engineView()->page();
    // The pid is 0 until the page has its process. The wait matters for kill below as well, where
    // 0 would mean the test's own process group.
    QTRY_VERIFY_WITH_TIMEOUT(page->renderProcessPid() > 0, EngineTimeout);
    const qint64 pid = page->renderProcessPid();
    const qint64 otherPid = otherPage->renderProcessPid();
    // With one process for both views, the kill would take the other page down too and the checks
    // on it would mean nothing.
    QVERIFY2(pid != otherPid, "the two views share one process");
    // A QPointer turns null when its object is deleted, which the end of the test uses to tell a
    // kept stopped page from a replaced one.
    QPointer<StoppedPage> stopped = view->findChild<StoppedPage *>();
    QVERIFY(stopped && stopped->isHidden());
    // The application has a focus widget only while one of its windows is active. Focus is put on
    // the engine view first, so the later check shows it moving to the button.
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    view->engineView()->setFocus();
    m_server.requests.clear();

    QVERIFY(::kill(static_cast<pid_t>(pid), SIGKILL) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(stopped->isVisible(), EngineTimeout);
    QVERIFY(view->engineView()->isHidden());
    const QString title = stopped->findChild<QLabel *>("stoppedTitle")->text();
    const QString reason = stopped->findChild<QLabel *>("stoppedReason")->text();
    QCOMPARE(title, QStringLiteral("このページは停止しました"));
    QVERIFY2(reason.contains(QStringLiteral("強制終了")), qPrintable(reason));
    QCOMPARE(stopped->reloadButton()->text(), QStringLiteral("再読み込み"));
    QCOMPARE(QApplication::focusWidget(), stopped->reloadButton());
    QCOMPARE(addressText(view->url()), m_server.address("/a"));
    // The other view is untouched.
    QVERIFY(other->engineView()->isVisible());
    QVERIFY(other->findChild<StoppedPage *>()->isHidden());
    QCOMPARE(otherPage->renderProcessPid(), otherPid);
    QCOMPARE(other->title(), QStringLiteral("Page B"));

    QString back = QStringLiteral("/a");
    if (how == "button") {
        QTest::mouseClick(stopped->reloadButton(), Qt::LeftButton);
    } else if (how == "key") {
        // Sent to whatever has the focus, as a real key press would be; the check above has found
        // that to be the reload button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    } else if (how == "address") {
        back = QStringLiteral("/c");
        view->load(addressFromText(m_server.address(back)));
    } else {
        // No address is given here: the view made anew has to come back to /a by itself.
        view->closePage();
        view->createPage();
    }
    // The list was cleared before the kill, so this is a new fetch and not the first load of the
    // page.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests.contains(back.toLatin1()), EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(addressText(view->url()), m_server.address(back), EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(),
                              back == "/a" ? QStringLiteral("Page A") : QStringLiteral("Page C"),
                              EngineTimeout);
    QVERIFY(view->engineView()->isVisible());
    for (StoppedPage *shown : view->findChildren<StoppedPage *>())
        QVERIFY(shown->isHidden());
    // A view made anew has a stopped page of its own; the old one goes.
    QTRY_COMPARE(view->findChildren<StoppedPage *>().count(), 1);
    // Reloading or loading another address keeps the same stopped page; only closing and making
    // the page anew replaces it.
    QCOMPARE(stopped.isNull(), how == "reopen");
    // Fetched again because the reopen row has replaced the engine view's page, and the pointer
    // from the start is no longer to be used.
    page = view->engineView()->page();
    QTRY_VERIFY_WITH_TIMEOUT(page->renderProcessPid() > 0 && page->renderProcessPid() != pid,
                             EngineTimeout);
}

void TestHostilePages::hungPageIsSaidAndEnded_data()
{
    QTest::addColumn<QString>("how");    // the user's try on the page
    QTest::addColumn<bool>("waitFirst"); // 「待機」 first, then another try
    QTest::newRow("a click into it") << "click" << false;
    QTest::newRow("F5") << "reload" << false;
    QTest::newRow("an address of the same site") << "address" << false;
    QTest::newRow("a click, wait, a click") << "click" << true;
}

// A page that stops answering is said so once the user tries to use it, with
// a way to wait and one to end it; ending it ends its process, after which
// the view loads again at once. The other view goes on meanwhile.
void TestHostilePages::hungPageIsSaidAndEnded()
{
    QFETCH(QString, how);
    QFETCH(bool, waitFirst);
    auto other = makeView(m_server.address("/b"), QStringLiteral("Page B"));
    auto view = makeView(m_server.address("/hangs"), QStringLiteral("Hangs"));
    QWebEnginePage *page = view->engineView()->page();
    QTRY_VERIFY_WITH_TIMEOUT(page->renderProcessPid() > 0, EngineTimeout);
    const qint64 pid = page->renderProcessPid();
    // Fetched while the page still answers; the later tries send their clicks and keys straight to
    // this widget.
    QWidget *input = view->engineView()->focusProxy();
    pelmora::web::HangNotice *notice =
        pelmora::web::ViewFeatures::of(view->engineView())->hangWatch()->notice();
    QVERIFY(notice->isHidden());

    m_server.requests.clear();
    page->runJavaScript(QStringLiteral("hang()"));
    // hang() begins its endless loop once the fetch of /hanging has settled, with an answer or an
    // error. A request seen here means the script has run and the loop is about to start.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests.contains("/hanging"), EngineTimeout);
    const auto tryIt = [&] {
        if (how == QLatin1String("click"))
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
        else if (how == QLatin1String("reload"))
            QTest::keyClick(input, Qt::Key_F5);
        else
            view->load(addressFromText(m_server.address("/c")));
    };
    tryIt();
    // The other view loads while this one waits.
    other->load(addressFromText(m_server.address("/a")));
    QTRY_COMPARE_WITH_TIMEOUT(other->title(), QStringLiteral("Page A"), EngineTimeout);
    // The notice is due after AnswerMs; EngineTimeout is added as slack for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), HangWatch::AnswerMs + EngineTimeout);
    QCOMPARE(notice->findChild<QLabel *>("hangTitle")->text(),
             QStringLiteral("このページは応答していません。"));
    QCOMPARE(notice->waitButton()->text(), QStringLiteral("待機"));
    QCOMPARE(notice->endButton()->text(), QStringLiteral("ページを終了"));
    if (waitFirst) {
        // Waiting hides the notice at once, and the test then tries the page again to bring it
        // back.
        notice->waitButton()->click();
        QVERIFY(notice->isHidden());
        tryIt();
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), HangWatch::AnswerMs + EngineTimeout);
    }

    // The process is then looked for with kill and signal 0, which sends nothing and reports
    // whether the pid still exists.
    notice->endButton()->click();
    // Its process is gone, and the view says the page has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(static_cast<pid_t>(pid), 0) != 0, EngineTimeout);
    auto *stopped = view->findChild<StoppedPage *>();
    QTRY_VERIFY_WITH_TIMEOUT(stopped->isVisible(), EngineTimeout);
    // Another text than the one for a killed process in stoppedPageTellsAndReloads: the view knows
    // that it ended the page for not answering.
    QCOMPARE(stopped->findChild<QLabel *>("stoppedReason")->text(),
             QStringLiteral("応答しなかったため、ページを表示する処理を終了しました。"));
    QVERIFY(notice->isHidden());
    QCOMPARE(other->engineView()->page()->renderProcessPid() > 0, true);
    // An address of the same site loads at once, in a new process.
    view->load(addressFromText(m_server.address("/c")));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Page C"), EngineTimeout);
    // The page object outlives its process, so the pointer from the start still serves here and
    // reports the new pid.
    QVERIFY(page->renderProcessPid() != pid);
    QVERIFY(notice->isHidden());
}

void TestHostilePages::answeringPageIsNotSaidToHang_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click into a page") << "click";
    QTest::newRow("an address whose server is slow") << "slow";
    QTest::newRow("a click while the page's alert waits") << "alert";
}

// The watch asks only while the user tries the page, and a page that
// answers, or waits for the user in its own box, is never said to hang.
void TestHostilePages::answeringPageIsNotSaidToHang()
{
    QFETCH(QString, how);
    auto view = makeView(m_server.address("/a"), QStringLiteral("Page A"));
    QWebEngineView *engine = view->engineView();
    HangWatch *watch = pelmora::web::ViewFeatures::of(engine)->hangWatch();
    // Loading and showing a page is not enough to start the watch or keep it going; the steps
    // below have to start it.
    QVERIFY(!watch->isWatching());
    if (how == QLatin1String("alert")) {
        // From inside the alert's own event loop, as a user would.
        bool asked = true;
        QTimer driver;
        // alert() holds its script until the box is closed, so the click has to come from a timer
        // that ticks while the box is open.
        connect(&driver, &QTimer::timeout, this, [&] {
            for (QWidget *box : QApplication::topLevelWidgets()) {
                if (!box->isVisible() || box->objectName() != QLatin1String("PageDialog"))
                    continue;
                // Stopped before the click and the accept, so that a further tick cannot enter
                // this code again in the middle.
                driver.stop();
                QTest::mouseClick(engine->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
                asked = watch->isWatching();
                // Closing the box lets the script go on to set the title to "done", which the test
                // waits for outside.
                static_cast<QDialog *>(box)->accept();
                return;
            }
        });
        driver.start(5);
        engine->page()->runJavaScript(QStringLiteral("alert('hello'); document.title = 'done'"));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("done"), EngineTimeout);
        QVERIFY2(!asked, "a page waiting in its box was asked");
        return;
    }
    if (how == QLatin1String("click"))
        QTest::mouseClick(engine->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
    else
        view->load(addressFromText(m_server.address("/slow")));
    // Checked without waiting: the watch has to start within the click or the load itself.
    QVERIFY(watch->isWatching());
    // The watch ends once the page has answered for a while after the try.
    QTRY_VERIFY_WITH_TIMEOUT(!watch->isWatching(), HangWatch::WatchMs + EngineTimeout);
    QVERIFY(watch->notice()->isHidden());
}

// Creates the QApplication before the test object, and so before the engine that is its member.
QTEST_MAIN(TestHostilePages)
#include "tst_hostilepages.moc"
