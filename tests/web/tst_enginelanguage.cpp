// The engine speaks the program's language whatever the system's: its own
// pages are Japanese, and pages are asked for in Japanese first. The real
// engine under the C locale, pages from 127.0.0.1.
#include "../common/httpserver.h"
#include "web/addresstext.h"
#include "web/engine.h"
#include "web/enginewebview.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineView>

using pelmora::web::addressFromText;
using pelmora::web::EngineWebView;

namespace {

constexpr int EngineTimeout = 30000;

QString textOf(QWebEnginePage *page)
{
    QString text;
    bool done = false;
    page->toPlainText([&](const QString &t) {
        text = t;
        done = true;
    });
    [[maybe_unused]] const bool got = QTest::qWaitFor([&] { return done; }, EngineTimeout);
    return text;
}

} // namespace

class TestEngineLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesAreAskedForInJapanese();
    void enginePagesAreJapanese();

private:
    // Declared first: it goes after every view of its profile.
    pelmora::web::Engine m_engine;
    HttpServer m_server;
};

void TestEngineLanguage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.isListening());
    QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
    m_server.page("/languages", "<html><head><title>Asking</title></head><body><script>"
                                "document.title = navigator.languages.join(' ');"
                                "</script></body></html>");
}

void TestEngineLanguage::pagesAreAskedForInJapanese()
{
    EngineWebView view(m_engine);
    view.load(addressFromText(m_server.address("/languages")));
    QTRY_VERIFY_WITH_TIMEOUT(view.title() != QLatin1String("Asking") && !view.title().isEmpty() &&
                                 !view.title().startsWith(QLatin1String("127.")),
                             EngineTimeout);
    QVERIFY2(view.title().startsWith(QLatin1String("ja")), qPrintable(view.title()));
    QByteArray asked;
    for (const QByteArray &head : std::as_const(m_server.heads))
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("accept-language:"))
                asked = line.mid(line.indexOf(':') + 1).trimmed();
    QVERIFY2(asked.startsWith("ja,") || asked == "ja", asked.constData());
}

// The page the engine shows for a site it cannot reach.
void TestEngineLanguage::enginePagesAreJapanese()
{
    QTcpServer closed; // a port nobody listens on any more
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    EngineWebView view(m_engine);
    QSignalSpy finished(&view, &EngineWebView::loadFinished);
    view.load(addressFromText(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), EngineTimeout);
    QCOMPARE(finished.first().first().toBool(), false);
    QTRY_VERIFY_WITH_TIMEOUT(textOf(view.engineView()->page())
                                 .contains(QStringLiteral("このサイトにアクセスできません")),
                             EngineTimeout);
}

int main(int argc, char *argv[])
{
    // A machine set to no language at all, as a fresh one may be.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    TestEngineLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginelanguage.moc"
