// The real program as a portable copy, from a folder of its own with a fresh
// home folder and the C locale: it keeps everything in its folder (the web
// engine's profile included) and leaves nothing in the home folder or the
// folder for temporary files; pages are asked for in Japanese first.
#include "../common/httpserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int Wait = 60000;

// Every file and folder under folder, hidden ones too, relative to it.
QStringList everythingIn(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

class TestPortable : public QObject
{
    Q_OBJECT

private slots:
    void leavesNoTraceOutsideItsFolder();
};

void TestPortable::leavesNoTraceOutsideItsFolder()
{
    HttpServer server;
    QVERIFY(server.isListening());
    // A page that keeps what a site keeps: a cookie and local storage.
    server.route("/site",
                 HttpServer::Response{200,
                                      "text/html; charset=utf-8",
                                      "<html><head><title>Site</title></head><body><script>"
                                      "localStorage.setItem('kept', 'yes');"
                                      "fetch('/stored');</script></body></html>",
                                      {{"Set-Cookie", "kept=yes; Max-Age=86400"}}});
    QTemporaryDir folder; // the portable copy's folder
    QTemporaryDir aside;  // home, runtime and temporary folders
    QVERIFY(folder.isValid() && aside.isValid());
    const QString program = folder.filePath(QStringLiteral("Pelmora"));
    QVERIFY(QFile::copy(QStringLiteral(PELMORA_PROGRAM), program));
    for (const char *sub : {"home", "run", "tmp"})
        QVERIFY(QDir().mkpath(aside.filePath(QLatin1String(sub))));
    QFile::setPermissions(aside.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The user's folders as a fresh account has them: all under home.
    for (const char *name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "LANGUAGE"})
        env.remove(QLatin1String(name));
    env.insert("HOME", aside.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", aside.filePath("run"));
    env.insert("TMPDIR", aside.filePath("tmp"));
    env.insert("LANG", "C");
    env.insert("LC_ALL", "C");
    // Drawn as this test is: offscreen, or on the X server of a desktop.
    env.insert("QT_QPA_PLATFORM", QGuiApplication::platformName());
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that the engine's helpers end with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, {server.address("/site")});
    QVERIFY2(process.waitForStarted(Wait), qPrintable(process.errorString()));
    const pid_t pid = pid_t(process.processId());
    const auto endGroup = qScopeGuard([pid] { ::kill(-pid, SIGKILL); });

    QVERIFY2(QTest::qWaitFor([&] { return server.requests.contains("/stored"); }, Wait),
             qPrintable(QString::fromLocal8Bit(process.readAll())));
    ::kill(pid, SIGTERM);
    QVERIFY2(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, Wait),
             "the program did not end on SIGTERM");
    const QString output = QString::fromLocal8Bit(process.readAll());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, qPrintable(output));

    // Asked for in Japanese first, though the machine's language is none.
    const QByteArray head = server.heads.value(server.requests.indexOf("/site"));
    QVERIFY2(head.contains("\r\nAccept-Language: ja,") ||
                 head.contains("\r\nAccept-Language: ja\r"),
             head.constData());
    // The site's cookie is kept in the copy's folder, and nothing anywhere else.
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("webengine/Cookies"))).isFile());
    QCOMPARE(everythingIn(aside.filePath("home")), QStringList());
    QCOMPARE(everythingIn(aside.filePath("tmp")), QStringList());
}

QTEST_MAIN(TestPortable)
#include "tst_portable.moc"
