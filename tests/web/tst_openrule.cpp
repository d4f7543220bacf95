/*
 * Checks which target addresses pelmora::web::mayOpen accepts for a given initiator. Each table
 * row pairs a target and an initiator with the expected answer, and the test body runs once per
 * row, turning both strings into QUrl values and comparing the result. The rows are independent
 * and share no state, so their order does not matter. Several refused rows sit beside an accepted
 * one that differs in a single respect, such as the initiator, the port or the fragment.
 */
#include "web/openrule.h"

#include <QTest>
#include <QUrl>

// Which addresses a new window (or an address from outside) may load, by who asks.
class TestOpenRule : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
};

void TestOpenRule::rule_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("initiator");
    QTest::addColumn<bool>("allowed");

    const QString web = QStringLiteral("http://127.0.0.1:8000/page.html");
    const QString local = QStringLiteral("file:///home/u/saved/page.html");
    // Left as a null string, so QUrl(initiator) is an empty URL: that is how the rows express that
    // no page is asking.
    const QString user; // the command line, another program

    QTest::newRow("web from web") << "https://example.org/a?b=c#d" << web << true;
    QTest::newRow("web from a local page") << "http://127.0.0.1:8000/x" << local << true;
    QTest::newRow("web from the user") << "https://example.org/" << user << true;
    // The scheme alone would pass here; the row fails a rule that does not also look at the host.
    QTest::newRow("web without a host") << "http:///x" << web << false;
    QTest::newRow("about:blank from web") << "about:blank" << web << true;
    QTest::newRow("about:blank, any letter case") << "ABOUT:blank" << web << true;

    QTest::newRow("file from web") << "file:///etc/passwd" << web << false;
    QTest::newRow("file from https") << "file:///etc/passwd"
                                     << "https://a.test/" << false;
    // The initiator has no host or path to judge it by, yet it must not count as local or as the
    // user.
    QTest::newRow("file from a blank page") << "file:///etc/passwd"
                                            << "about:blank" << false;
    QTest::newRow("file from a data page") << "file:///etc/passwd"
                                           << "data:text/html,x" << false;
    QTest::newRow("file host form from web") << "file://server/share/x" << web << false;
    QTest::newRow("FILE in capitals from web") << "FILE:///etc/passwd" << web << false;
    QTest::newRow("file from a local page") << "file:///home/u/saved/other.html" << local << true;
    QTest::newRow("file from the user") << "file:///home/u/a.html" << user << true;
    // The user may open files, as the row above shows, but a bare scheme names none.
    QTest::newRow("file without a path from the user") << "file:" << user << false;
    QTest::newRow("about:blank from the user") << "about:blank" << user << true;

    QTest::newRow("javascript from web") << "javascript:alert(1)" << web << false;
    QTest::newRow("javascript from the user") << "javascript:alert(1)" << user << false;
    QTest::newRow("javascript from a local page") << "javascript:alert(1)" << local << false;
    QTest::newRow("JavaScript mixed case") << "JaVaScRiPt:alert(1)" << web << false;
    QTest::newRow("data from web") << "data:text/html,<script>alert(1)</script>" << web << false;
    QTest::newRow("data from the user") << "data:text/html,x" << user << false;
    QTest::newRow("view-source") << "view-source:http://127.0.0.1/" << web << false;
    QTest::newRow("chrome") << "chrome://settings" << web << false;
    QTest::newRow("chrome crash") << "chrome://crash" << user << false;
    QTest::newRow("devtools") << "devtools://devtools/bundled/inspector.html" << web << false;
    QTest::newRow("qrc") << "qrc:/x.html" << local << false;
    QTest::newRow("about other than blank") << "about:config" << web << false;
    QTest::newRow("about:blank with more") << "about:blankx" << web << false;
    // Pairs with the "#top" row below: a fragment is accepted in general, so a rule that drops
    // fragments before comparing would wrongly let this one through.
    QTest::newRow("what the engine refused") << "about:blank#blocked" << web << false;
    QTest::newRow("about:blank with a fragment") << "about:blank#top" << web << true;
    QTest::newRow("filesystem") << "filesystem:http://127.0.0.1:8000/temporary/x" << web << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/x" << web << false;
    QTest::newRow("mailto") << "mailto:a@b.test" << web << false;
    QTest::newRow("relative") << "/page" << web << false;
    QTest::newRow("empty") << "" << web << false;
    QTest::newRow("not an address") << "http://[::1" << web << false;

    QTest::newRow("own blob") << "blob:http://127.0.0.1:8000/0a1b" << web << true;
    // Host and scheme equal those of the initiator; only port 9000 against 8000 differs, so the
    // port has to be part of the comparison.
    QTest::newRow("another origin's blob") << "blob:http://127.0.0.1:9000/0a1b" << web << false;
    QTest::newRow("blob of a local page") << "blob:file:///0a1b" << local << false;
    // The same blob is allowed when its own page asks; here there is no initiator origin to match
    // it with.
    QTest::newRow("blob from the user") << "blob:http://127.0.0.1:8000/0a1b" << user << false;
}

void TestOpenRule::rule()
{
    QFETCH(QString, target);
    QFETCH(QString, initiator);
    QFETCH(bool, allowed);
    QCOMPARE(pelmora::web::mayOpen(QUrl(target), QUrl(initiator)), allowed);
}

// Only QUrl and strings are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestOpenRule)
#include "tst_openrule.moc"
