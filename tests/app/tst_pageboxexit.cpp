// The real program, its main page opening boxes without end, ends on SIGTERM
// as a desktop session asks it to: exit code 0, its files written.
#include "../common/httpserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int Wait = 60000;

} // namespace

class TestPageBoxExit : public QObject
{
    Q_OBJECT

private slots:
    void endsOnTerminationUnderBoxes_data();
    void endsOnTerminationUnderBoxes();
};

void TestPageBoxExit::endsOnTerminationUnderBoxes_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::newRow("alert") << QByteArray("alert(1)");
    QTest::newRow("confirm") << QByteArray("confirm('sure?')");
    QTest::newRow("prompt") << QByteArray("prompt('name?')");
}

void TestPageBoxExit::endsOnTerminationUnderBoxes()
{
    QFETCH(QByteArray, call);
    HttpServer server;
    QVERIFY(server.isListening());
    // The page tells the server just before its boxes begin.
    server.page("/loop", "<html><head><title>Loop</title></head><body><script>"
                         "fetch('/boxes').finally(() => { for (;;) " +
                             call + "; });</script></body></html>");
    QTemporaryDir folder; // a portable copy keeps its files beside itself
    QTemporaryDir aside;  // home and runtime folder
    QVERIFY(folder.isValid() && aside.isValid());
    const QString program = folder.filePath(QStringLiteral("Pelmora"));
    QVERIFY(QFile::copy(QStringLiteral(PELMORA_PROGRAM), program));
    QVERIFY(QDir().mkpath(aside.filePath("run")));
    QFile::setPermissions(aside.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", aside.filePath("home"));
    env.insert("XDG_CONFIG_HOME", aside.filePath("home/.config"));
    env.insert("XDG_DATA_HOME", aside.filePath("home/.local/share"));
    env.insert("XDG_CACHE_HOME", aside.filePath("home/.cache"));
    env.insert("XDG_RUNTIME_DIR", aside.filePath("run"));
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS",
               "--disable-gpu --disable-background-networking --disable-component-update");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that the engine's helpers end with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, {server.address("/loop")});
    QVERIFY2(process.waitForStarted(Wait), qPrintable(process.errorString()));
    const pid_t pid = pid_t(process.processId());
    const auto endGroup = qScopeGuard([pid] { ::kill(-pid, SIGKILL); });

    QVERIFY2(QTest::qWaitFor([&] { return server.requests.contains("/boxes"); }, Wait),
             qPrintable(QString::fromLatin1(server.requests.join(' ')) + ' ' +
                        QString::fromLocal8Bit(process.readAll())));
    ::kill(pid, SIGTERM);
    QVERIFY2(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, Wait),
             "the program did not end on SIGTERM");
    const QString output = QString::fromLocal8Bit(process.readAll());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, qPrintable(output));
    // The close sequence ran: the placement and every list are on disk.
    for (const char *file :
         {"data.ini", "okiniiri1/okini1.txt", "okiniiri5/okini2.txt", "oboegaki.txt"})
        QVERIFY2(QFileInfo::exists(folder.filePath(QLatin1String(file))), file);
}

QTEST_MAIN(TestPageBoxExit)
#include "tst_pageboxexit.moc"
