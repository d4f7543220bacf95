// Downloads a page starts by itself are asked about; those the user starts
// are not. The real engine, pages from 127.0.0.1, the outcome read from the
// download folder.
#include "../common/boxanswers.h"
#include "../common/httpserver.h"
#include "../common/modalanswerer.h"
#include "web/addresstext.h"
#include "web/engine.h"
#include "web/enginewebview.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

using pelmora::web::addressFromText;
using pelmora::web::EngineWebView;

namespace {

// In milliseconds. It is an upper bound: the waits that use it return as soon as their condition
// holds.
constexpr int EngineTimeout = 30000;

// Builds a response the engine saves instead of showing, because of the attachment disposition.
// The name goes between the quotes unescaped, so it must not contain a quote itself.
HttpServer::Response attachment(const QByteArray &name, const QByteArray &body)
{
    return HttpServer::Response{200,
                                "application/octet-stream",
                                body,
                                {{"Content-Disposition", "attachment; filename=\"" + name + "\""}}};
}

// Hidden and system entries are included so that a leftover partial file also makes a comparison
// fail. An empty or absent folder gives an empty list.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Returns null for a box that is not the download question, or when that box has no such button,
// so the caller must check before clicking.
QAbstractButton *cancelButtonOf(QWidget *box)
{
    if (box->objectName() != QLatin1String("DownloadQuestion"))
        return nullptr;
    return box->findChild<QAbstractButton *>(QStringLiteral("cancelButton"));
}

// Counts the download questions that were shown, each once.
class QuestionCounter : public QObject
{
public:
    // Polls the visible top-level widgets rather than hooking into the box, so it sees questions
    // whoever opens them. It relies on the event loop running while a box is open, and a box shown
    // for less than one interval could be missed.
    QuestionCounter()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String("DownloadQuestion") &&
                    !m_seen.contains(w))
                    m_seen << w;
        });
        m_timer.start(5);
    }
    // A closed box still counts: its entry stays in the list after the widget is gone.
    int count() const { return int(m_seen.size()); }

private:
    QTimer m_timer;
    // Guarded pointers turn null when a box is destroyed, so a later box allocated at the same
    // address is not mistaken for one already seen.
    QList<QPointer<QWidget>> m_seen;
};

} // namespace

// The engine, server and temporary folder last for the whole run, while each test row gets an
// emptied download folder and its own view. The tests therefore compare the complete folder
// listing, not just the presence of one file.
class TestPageDownloads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unaskedDownloadIsAsked_data();
    void unaskedDownloadIsAsked();
    void clickedLinkDownloadsAtOnce_data();
    void clickedLinkDownloadsAtOnce();
    void manyFramesGiveOneQuestion();

private:
    // Shows a view and loads path in it (as the address box does); returns its engine view.
    QWebEngineView *load(const QString &path);

    // Declared first: it goes after every view of its profile.
    pelmora::web::Engine m_engine;
    HttpServer m_server;
    QTemporaryDir m_root;
    QString m_downloads;
    // Replaced by load() and dropped in cleanup(), so a pointer obtained from load() must not be
    // kept beyond its test.
    std::unique_ptr<EngineWebView> m_view;
};

void TestPageDownloads::initTestCase()
{
    // Keeps standard locations apart from the real ones of the person running the tests.
    QStandardPaths::setTestModeEnabled(true);
    // QSignalSpy stores signal arguments as QVariant, which needs this pointer type to be known to
    // the meta-type system.
    qRegisterMetaType<QWebEngineDownloadRequest *>();
    QVERIFY(m_server.isListening());
    QVERIFY(m_root.isValid());
    // A subfolder, so that init() can remove and recreate it without touching the temporary root.
    m_downloads = m_root.filePath(QStringLiteral("Downloads"));
    m_server.route("/file.bin", attachment("file.bin", "the file"));
    m_server.route("/second.bin", attachment("second.bin", "the second"));
    // Starts a download as it loads, and a second one when told to.
    m_server.page("/onload", "<html><head><title>Onload</title></head><body><script>"
                             "location.href = '/file.bin';"
                             "function again() { location.href = '/second.bin'; }"
                             "</script></body></html>");
    // The same through a frame the page makes, and by a link it clicks itself.
    m_server.page("/frame", "<html><head><title>Frame</title></head><body><script>"
                            "const f = document.createElement('iframe'); f.src = '/file.bin';"
                            "document.body.appendChild(f);</script></body></html>");
    // The click comes from script while the page loads, with no input from the user behind it, so
    // it has to be asked about just like a navigation.
    m_server.page("/selfclick", "<html><head><title>Selfclick</title></head><body>"
                                "<a id='a' href='/file.bin' download>x</a>"
                                "<script>document.getElementById('a').click();</script>"
                                "</body></html>");
    // A link over the whole page, plain or with the download attribute; the
    // title says when the page has been drawn and takes clicks.
    const QByteArray drawn = "<script>requestAnimationFrame(() => requestAnimationFrame(() =>"
                             " document.title = 'Link'));</script>";
    // The title starts as "Drawing" and becomes "Link" two animation frames later; the link fills
    // the viewport, so the click position needs no exact layout.
    m_server.page("/link", "<html><head><title>Drawing</title></head><body style='margin:0'>"
                           "<a href='/file.bin' style='display:block;width:100vw;height:100vh'>"
                           "get</a>" +
                               drawn + "</body></html>");
    // The attribute says named.bin while the response header says file.bin, so the saved name
    // shows which of the two was used.
    m_server.page("/dllink", "<html><head><title>Drawing</title></head><body style='margin:0'>"
                             "<a href='/file.bin' download='named.bin' "
                             "style='display:block;width:100vw;height:100vh'>get</a>" +
                                 drawn + "</body></html>");
    QByteArray frames = "<html><head><title>Frames</title></head><body>";
    // Gives f0.bin to f19.bin, each with its own route and frame. Distinct names keep the
    // downloads from being told apart only by a renamed duplicate. The count must match the one
    // awaited in manyFramesGiveOneQuestion().
    for (int i = 0; i < 20; ++i) {
        const QByteArray name = "f" + QByteArray::number(i) + ".bin";
        m_server.route("/" + name, attachment(name, "frame " + QByteArray::number(i)));
        frames += "<iframe src='/" + name + "'></iframe>";
    }
    m_server.page("/frames", frames + "</body></html>");
}

void TestPageDownloads::init()
{
    // Does no harm on the first run, when the folder does not exist yet. Files left from the
    // previous row would otherwise break the exact listings.
    QDir(m_downloads).removeRecursively();
    QVERIFY(QDir().mkpath(m_downloads));
    m_engine.profile()->setDownloadPath(m_downloads);
}

// Destroys the view first, then schedules the remaining parentless windows. Widgets with a parent
// are skipped because they go with it. Deferred deletion keeps every pointer in the list valid
// during the loop.
void TestPageDownloads::cleanup()
{
    m_view.reset();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            w->deleteLater();
    // Spins the event loop once so the deferred deletions happen now and no old box is still on
    // screen for the next row.
    QTest::qWait(0);
}

// Returns once the engine view exists, which may be before the page has finished loading, so
// callers wait for the title, a question or a request themselves. Gives null if the view does not
// appear in time.
QWebEngineView *TestPageDownloads::load(const QString &path)
{
    m_view = std::make_unique<EngineWebView>(m_engine);
    m_view->resize(400, 300);
    m_view->show();
    m_view->load(addressFromText(m_server.address(path)));
    if (!QTest::qWaitFor([&] { return m_view->engineView() != nullptr; }, EngineTimeout))
        return nullptr;
    return m_view->engineView();
}

void TestPageDownloads::unaskedDownloadIsAsked_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("save");
    // A download with no navigation before it cannot be told from its page:
    // its question stands over no window.
    QTest::addColumn<bool>("overPage");
    QTest::newRow("navigation on load, cancelled") << "/onload" << false << true;
    // Only "/onload" is also saved, since it alone defines again(), which the saving branch calls
    // for the second download.
    QTest::newRow("navigation on load, saved") << "/onload" << true << true;
    QTest::newRow("frame the page makes, cancelled") << "/frame" << false << true;
    QTest::newRow("link the page clicks itself, cancelled") << "/selfclick" << false << false;
}

// Both outcomes share the checks on the question's text and default button, then part: a cancelled
// row ends with an empty folder, while a saved row waits for the file and provokes a second
// question.
void TestPageDownloads::unaskedDownloadIsAsked()
{
    QFETCH(QString, page);
    QFETCH(bool, save);
    QFETCH(bool, overPage);
    // Created before the page loads, as the download may be requested during loading and a later
    // spy would miss it.
    QSignalSpy requested(m_engine.profile(), &QWebEngineProfile::downloadRequested);
    AnsweredBoxes boxes;
    // Set in advance because the question comes up without any further step by the test.
    boxes.answer(QStringLiteral("DownloadQuestion"),
                 save ? QMessageBox::Save : QMessageBox::Cancel);
    QWebEngineView *view = load(page);
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 1, EngineTimeout);
    const pelmora::web::BoxRequest question = boxes.seen.first().request;
    QCOMPARE(question.name, QStringLiteral("DownloadQuestion"));
    const QString seen = question.text + "\n" + question.informativeText;
    // Enter takes the default: never "save".
    QCOMPARE(question.defaultButton, QMessageBox::Cancel);
    QVERIFY2(seen.contains(QStringLiteral("名前: file.bin")), qPrintable(seen));
    QVERIFY2(seen.contains(QStringLiteral("サイズ: ")), qPrintable(seen));
    QVERIFY2(seen.contains(QStringLiteral("サイト: ") +
                           m_server.url().toString(QUrl::RemovePath | QUrl::StripTrailingSlash)),
             qPrintable(seen));
    if (overPage)
        QCOMPARE(question.parent, view->window());
    // The profile's signal is expected for cancelled downloads too, which is how the test gets
    // hold of the request object to inspect its state.
    QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, EngineTimeout);
    auto *download = requested.first().first().value<QWebEngineDownloadRequest *>();
    if (!save) {
        QTRY_VERIFY_WITH_TIMEOUT(download->isFinished(), EngineTimeout);
        QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadCancelled);
        // Checked after the download has finished, so a partial file left behind would show up
        // here.
        QCOMPARE(entriesOf(m_downloads), QStringList());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), QWebEngineDownloadRequest::DownloadCompleted,
                              EngineTimeout);
    QCOMPARE(entriesOf(m_downloads), QStringList{"file.bin"});
    // Having started one, the page asks again for the next.
    boxes.answer(QStringLiteral("DownloadQuestion"), QMessageBox::Cancel);
    // The page is still loaded and its function callable, because a navigation that turns into a
    // download does not replace the document.
    view->page()->runJavaScript(QStringLiteral("again()"));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 2, EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 2, EngineTimeout);
    // The first file remains and second.bin has not been added, so the earlier consent did not
    // carry over.
    QCOMPARE(entriesOf(m_downloads), QStringList{"file.bin"});
}

void TestPageDownloads::clickedLinkDownloadsAtOnce_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("saved");
    QTest::newRow("plain link") << "/link"
                                << "file.bin";
    QTest::newRow("link with a download attribute") << "/dllink"
                                                    << "named.bin";
}

// Sends a real mouse event to the page instead of a script click, which is what makes the download
// the user's own.
void TestPageDownloads::clickedLinkDownloadsAtOnce()
{
    QFETCH(QString, page);
    QFETCH(QString, saved);
    // No answer is prepared; the object is here to record any box that appears.
    AnsweredBoxes boxes;
    QSignalSpy requested(m_engine.profile(), &QWebEngineProfile::downloadRequested);
    QWebEngineView *view = load(page);
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Link"), EngineTimeout);
    // The engine view takes input through its focus proxy, a child widget that may appear late. A
    // click sent to the outer view would not reach the page.
    QTRY_VERIFY_WITH_TIMEOUT(view->focusProxy(), EngineTimeout);
    // The point (100, 100) lies inside the 400 by 300 view and so on the link.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
    QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, EngineTimeout);
    auto *download = requested.first().first().value<QWebEngineDownloadRequest *>();
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), QWebEngineDownloadRequest::DownloadCompleted,
                              EngineTimeout);
    // Looked at only after completion, so a question raised at any stage of the download would be
    // caught.
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(entriesOf(m_downloads), QStringList{saved});
}

// Twenty downloads arrive from one page, and a single Cancel has to settle them all. Uses a real
// box, since prepared answers would not leave one open while further requests come in.
void TestPageDownloads::manyFramesGiveOneQuestion()
{
    QuestionCounter questions;
    QSignalSpy requested(m_engine.profile(), &QWebEngineProfile::downloadRequested);
    // The real box stays open while the other frames' downloads come.
    ModalAnswerer answerer([&](QWidget *box) {
        // Other boxes give null here and are left alone.
        if (QAbstractButton *cancel = cancelButtonOf(box))
            cancel->click();
    });
    QVERIFY(load(QStringLiteral("/frames")));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answered(), 1, EngineTimeout);
    // Every frame's request reaches the profile, although only one box was answered.
    QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 20, EngineTimeout);
    for (const QList<QVariant> &args : std::as_const(requested)) {
        auto *download = args.first().value<QWebEngineDownloadRequest *>();
        // Waits for each in turn; one still pending or saved would mean the single answer did not
        // cover it.
        QTRY_VERIFY_WITH_TIMEOUT(download->isFinished(), EngineTimeout);
        QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadCancelled);
    }
    // The wait for one answer above succeeds as soon as the first box is handled. Counting again
    // after all downloads have ended catches a second question that came later.
    QCOMPARE(questions.count(), 1);
    QCOMPARE(entriesOf(m_downloads), QStringList());
}

// Views and message boxes are widgets, so this needs the full application object.
QTEST_MAIN(TestPageDownloads)
#include "tst_pagedownloads.moc"
