#include "../common/boxanswers.h"
#include "../common/httpserver.h"
#include "web/addresstext.h"
#include "web/authdialog.h"
#include "web/devtoolswindow.h"
#include "web/downloadgate.h"
#include "web/downloadmanager.h"
#include "web/downloadname.h"
#include "web/downloadswindow.h"
#include "web/engine.h"
#include "web/enginewebview.h"
#include "web/findbar.h"
#include "web/pagebox.h"
#include "web/permissionprompt.h"
#include "web/popupwindow.h"
#include "web/viewfeatures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>

using pelmora::web::addressFromText;
using pelmora::web::DownloadItem;
using pelmora::web::DownloadManager;
using pelmora::web::EngineWebView;
using pelmora::web::PopupWindow;
using pelmora::web::ViewFeatures;

namespace {

constexpr int EngineTimeout = 30000;

// A server that answers every request with the same head and the start of a
// body, then keeps the connection open: a load or download that never ends.
class StallingServer : public QObject
{
    Q_OBJECT

public:
    explicit StallingServer(QByteArray response) : m_response(std::move(response))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_sockets << socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write(m_response);
                    ++requests;
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString address(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Cuts every connection short and takes no new one.
    void dropAll()
    {
        m_server.close();
        for (QTcpSocket *socket : std::as_const(m_sockets))
            if (socket)
                socket->abort();
    }

    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_response;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// Stands in for the desktop when a file or folder is to be opened.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

// A self-signed certificate for 127.0.0.1: every browser must refuse it.
const char kKey[] = "-----BEGIN PRIVATE KEY-----\n"
                    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgttW3Q5jAB+ht8PrV\n"
                    "5V8WbCdViRn6j0AOUkTVhHH4sZ2hRANCAAT2u4nZEStA4oGPDegaBvC9nPseWVvN\n"
                    "d4mbDB8mMrNQ8Bmdet9aDctoE5HzENrXKqpChr5AV7fzkEv4ri8mdONx\n"
                    "-----END PRIVATE KEY-----\n";
const char kCertificate[] = "-----BEGIN CERTIFICATE-----\n"
                            "MIIBkTCCATagAwIBAgIUN4kr8hOTddeSA2ASum2lp2hPtd0wCgYIKoZIzj0EAwIw\n"
                            "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTA2MTMzNVoYDzIxMjYxMTIx\n"
                            "MDYxMzM1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
                            "PQMBBwNCAAT2u4nZEStA4oGPDegaBvC9nPseWVvNd4mbDB8mMrNQ8Bmdet9aDcto\n"
                            "E5HzENrXKqpChr5AV7fzkEv4ri8mdONxo2QwYjAdBgNVHQ4EFgQUeRdNKsOUXIgu\n"
                            "Vuqqoc3vVKZ4QyMwHwYDVR0jBBgwFoAUeRdNKsOUXIguVuqqoc3vVKZ4QyMwDwYD\n"
                            "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC\n"
                            "IQCfG0ITzyr4QLJK872TRNlBWskECxwgzbMDOkzLgLy4eQIhAOt7XrQI+zZlKG8W\n"
                            "1FFRZIKBBJSCFnXAX2TajtvCSKLV\n"
                            "-----END CERTIFICATE-----\n";

HttpServer::Response attachment(const QByteArray &disposition, const QByteArray &body)
{
    return HttpServer::Response{
        200, "application/octet-stream", body, {{"Content-Disposition", disposition}}};
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The visible windows of a kind, named by their object name.
QList<QWidget *> shownWindows(const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            found << w;
    return found;
}

} // namespace

// A page that asks to show notifications when ask() runs, and puts the answer in its title.
constexpr char kNotifyPage[] = "<html><head><title>Notify</title></head><body><script>"
                               "function ask() { Notification.requestPermission().then("
                               "  r => document.title = 'perm:' + r); }"
                               "</script></body></html>";

// What the user gets around a page in both kinds of web view, on the real engine.
class TestEngineFeatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void safeDownloadName_data();
    void safeDownloadName();
    void uniqueDownloadPath_data();
    void uniqueDownloadPath();
    void downloadIsSavedInsideTheFolder_data();
    void downloadIsSavedInsideTheFolder();
    void sameNameDoesNotOverwrite();
    void runningDownloadShowsProgressAndCancels();
    void failedDownloadSaysWhy_data();
    void failedDownloadSaysWhy();
    void finishedDownloadOpensFileAndFolder();
    void downloadEndIsSaidOnce();

    void signIn_data();
    void signIn();
    void permissionIsAskedPerSite_data();
    void permissionIsAskedPerSite();
    void withdrawnQuestionGoes_data();
    void withdrawnQuestionGoes();
    void certificateErrorIsNotAccepted();

    void nextZoom_data();
    void nextZoom();
    void findInPage_data();
    void findInPage();
    void zoomKeysAndWheel_data();
    void zoomKeysAndWheel();
    void reloadAndStopKeys_data();
    void reloadAndStopKeys();
    void devToolsOpenInTheirOwnWindow_data();
    void devToolsOpenInTheirOwnWindow();
    void contextMenuInspectOpensDevTools_data();
    void contextMenuInspectOpensDevTools();
    void printGoesThroughThePrintDialog_data();
    void printGoesThroughThePrintDialog();
    void fullScreenAndBack_data();
    void fullScreenAndBack();

private:
    // Shows a view of the kind ("engine view" or "popup window") with url
    // loaded, once its title is title; the host widget is kept for cleanup.
    QWebEngineView *openView(const QString &kind, const QString &url, const QString &title);
    // Makes the view's window active and the view the focus, as a user's click would.
    bool focusView(QWebEngineView *view);
    // Calls answer with the first shown window named name, once there is one.
    void whenShown(const QString &name, std::function<void(QWidget *)> answer);
    // Starts a download by loading url in an engine view, or by asking its page
    // to save url (as "save link as" does); returns the request.
    QWebEngineDownloadRequest *startDownload(const QString &url, bool saveLink = false);
    DownloadManager *manager();

    // Declared first: it goes after every view of its profile.
    pelmora::web::Engine m_engine;
    HttpServer m_server;
    QTemporaryDir m_root;
    QString m_downloads;
    QPointer<QWidget> m_host;
    std::unique_ptr<EngineWebView> m_downloader;
};

void TestEngineFeatures::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qRegisterMetaType<QWebEngineDownloadRequest *>();
    QVERIFY(m_server.isListening());
    QVERIFY(m_root.isValid());
    m_downloads = m_root.filePath(QStringLiteral("Downloads"));
    m_engine.profile()->setDownloadPath(m_downloads);
    // Named once the page has been drawn: the engine drops input that comes earlier.
    m_server.page("/a", "<html><head><title>Drawing</title></head><body>a<script>"
                        "requestAnimationFrame(() => requestAnimationFrame(() =>"
                        " document.title = 'Page A'));</script></body></html>");
    // The engine drops searches made before the page's first frame: the
    // title is set once the page has been drawn.
    m_server.page("/find", "<html><head><title>Drawing</title></head><body>"
                           "<p>apple banana apple</p><p>cherry apple</p><script>"
                           "document.onkeydown = e => { if (e.key == 'Escape')"
                           " document.title = 'Escape reached the page'; };"
                           "requestAnimationFrame(() => requestAnimationFrame(() =>"
                           " document.title = 'Find'));</script></body></html>");
    m_server.page("/notify", kNotifyPage);
    // Named once drawn, at first and after each change of size: the engine
    // drops a click or key that comes before the frame it would land on.
    m_server.page("/full", "<html><head><title>Drawing</title></head><body style='margin:0'>"
                           "<button id='b' style='width:100vw;height:100vh' "
                           "onclick='document.documentElement.requestFullscreen()'>full</button>"
                           "<script>const drawn = name => requestAnimationFrame(() =>"
                           " requestAnimationFrame(() => document.title = name));"
                           "drawn('Full');"
                           "document.onfullscreenchange = () =>"
                           " drawn(document.fullscreenElement ? 'full' : 'normal');"
                           "</script></body></html>");
}

void TestEngineFeatures::init()
{
    QDir(m_downloads).removeRecursively();
    QVERIFY(QDir().mkpath(m_downloads));
    m_engine.profile()->setDownloadPath(m_downloads);
}

void TestEngineFeatures::cleanup()
{
    qDeleteAll(findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly));
    m_downloader.reset();
    delete m_host;
    // Whatever a test left open: tool windows, popups, menus. Deleting one
    // may delete another (a view takes its developer tools along).
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows << w;
    for (const QPointer<QWidget> &w : std::as_const(windows))
        delete w.data();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

DownloadManager *TestEngineFeatures::manager()
{
    return m_engine.downloads();
}

QWebEngineView *TestEngineFeatures::openView(const QString &kind, const QString &url,
                                             const QString &title)
{
    QWebEngineView *view = nullptr;
    if (kind == QLatin1String("engine view")) {
        auto *engine = new EngineWebView(m_engine);
        m_host = engine;
        engine->resize(640, 480);
        engine->show();
        engine->load(addressFromText(url));
        if (!QTest::qWaitFor([&] { return engine->engineView() != nullptr; }, EngineTimeout))
            return nullptr;
        view = engine->engineView();
    } else {
        auto *popup = new PopupWindow(m_engine);
        m_host = popup;
        popup->show();
        popup->page()->load(QUrl(url));
        view = popup->findChild<QWebEngineView *>();
    }
    if (!QTest::qWaitFor([&] { return view->title() == title; }, EngineTimeout))
        return nullptr;
    return view;
}

bool TestEngineFeatures::focusView(QWebEngineView *view)
{
    view->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(view->window()))
        return false;
    view->setFocus();
    return QTest::qWaitFor([&] { return view->focusProxy() && view->focusProxy()->hasFocus(); });
}

void TestEngineFeatures::whenShown(const QString &name, std::function<void(QWidget *)> answer)
{
    auto *timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [timer, name, answer] {
        const QList<QWidget *> windows = shownWindows(name);
        if (windows.isEmpty())
            return;
        timer->stop();
        timer->deleteLater();
        answer(windows.first());
    });
    timer->start();
}

QWebEngineDownloadRequest *TestEngineFeatures::startDownload(const QString &url, bool saveLink)
{
    QSignalSpy added(manager(), &DownloadManager::downloadAdded);
    m_downloader = std::make_unique<EngineWebView>(m_engine);
    if (saveLink) {
        m_downloader->createPage();
        if (!QTest::qWaitFor([&] { return m_downloader->engineView() != nullptr; }))
            return nullptr;
        // The program's own "save link": it vouches for the download.
        QWebEnginePage *page = m_downloader->engineView()->page();
        pelmora::web::DownloadGate::of(page)->vouchFor(QUrl(url));
        page->download(QUrl(url));
    } else {
        m_downloader->load(addressFromText(url));
    }
    if (!QTest::qWaitFor([&] { return added.count() == 1; }, EngineTimeout))
        return nullptr;
    return added.first().first().value<QWebEngineDownloadRequest *>();
}

// ---- downloads

void TestEngineFeatures::safeDownloadName_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "report.pdf"
                           << "report.pdf";
    QTest::newRow("non-Latin") << "報告書 2024.txt"
                               << "報告書 2024.txt";
    QTest::newRow("parent folder") << "../evil.txt"
                                   << "evil.txt";
    QTest::newRow("backslashes") << "..\\..\\evil.txt"
                                 << "evil.txt";
    QTest::newRow("absolute path") << "/etc/cron.d/job"
                                   << "job";
    QTest::newRow("leading dots") << "..hidden.txt"
                                  << "hidden.txt";
    QTest::newRow("trailing dots and spaces") << "name.txt. . "
                                              << "name.txt";
    QTest::newRow("only dots") << ".."
                               << "download";
    QTest::newRow("ends in a slash") << "folder/"
                                     << "download";
    QTest::newRow("empty") << ""
                           << "download";
    QTest::newRow("blank") << "   "
                           << "download";
    QTest::newRow("device name") << "CON"
                                 << "download";
    QTest::newRow("device name, any case, with extension") << "lpt1.tar.gz"
                                                           << "download.tar.gz";
    QTest::newRow("longer than a device name") << "CONSOLE.txt"
                                               << "CONSOLE.txt";
    QTest::newRow("characters file systems refuse") << "a<b>:c\"d|e?f*.txt"
                                                    << "a_b__c_d_e_f_.txt";
    QTest::newRow("control characters") << QString("a\tb\nc\x7f.txt") << "abc.txt";
    // Bidirectional controls would show the name in another order:
    // "\u202Egnp.exe" reads "exe.png".
    QTest::newRow("right-to-left override") << QString::fromUtf16(u"\u202Egnp.exe") << "gnp.exe";
    QTest::newRow("every bidirectional control")
        << QString::fromUtf16(u"a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i"
                              u"\u200Ej\u200Fk\u061Cl.txt")
        << "abcdefghijkl.txt";
    QTest::newRow("control hiding the extension")
        << QString::fromUtf16(u"invoice\u2067fdp.\u2069exe") << "invoicefdp.exe";
    QTest::newRow("nothing but controls") << QString::fromUtf16(u"\u202E\u200F") << "download";
    QTest::newRow("right-to-left text stays")
        << QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD.txt")
        << QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD.txt");
}

void TestEngineFeatures::safeDownloadName()
{
    QFETCH(QString, suggested);
    QFETCH(QString, name);
    QCOMPARE(pelmora::web::safeDownloadName(suggested), name);
}

void TestEngineFeatures::uniqueDownloadPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("path");
    QTest::newRow("free") << "a.txt" << QStringList{"b.txt"} << "/d/a.txt";
    QTest::newRow("taken once") << "a.txt" << QStringList{"a.txt"} << "/d/a (1).txt";
    QTest::newRow("taken twice") << "a.txt" << QStringList{"a.txt", "a (1).txt"} << "/d/a (2).txt";
    QTest::newRow("no extension") << "README" << QStringList{"README"} << "/d/README (1)";
    QTest::newRow("double extension")
        << "src.tar.gz" << QStringList{"src.tar.gz"} << "/d/src (1).tar.gz";
    QTest::newRow("dots in the name") << "v1.2.zip" << QStringList{"v1.2.zip"} << "/d/v1.2 (1).zip";
}

void TestEngineFeatures::uniqueDownloadPath()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, path);
    const auto isTaken = [&](const QString &p) {
        return taken.contains(p.mid(QStringLiteral("/d/").size()));
    };
    QCOMPARE(pelmora::web::uniqueDownloadPath(QStringLiteral("/d"), name, isTaken), path);
}

void TestEngineFeatures::downloadIsSavedInsideTheFolder_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("saved");
    QTest::newRow("plain name") << QByteArray("attachment; filename=\"notes.txt\"") << "notes.txt";
    QTest::newRow("parent folder in the name")
        << QByteArray("attachment; filename=\"../evil.txt\"") << "evil.txt";
    QTest::newRow("absolute path")
        << QByteArray("attachment; filename=\"/tmp/abs.txt\"") << "abs.txt";
    QTest::newRow("name of a dangling link")
        << QByteArray("attachment; filename=\"link.txt\"") << "link (1).txt";
}

void TestEngineFeatures::downloadIsSavedInsideTheFolder()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, saved);
    QByteArray body("bytes");
    body += '\0';
    body += "of\r\nthe file: ";
    body += QTest::currentDataTag();
    m_server.route("/dl", attachment(disposition, body));
    // A link in the folder that points out of it must not be written through.
    const QString outside = m_root.filePath(QStringLiteral("outside.txt"));
    if (saved == QLatin1String("link (1).txt"))
        QVERIFY(QFile::link(outside, QDir(m_downloads).filePath(QStringLiteral("link.txt"))));
    const QStringList before = entriesOf(m_downloads);
    const QStringList beside = entriesOf(m_root.path());

    QWebEngineDownloadRequest *download = startDownload(m_server.address("/dl"));
    QVERIFY(download);
    QTRY_VERIFY_WITH_TIMEOUT(download->isFinished(), EngineTimeout);
    QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadCompleted);
    QCOMPARE(QDir(download->downloadDirectory()).canonicalPath(),
             QDir(m_downloads).canonicalPath());
    QStringList expected = before;
    expected << saved;
    expected.sort();
    QStringList entries = entriesOf(m_downloads);
    entries.sort();
    QCOMPARE(entries, expected);
    QCOMPARE(contentsOf(QDir(m_downloads).filePath(saved)), body);
    // Nothing landed next to the folder.
    QCOMPARE(entriesOf(m_root.path()), beside);
    QVERIFY(!QFileInfo::exists(outside));
}

// The view a download came from says in its window's status line how it
// ended, once, also after its page was closed and made anew.
void TestEngineFeatures::downloadEndIsSaidOnce()
{
    m_server.route("/said", attachment("attachment; filename=\"said.txt\"", "said"));
    EngineWebView view(m_engine);
    QSignalSpy said(&view, &EngineWebView::statusMessage);
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            view.closePage();
            view.createPage();
        }
        view.load(addressFromText(m_server.address("/said")));
        QTRY_COMPARE_WITH_TIMEOUT(said.count(), round + 1, EngineTimeout);
        QVERIFY2(said.last().first().toString().startsWith(
                     QStringLiteral("ダウンロードが完了しました: said")),
                 qPrintable(said.last().first().toString()));
        QTest::qWait(200);
        QCOMPARE(said.count(), round + 1);
    }
}

void TestEngineFeatures::sameNameDoesNotOverwrite()
{
    m_server.route("/same", attachment("attachment; filename=\"same.txt\"", "first"));
    QWebEngineDownloadRequest *first = startDownload(m_server.address("/same"));
    QVERIFY(first);
    QTRY_VERIFY_WITH_TIMEOUT(first->isFinished(), EngineTimeout);
    m_server.route("/same", attachment("attachment; filename=\"same.txt\"", "second"));
    QWebEngineDownloadRequest *second = startDownload(m_server.address("/same"));
    QVERIFY(second);
    QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), EngineTimeout);

    QCOMPARE(entriesOf(m_downloads), (QStringList{"same (1).txt", "same.txt"}));
    QCOMPARE(contentsOf(QDir(m_downloads).filePath("same.txt")), QByteArray("first"));
    QCOMPARE(contentsOf(QDir(m_downloads).filePath("same (1).txt")), QByteArray("second"));
    // The list shows both, newest first, as done.
    QVERIFY(manager()->window() && manager()->window()->isVisible());
    const QList<DownloadItem *> items = manager()->window()->items();
    QVERIFY(items.size() >= 2);
    QCOMPARE(items.at(0)->download(), second);
    QCOMPARE(items.at(1)->download(), first);
    for (DownloadItem *item : items.first(2))
        QVERIFY2(item->stateText().startsWith(QStringLiteral("完了")),
                 qPrintable(item->stateText()));
}

void TestEngineFeatures::runningDownloadShowsProgressAndCancels()
{
    StallingServer stalling("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                            "Content-Disposition: attachment; filename=\"big.bin\"\r\n"
                            "Content-Length: 1000000\r\n\r\n" +
                            QByteArray(1000, 'x'));
    QWebEngineDownloadRequest *running = startDownload(stalling.address("/big"));
    QVERIFY(running);
    QTRY_COMPARE_WITH_TIMEOUT(running->receivedBytes(), qint64(1000), EngineTimeout);
    DownloadItem *item = manager()->window()->itemFor(running);
    QVERIFY(item);
    QCOMPARE(item->stateText(), QStringLiteral("%1 / %2").arg(DownloadItem::sizeText(1000),
                                                              DownloadItem::sizeText(1000000)));

    // A second download of the same name, while the first still runs, gets its own name.
    m_server.route("/big", attachment("attachment; filename=\"big.bin\"", "small"));
    QWebEngineDownloadRequest *other = startDownload(m_server.address("/big"));
    QVERIFY(other);
    QTRY_VERIFY_WITH_TIMEOUT(other->isFinished(), EngineTimeout);
    QCOMPARE(other->downloadFileName(), QStringLiteral("big (1).bin"));
    QCOMPARE(contentsOf(QDir(m_downloads).filePath("big (1).bin")), QByteArray("small"));

    auto *cancel = item->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    QVERIFY(cancel && cancel->isVisible());
    cancel->click();
    QTRY_COMPARE_WITH_TIMEOUT(running->state(), QWebEngineDownloadRequest::DownloadCancelled,
                              EngineTimeout);
    QCOMPARE(item->stateText(), QStringLiteral("キャンセルしました"));
    QVERIFY(!cancel->isVisible());
    QVERIFY(!QFileInfo::exists(QDir(m_downloads).filePath("big.bin")));
}

void TestEngineFeatures::failedDownloadSaysWhy_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("server error") << "server";
    QTest::newRow("folder cannot be made") << "folder";
}

void TestEngineFeatures::failedDownloadSaysWhy()
{
    QFETCH(QString, cause);
    m_server.route("/cut", HttpServer::Response{
                               cause == QLatin1String("server") ? 500 : 200,
                               "application/octet-stream",
                               "data",
                               {{"Content-Disposition", "attachment; filename=\"cut.bin\""}}});
    if (cause == QLatin1String("folder")) {
        // A file stands where the folder should be made.
        const QString blocked = m_root.filePath(QStringLiteral("blocked"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_engine.profile()->setDownloadPath(blocked + QStringLiteral("/sub"));
    }
    QWebEngineDownloadRequest *download =
        startDownload(m_server.address("/cut"), cause == QLatin1String("server"));
    QVERIFY(download);
    const QWebEngineDownloadRequest::DownloadState ended =
        cause == QLatin1String("server") ? QWebEngineDownloadRequest::DownloadInterrupted
                                         : QWebEngineDownloadRequest::DownloadCancelled;
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), ended, EngineTimeout);
    DownloadItem *item = manager()->window()->itemFor(download);
    QVERIFY(item);
    QVERIFY2(item->stateText().startsWith(QStringLiteral("失敗: ")), qPrintable(item->stateText()));
    QVERIFY(item->stateText().size() > QStringLiteral("失敗: ").size()); // with a reason
    QCOMPARE(item->findChild<QPushButton *>(QStringLiteral("resumeButton"))->isHidden(),
             cause != QLatin1String("server"));
    QVERIFY(!QFileInfo::exists(QDir(m_downloads).filePath("cut.bin")));
    QFile::remove(m_root.filePath(QStringLiteral("blocked")));
}

void TestEngineFeatures::finishedDownloadOpensFileAndFolder()
{
    UrlCatcher desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    m_server.route("/doc", attachment("attachment; filename=\"doc.txt\"", "doc"));
    QWebEngineDownloadRequest *download = startDownload(m_server.address("/doc"));
    QVERIFY(download);
    QTRY_VERIFY_WITH_TIMEOUT(download->isFinished(), EngineTimeout);
    DownloadItem *item = manager()->window()->itemFor(download);
    QVERIFY(item);
    item->findChild<QPushButton *>(QStringLiteral("openButton"))->click();
    item->findChild<QPushButton *>(QStringLiteral("openFolderButton"))->click();
    QCOMPARE(desktop.urls.size(), 2);
    QCOMPARE(QFileInfo(desktop.urls.at(0).toLocalFile()).canonicalFilePath(),
             QFileInfo(QDir(m_downloads).filePath("doc.txt")).canonicalFilePath());
    QCOMPARE(QFileInfo(desktop.urls.at(1).toLocalFile()).canonicalFilePath(),
             QFileInfo(m_downloads).canonicalFilePath());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// ---- prompts

void TestEngineFeatures::signIn_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("title");
    // Each case has its own path and realm: the engine remembers sign-ins.
    QTest::newRow("cancelled") << QByteArray("/private-c") << false << "401 Denied";
    QTest::newRow("signed in") << QByteArray("/private-s") << true << "Secret";
}

void TestEngineFeatures::signIn()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, answered);
    QFETCH(QString, title);
    const QByteArray realm = "realm " + path;
    m_server.requireBasicAuth(path, "alice:pa ss:wörd", realm);
    m_server.route(path,
                   HttpServer::Response{
                       200, "text/html", "<html><head><title>Secret</title></head></html>", {}});
    QString prompt;
    bool hidden = false;
    whenShown(QStringLiteral("AuthDialog"), [&](QWidget *window) {
        auto *dialog = qobject_cast<pelmora::web::AuthDialog *>(window);
        // It blocks only its page (the windows go on working around it).
        QVERIFY(dialog && !dialog->isModal() && pelmora::web::isPageBox(dialog));
        prompt = dialog->prompt();
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
        hidden = password->echoMode() == QLineEdit::Password;
        if (answered) {
            dialog->findChild<QLineEdit *>(QStringLiteral("userName"))->setText("alice");
            password->setText(QStringLiteral("pa ss:wörd"));
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    m_server.heads.clear();
    QWebEngineView *view =
        openView(QStringLiteral("engine view"), m_server.address(QString::fromLatin1(path)), title);
    QVERIFY(view);
    QVERIFY2(prompt.contains(m_server.url().authority()), qPrintable(prompt));
    QVERIFY2(prompt.contains(QString::fromLatin1(realm)), qPrintable(prompt));
    QVERIFY(hidden);
    const QByteArray sent = "Authorization: Basic " + QByteArray("alice:pa ss:wörd").toBase64();
    bool credentialsSent = false;
    for (const QByteArray &head : std::as_const(m_server.heads))
        credentialsSent |= head.contains(sent);
    QCOMPARE(credentialsSent, answered);
}

void TestEngineFeatures::permissionIsAskedPerSite_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("allow");
    // Two origins, as the answers are kept per site for the run.
    QTest::newRow("denied") << "127.0.0.1" << false;
    QTest::newRow("allowed") << "localhost" << true;
}

void TestEngineFeatures::permissionIsAskedPerSite()
{
    QFETCH(QString, host);
    QFETCH(bool, allow);
    QUrl url = m_server.url(QStringLiteral("/notify"));
    url.setHost(host);
    QWebEngineView *view = openView(QStringLiteral("engine view"), url.toString(), "Notify");
    QVERIFY(view);
    AnsweredBoxes boxes;
    boxes.answer(QStringLiteral("PermissionPrompt"), allow ? pelmora::web::PermissionPrompt::Allow
                                                           : pelmora::web::PermissionPrompt::Deny);
    view->page()->runJavaScript(QStringLiteral("ask()"));
    const QString expected = allow ? QStringLiteral("perm:granted") : QStringLiteral("perm:denied");
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), expected, EngineTimeout);
    QCOMPARE(boxes.seen.size(), 1);
    const QString text =
        boxes.seen.first().text + QLatin1Char('\n') + boxes.seen.first().request.informativeText;
    QCOMPARE(boxes.seen.first().request.parent, static_cast<QWidget *>(view));
    QVERIFY2(text.contains(QStringLiteral("http://%1:%2").arg(host).arg(m_server.url().port())),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("通知の表示")), qPrintable(text));

    // The same site asking again gets the same answer without a new question.
    view->page()->runJavaScript(QStringLiteral("document.title = 'again'; ask()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), expected, EngineTimeout);
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(shownWindows(QStringLiteral("PermissionPrompt")).isEmpty());
    // The answers are the run's only: the profile keeps none on disk.
    const QDir storage(m_engine.profile()->persistentStoragePath());
    QVERIFY2(!storage.exists(QStringLiteral("permissions.json")), qPrintable(storage.path()));
}

void TestEngineFeatures::withdrawnQuestionGoes_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("the page loads another") << "navigate";
    QTest::newRow("the view is closed") << "close";
}

void TestEngineFeatures::withdrawnQuestionGoes()
{
    QFETCH(QString, leave);
    // A server of its own is an origin this run has no answer for yet.
    HttpServer server;
    QVERIFY(server.isListening());
    server.page("/notify", kNotifyPage);
    server.page("/a", "<html><head><title>Page A</title></head><body>a</body></html>");
    QWebEngineView *view =
        openView(QStringLiteral("engine view"), server.address("/notify"), "Notify");
    QVERIFY(view);
    view->page()->runJavaScript(QStringLiteral("ask()"));
    QTRY_COMPARE_WITH_TIMEOUT(shownWindows(QStringLiteral("PermissionPrompt")).size(), 1,
                              EngineTimeout);
    QPointer<QWidget> prompt = shownWindows(QStringLiteral("PermissionPrompt")).first();
    if (leave == QLatin1String("navigate")) {
        view->load(server.url(QStringLiteral("/a")));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Page A"), EngineTimeout);
    } else {
        delete m_host;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!prompt || !prompt->isVisible(), EngineTimeout);
}

void TestEngineFeatures::certificateErrorIsNotAccepted()
{
    QSslServer tls;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(QByteArray(kCertificate)));
    config.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec));
    tls.setSslConfiguration(config);
    QVERIFY(tls.listen(QHostAddress::LocalHost, 0));
    int served = 0;
    connect(&tls, &QSslServer::pendingConnectionAvailable, this, [&] {
        while (QTcpSocket *socket = tls.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [&served, socket] {
                socket->readAll();
                ++served;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 44\r\nConnection: close\r\n\r\n"
                              "<html><head><title>TLS</title></head></html>");
            });
    });
    EngineWebView view(m_engine);
    QSignalSpy completed(&view, &EngineWebView::loadFinished);
    view.load(addressFromText(QStringLiteral("https://127.0.0.1:%1/").arg(tls.serverPort())));
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, EngineTimeout);
    QCOMPARE(completed.first().at(0).toBool(), false);
    QVERIFY(view.title() != QLatin1String("TLS"));
    QCOMPARE(served, 0);
}

// ---- keys

void TestEngineFeatures::nextZoom_data()
{
    QTest::addColumn<qreal>("current");
    QTest::addColumn<int>("direction");
    QTest::addColumn<qreal>("next");
    QTest::newRow("up from 100 %") << 1.0 << 1 << 1.1;
    QTest::newRow("down from 100 %") << 1.0 << -1 << 0.9;
    QTest::newRow("up between steps") << 1.05 << 1 << 1.1;
    QTest::newRow("down between steps") << 1.05 << -1 << 1.0;
    QTest::newRow("up at the top") << 5.0 << 1 << 5.0;
    QTest::newRow("down at the bottom") << 0.25 << -1 << 0.25;
    QTest::newRow("down from above the top") << 7.0 << -1 << 5.0;
    QTest::newRow("close to a step") << 1.0999 << 1 << 1.25;
}

void TestEngineFeatures::nextZoom()
{
    QFETCH(qreal, current);
    QFETCH(int, direction);
    QFETCH(qreal, next);
    QCOMPARE(ViewFeatures::nextZoom(current, direction), next);
}

static void addHostKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("engine view") << "engine view";
    QTest::newRow("popup window") << "popup window";
}

void TestEngineFeatures::findInPage_data()
{
    addHostKinds();
}

void TestEngineFeatures::findInPage()
{
    QFETCH(QString, kind);
    QWebEngineView *view = openView(kind, m_server.address("/find"), "Find");
    QVERIFY(view);
    QVERIFY(focusView(view));
    auto *bar = ViewFeatures::of(view)->findBar();
    QVERIFY(bar->isHidden());
    QTest::keyClick(view->focusProxy(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    auto *edit = bar->findChild<QLineEdit *>(QStringLiteral("findText"));
    QVERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("apple"));
    QTRY_COMPARE_WITH_TIMEOUT(bar->matchCount(), 3, EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(bar->activeMatch(), 1, EngineTimeout);
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("findResult"))->text(),
             QStringLiteral("1/3 件"));

    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int active;
    } steps[] = {{Qt::Key_Return, Qt::NoModifier, 2}, {Qt::Key_F3, Qt::NoModifier, 3},
                 {Qt::Key_F3, Qt::NoModifier, 1},     {Qt::Key_Return, Qt::ShiftModifier, 3},
                 {Qt::Key_F3, Qt::ShiftModifier, 2},  {Qt::Key_Enter, Qt::NoModifier, 3}};
    for (const auto &step : steps) {
        QTest::keyClick(edit, step.key, step.modifiers);
        QTRY_COMPARE_WITH_TIMEOUT(bar->activeMatch(), step.active, EngineTimeout);
    }
    // F3 from the page itself goes on with the same search.
    view->setFocus();
    QTest::keyClick(view->focusProxy(), Qt::Key_F3);
    QTRY_COMPARE_WITH_TIMEOUT(bar->activeMatch(), 1, EngineTimeout);

    QTest::keyClick(edit, Qt::Key_X);
    QTRY_COMPARE_WITH_TIMEOUT(bar->findChild<QLabel *>(QStringLiteral("findResult"))->text(),
                              QStringLiteral("見つかりません"), EngineTimeout);
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->matchCount(), 0);
    QVERIFY(view->focusProxy()->hasFocus());
    QCOMPARE(view->title(), QStringLiteral("Find"));
    // With the bar closed and nothing loading, Escape is the page's own.
    QTest::keyClick(view->focusProxy(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Escape reached the page"),
                              EngineTimeout);
}

void TestEngineFeatures::zoomKeysAndWheel_data()
{
    addHostKinds();
}

void TestEngineFeatures::zoomKeysAndWheel()
{
    QFETCH(QString, kind);
    QWebEngineView *view = openView(kind, m_server.address("/a"), "Page A");
    QVERIFY(view);
    view->setZoomFactor(1.0);
    QVERIFY(focusView(view));
    QWidget *target = view->focusProxy();
    const auto zoomIs = [view](qreal factor) { return qAbs(view->zoomFactor() - factor) < 0.01; };
    const struct
    {
        Qt::Key key;
        qreal zoom;
    } steps[] = {{Qt::Key_Plus, 1.1},  {Qt::Key_Equal, 1.25}, {Qt::Key_Minus, 1.1},
                 {Qt::Key_Minus, 1.0}, {Qt::Key_Minus, 0.9},  {Qt::Key_0, 1.0}};
    for (const auto &step : steps) {
        QTest::keyClick(target, step.key, Qt::ControlModifier);
        QTRY_VERIFY2(zoomIs(step.zoom), qPrintable(QString::number(view->zoomFactor())));
    }
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(50, 50);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(120, Qt::ControlModifier);
    QTRY_VERIFY(zoomIs(1.1));
    wheel(-120, Qt::ControlModifier);
    QTRY_VERIFY(zoomIs(1.0));
    wheel(-120, Qt::NoModifier); // plain scrolling
    QVERIFY(zoomIs(1.0));

    // The ends hold.
    view->setZoomFactor(5.0);
    QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(zoomIs(5.0));
    view->setZoomFactor(0.25);
    QTest::keyClick(target, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(zoomIs(0.25));
    view->setZoomFactor(1.0);
}

void TestEngineFeatures::reloadAndStopKeys_data()
{
    addHostKinds();
}

void TestEngineFeatures::reloadAndStopKeys()
{
    QFETCH(QString, kind);
    QWebEngineView *view = openView(kind, m_server.address("/a"), "Page A");
    QVERIFY(view);
    QVERIFY(focusView(view));
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_F5), QKeyCombination(Qt::ControlModifier, Qt::Key_R)}) {
        const qsizetype before = m_server.requests.count("/a");
        QTest::keyClick(view->focusProxy(), keys.key(), keys.keyboardModifiers());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests.count("/a"), before + 1, EngineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!view->page()->isLoading(), EngineTimeout);
    }

    // A page that never finishes loading stops on Escape.
    StallingServer stalling("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                            "Content-Length: 100000\r\n\r\n<html><head><title>Slow</title>");
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    view->load(QUrl(stalling.address("/slow")));
    QTRY_VERIFY_WITH_TIMEOUT(stalling.requests == 1 && view->page()->isLoading(), EngineTimeout);
    finished.clear(); // what the reloads above reported late
    QVERIFY(focusView(view));
    QTest::keyClick(view->focusProxy(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, EngineTimeout);
    QCOMPARE(finished.first().first().toBool(), false);
}

void TestEngineFeatures::devToolsOpenInTheirOwnWindow_data()
{
    addHostKinds();
}

void TestEngineFeatures::devToolsOpenInTheirOwnWindow()
{
    QFETCH(QString, kind);
    QWebEngineView *view = openView(kind, m_server.address("/a"), "Page A");
    QVERIFY(view);
    QVERIFY(focusView(view));
    QTest::keyClick(view->focusProxy(), Qt::Key_F12);
    pelmora::web::DevToolsWindow *tools = ViewFeatures::of(view)->devTools();
    QVERIFY(tools && tools->isVisible() && tools->isWindow());
    QCOMPARE(view->page()->devToolsPage(), tools->view()->page());
    QVERIFY(tools->windowTitle().contains(QStringLiteral("Page A")));
    // Pressed again, the same window comes up.
    QVERIFY(focusView(view));
    QTest::keyClick(view->focusProxy(), Qt::Key_F12);
    QCOMPARE(ViewFeatures::of(view)->devTools(), tools);
    QCOMPARE(shownWindows(QStringLiteral("DevToolsWindow")).size(), 1);
    // Closed, it lets go of the page.
    tools->close();
    QTRY_VERIFY(!ViewFeatures::of(view)->devTools());
    QVERIFY(!view->page()->devToolsPage());
}

void TestEngineFeatures::contextMenuInspectOpensDevTools_data()
{
    QTest::addColumn<bool>("toolsOpen");
    QTest::newRow("tools closed") << false;
    QTest::newRow("tools open") << true;
}

void TestEngineFeatures::contextMenuInspectOpensDevTools()
{
    QFETCH(bool, toolsOpen);
    QWebEngineView *view =
        openView(QStringLiteral("engine view"), m_server.address("/a"), "Page A");
    QVERIFY(view);
    if (toolsOpen)
        ViewFeatures::of(view)->openDevTools();
    QVERIFY(focusView(view));
    QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, QPoint(20, 20));
    QMenu *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && qobject_cast<QMenu *>(w))
                    menu = static_cast<QMenu *>(w);
            return menu != nullptr;
        }(),
        EngineTimeout);
    // The engine's own entries are there, and one way to inspect.
    QVERIFY(menu->actions().contains(view->pageAction(QWebEnginePage::Reload)));
    QAction *engineInspect = view->pageAction(QWebEnginePage::InspectElement);
    auto *ownInspect = menu->findChild<QAction *>(QStringLiteral("inspectAction"));
    QCOMPARE(menu->actions().contains(engineInspect), toolsOpen);
    QCOMPARE(ownInspect != nullptr, !toolsOpen);
    (toolsOpen ? engineInspect : ownInspect)->trigger();
    menu->close();
    pelmora::web::DevToolsWindow *tools = ViewFeatures::of(view)->devTools();
    QVERIFY(tools && tools->isVisible());
    QCOMPARE(view->page()->devToolsPage(), tools->view()->page());
}

void TestEngineFeatures::printGoesThroughThePrintDialog_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QString>("file"); // under the test's folder
    QTest::newRow("cancelled") << false << "page.pdf";
    QTest::newRow("printed to a PDF file") << true << "page.pdf";
    QTest::newRow("to a folder that is not there") << true << "missing/page.pdf";
}

void TestEngineFeatures::printGoesThroughThePrintDialog()
{
    QFETCH(bool, toFile);
    QFETCH(QString, file);
    QWebEngineView *view =
        openView(QStringLiteral("engine view"), m_server.address("/a"), "Page A");
    QVERIFY(view);
    QVERIFY(focusView(view));
    const QString pdf = m_root.filePath(file);
    QFile::remove(pdf);
    QString shown;
    whenShown(QStringLiteral("PrintDialog"), [&](QWidget *window) {
        auto *dialog = qobject_cast<QPrintDialog *>(window);
        shown = dialog ? QStringLiteral("print dialog") : QStringLiteral("something else");
        auto *printers = window->findChild<QComboBox *>(QStringLiteral("printers"));
        const int pdfEntry =
            printers ? printers->findText(QStringLiteral("PDF"), Qt::MatchContains) : -1;
        if (!dialog || !toFile || pdfEntry < 0) {
            window->close();
            return;
        }
        printers->setCurrentIndex(pdfEntry);
        window->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(pdf);
        dialog->accept();
    });
    QSignalSpy finished(view, &QWebEngineView::printFinished);
    AnsweredBoxes boxes;
    QTest::keyClick(view->focusProxy(), Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(shown, QStringLiteral("print dialog"), EngineTimeout);
    if (!toFile) {
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(boxes.seen.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, EngineTimeout);
    const bool written = QFileInfo(pdf).dir().exists();
    QCOMPARE(finished.first().first().toBool(), written);
    if (written) {
        QVERIFY(contentsOf(pdf).startsWith("%PDF"));
        QVERIFY(boxes.seen.isEmpty());
        return;
    }
    // The failure is told over the page's view.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("PrintFailedBox: 印刷できませんでした。")});
    QCOMPARE(boxes.seen.first().request.parent, static_cast<QWidget *>(view));
    QCOMPARE(boxes.seen.first().icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen.first().caption, QStringLiteral("印刷"));
}

void TestEngineFeatures::fullScreenAndBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("leave");
    QTest::newRow("engine view, Escape") << "engine view"
                                         << "escape";
    QTest::newRow("engine view, page leaves") << "engine view"
                                              << "page";
    QTest::newRow("engine view, window closed") << "engine view"
                                                << "close";
    QTest::newRow("popup window, Escape") << "popup window"
                                          << "escape";
    QTest::newRow("engine view, Escape while the page does not answer") << "engine view"
                                                                        << "escape, hung";
}

void TestEngineFeatures::fullScreenAndBack()
{
    QFETCH(QString, kind);
    QFETCH(QString, leave);
    QWebEngineView *view = openView(kind, m_server.address("/full"), "Full");
    QVERIFY(view);
    QWidget *home = view->parentWidget();
    QWidget *window = view->window();
    const Qt::WindowStates state = window->windowState();
    const int index = qobject_cast<QBoxLayout *>(home->layout())->indexOf(view);
    QVERIFY(index >= 0);
    QVERIFY(focusView(view));
    // Full screen needs a user's gesture: a click on the page's button.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(40, 40));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("full"), EngineTimeout);
    QWidget *full = ViewFeatures::of(view)->fullScreenWindow();
    QVERIFY(full);
    QCOMPARE(view->window(), full);
    QVERIFY(full->isVisible() && full->isFullScreen());
    QCOMPARE(window->windowState(), state);
    // A notice names the site, which the page cannot change, and the way out.
    QPointer<QLabel> notice = full->findChild<QLabel *>(QStringLiteral("fullScreenNotice"));
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->textFormat(), Qt::PlainText);
    QCOMPARE(notice->text(), QStringLiteral("127.0.0.1:%1 が全画面表示にしました\n"
                                            "Esc キーで全画面表示を終了します")
                                 .arg(m_server.url().port()));
    QVERIFY(notice->geometry().top() >= 0 && full->rect().contains(notice->geometry()));

    const bool hung = leave.endsWith(QLatin1String("hung"));
    if (hung) {
        // Escape belongs to the program, not to the page: it works when the
        // page has stopped answering.
        m_server.requests.clear();
        view->page()->runJavaScript(
            QStringLiteral("fetch('/hanging').finally(() => { for (;;) {} })"));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests.contains("/hanging"), EngineTimeout);
    } else if (kind == QLatin1String("popup window")) {
        // It goes after a few seconds by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!notice, ViewFeatures::FullScreenNoticeMs + EngineTimeout);
    }
    if (leave.startsWith(QLatin1String("escape"))) {
        QVERIFY(focusView(view));
        QTest::keyClick(view->focusProxy(), Qt::Key_Escape);
    } else if (leave == QLatin1String("page")) {
        view->page()->runJavaScript(QStringLiteral("document.exitFullscreen()"));
    } else {
        full->close();
    }
    if (!hung)
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("normal"), EngineTimeout);
    QTRY_VERIFY(!ViewFeatures::of(view)->fullScreenWindow());
    QTRY_VERIFY(!notice);
    QCOMPARE(view->parentWidget(), home);
    QCOMPARE(qobject_cast<QBoxLayout *>(home->layout())->indexOf(view), index);
    QVERIFY(view->isVisible());
    QCOMPARE(window->windowState(), state);
    QTRY_VERIFY(shownWindows(QStringLiteral("FullScreenWindow")).isEmpty());
}

QTEST_MAIN(TestEngineFeatures)
#include "tst_engine_features.moc"
