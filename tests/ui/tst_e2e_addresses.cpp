// Addresses as people read them, over the real engine: typed into the
// address box, they are requested, stored, copied and opened again to the
// byte, while the box, the sub window's line and a favourite's hover text
// show them decoded. Host names under .test reach the server on 127.0.0.1.
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/httpserver.h"
#include "../common/listrows.h"
#include "../common/outsidetext.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/services.h"
#include "ui/subwindow.h"
#include "web/addresstext.h"
#include "web/engine.h"
#include "web/enginewebview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <memory>

using pelmora::web::EngineWebView;

namespace {

constexpr int EngineTimeout = 30000;

// Types any text, one key event per character (keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QByteArray hostHeader(const QByteArray &head)
{
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith("host:"))
            return line.mid(5).trimmed();
    return {};
}

} // namespace

class TestE2eAddresses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shownReadableKeptExact_data();
    void shownReadableKeptExact();

private:
    pelmora::web::Engine m_engine; // goes after every view of its profile
    HttpServer m_server;
};

void TestE2eAddresses::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.isListening());
}

void TestE2eAddresses::shownReadableKeptExact_data()
{
    QTest::addColumn<QString>("typed");     // {port} stands for the server's port
    QTest::addColumn<QString>("readable");  // in the box, the line, the hover text
    QTest::addColumn<QByteArray>("target"); // what the server receives, to the byte
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("stored"); // the view's address, stored and copied

    QTest::newRow("Japanese path and query")
        << QStringLiteral("http://127.0.0.1:{port}/page/二ページ目?x=1&y=あ")
        << QStringLiteral("http://127.0.0.1:{port}/page/二ページ目?x=1&y=あ")
        << QByteArray("/page/%E4%BA%8C%E3%83%9A%E3%83%BC%E3%82%B8%E7%9B%AE?x=1&y=%E3%81%82")
        << QByteArray("127.0.0.1:{port}")
        << QByteArray("http://127.0.0.1:{port}/page/"
                      "%E4%BA%8C%E3%83%9A%E3%83%BC%E3%82%B8%E7%9B%AE?x=1&y=%E3%81%82");
    QTest::newRow("typed encoded, spaces and reserved characters stay")
        << QStringLiteral("http://127.0.0.1:{port}/a%20b/%E6%97%A5?q=%26%3D%E3%81%82")
        << QStringLiteral("http://127.0.0.1:{port}/a%20b/日?q=%26%3Dあ")
        << QByteArray("/a%20b/%E6%97%A5?q=%26%3D%E3%81%82") << QByteArray("127.0.0.1:{port}")
        << QByteArray("http://127.0.0.1:{port}/a%20b/%E6%97%A5?q=%26%3D%E3%81%82");
    QTest::newRow("Shift_JIS bytes stay encoded")
        << QStringLiteral("http://127.0.0.1:{port}/sjis?q=%82%A0")
        << QStringLiteral("http://127.0.0.1:{port}/sjis?q=%82%A0") << QByteArray("/sjis?q=%82%A0")
        << QByteArray("127.0.0.1:{port}") << QByteArray("http://127.0.0.1:{port}/sjis?q=%82%A0");
    QTest::newRow("direction override stays encoded")
        << QStringLiteral("http://127.0.0.1:{port}/%E2%80%AEfdp.exe")
        << QStringLiteral("http://127.0.0.1:{port}/%E2%80%AEfdp.exe")
        << QByteArray("/%E2%80%AEfdp.exe") << QByteArray("127.0.0.1:{port}")
        << QByteArray("http://127.0.0.1:{port}/%E2%80%AEfdp.exe");
    QTest::newRow("IDN host in Japanese")
        << QStringLiteral("http://例え.test:{port}/パス")
        << QStringLiteral("http://例え.test:{port}/パス") << QByteArray("/%E3%83%91%E3%82%B9")
        << QByteArray("xn--r8jz45g.test:{port}")
        << QByteArray("http://xn--r8jz45g.test:{port}/%E3%83%91%E3%82%B9");
    QTest::newRow("IDN host mixing Latin and Cyrillic stays encoded")
        << QStringLiteral("http://аpple.test:{port}/") // the first letter is Cyrillic
        << QStringLiteral("http://xn--pple-43d.test:{port}/") << QByteArray("/")
        << QByteArray("xn--pple-43d.test:{port}") << QByteArray("http://xn--pple-43d.test:{port}/");
}

void TestE2eAddresses::shownReadableKeptExact()
{
    QFETCH(QString, typed);
    QFETCH(QString, readable);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, stored);
    const QString port = QString::number(m_server.url().port());
    typed.replace(QLatin1String("{port}"), port);
    readable.replace(QLatin1String("{port}"), port);
    host.replace("{port}", port.toLatin1());
    stored.replace("{port}", port.toLatin1());

    AnsweredBoxes boxes;
    QTemporaryDir folder;
    pelmora::ui::Services services;
    services.homePage = m_server.address(QStringLiteral("/home"));
    const auto makeView = [this](QWidget *parent) { return new EngineWebView(m_engine, parent); };
    auto form = std::make_unique<pelmora::ui::MainWindow>(pelmora::store::DataFolder(folder.path()),
                                                          makeView, services);
    auto *sub = new pelmora::ui::SubWindow(makeView, form.get());
    form->setSubWindow(sub);
    form->show();
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("/home"), EngineTimeout);
    auto *view =
        static_cast<EngineWebView *>(control<pelmora::web::WebView>(*form, names::mainView));
    QLineEdit *box = control<QComboBox>(*form, names::addressBox)->lineEdit();

    // Typed and opened with Enter.
    m_server.requests.clear();
    m_server.heads.clear();
    box->setFocus();
    box->selectAll();
    typeText(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    // The home page's icon may be asked for late; the first other request is the typed address's.
    const auto firstAsked = [this] {
        for (qsizetype i = 0; i < m_server.requests.size(); ++i)
            if (m_server.requests.at(i) != "/favicon.ico")
                return i;
        return qsizetype(-1);
    };
    QTRY_VERIFY_WITH_TIMEOUT(firstAsked() >= 0, EngineTimeout);
    const qsizetype asked = firstAsked();
    QCOMPARE(m_server.requests.at(asked), target);
    QCOMPARE(hostHeader(m_server.heads.at(asked)), host);
    // Loaded: the box shows the page's address, and its history holds it.
    QTRY_COMPARE_WITH_TIMEOUT(control<QComboBox>(*form, names::addressBox)->count(), 2,
                              EngineTimeout);
    QCOMPARE(pelmora::web::addressText(view->url()).toLatin1(), stored);
    QCOMPARE(box->text(), readable);

    // The whole box copied is the address itself.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text().toLatin1(), stored);

    // Enter on the box as shown asks for the same bytes again.
    m_server.requests.clear();
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests.contains(target), EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(control<QComboBox>(*form, names::addressBox)->count(), 3,
                              EngineTimeout);

    // Added to a list: stored as the view gives it, shown readable on hover.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    control<QAction>(*form, names::addFavouriteAction)->trigger();
    auto *list = control<pelmora::ui::ListView>(*form, names::favouriteLists[0]);
    QCOMPARE(countOf(list), 1);
    QCOMPARE(urlAt(list, 0).toLatin1(), stored);
    const QPoint row = list->rowRect(0).center();
    QHelpEvent hover(QEvent::ToolTip, row, list->viewport()->mapToGlobal(row));
    QApplication::sendEvent(list->viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(insideIsolate(shownHoverText().section(QLatin1Char('\n'), 1)), readable);
    QToolTip::hideText();

    // Opened from the list in the sub window: its line reads the same.
    m_server.requests.clear();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    auto *line = control<QLineEdit>(*sub, names::subAddress);
    QTRY_COMPARE_WITH_TIMEOUT(line->text(), readable, EngineTimeout);
    QVERIFY(m_server.requests.contains(target));

    QVERIFY(form->close());
    QFile urls(folder.filePath(QStringLiteral("okiniiri1/okini2.txt")));
    QVERIFY(urls.open(QIODevice::ReadOnly));
    QCOMPARE(urls.readAll(), stored + "\r\n");
}

int main(int argc, char *argv[])
{
    // Every host under .test is this machine, where the test's server listens.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " \"--host-resolver-rules=MAP *.test 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QApplication app(argc, argv);
    TestE2eAddresses test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_addresses.moc"
