// The real program, its main page asking without end (boxes, print dialogs,
// sign-in, permissions) or not answering at all, ends when it is asked to:
// on SIGTERM, as a desktop session asks, and, on an X server with a window
// manager, when its main window's close button is pressed while what the
// page asked is on screen. Exit code 0, its files written.
#include "../common/httpserver.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int Wait = 60000;

struct Window
{
    QString id;
    QString title;
};

// The windows on screen that belong to process pid, from the window manager's list.
QList<Window> windowsOf(qint64 pid)
{
    QProcess list;
    list.start(QStringLiteral("wmctrl"), {QStringLiteral("-lp")});
    list.waitForFinished(Wait);
    QList<Window> found;
    for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() >= 4 && fields.at(2).toLongLong() == pid)
            found.append({fields.at(0), fields.mid(4).join(u' ')});
    }
    return found;
}

} // namespace

class TestPageBoxExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsWhenAskedUnderWhatThePageAsks_data();
    void endsWhenAskedUnderWhatThePageAsks();

private:
    // On an X server: the close button, else SIGTERM.
    bool m_closeButton = false;
};

void TestPageBoxExit::initTestCase()
{
    m_closeButton = QGuiApplication::platformName() == QLatin1String("xcb");
    if (m_closeButton && QStandardPaths::findExecutable(QStringLiteral("wmctrl")).isEmpty())
        QSKIP("needs wmctrl");
}

void TestPageBoxExit::endsWhenAskedUnderWhatThePageAsks_data()
{
    QTest::addColumn<QByteArray>("script"); // run once the page has told the server
    QTest::addColumn<QString>("shown");     // the title of what it brings up, if a window
    QTest::newRow("alert") << QByteArray("for (;;) alert(1)") << "からのメッセージ";
    QTest::newRow("confirm") << QByteArray("for (;;) confirm('sure?')") << "からのメッセージ";
    QTest::newRow("prompt") << QByteArray("for (;;) prompt('name?')") << "からのメッセージ";
    QTest::newRow("print") << QByteArray("setInterval(() => print(), 300)") << "印刷";
    QTest::newRow("permissions") << QByteArray(
                                        "setInterval(() => Notification.requestPermission(), 200)")
                                 << "アクセス許可";
    QTest::newRow("sign-in") << QByteArray("location = '/locked'") << "サインイン";
    QTest::newRow("not answering") << QByteArray("for (;;) {}") << QString();
}

void TestPageBoxExit::endsWhenAskedUnderWhatThePageAsks()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, shown);
    HttpServer server;
    QVERIFY(server.isListening());
    // The page tells the server just before it starts.
    server.page("/loop", "<html><head><title>Loop</title></head><body><script>"
                         "fetch('/boxes').finally(() => { " +
                             script + "; });</script></body></html>");
    server.requireBasicAuth("/locked", "alice:secret", "loop");
    QTemporaryDir folder; // a portable copy keeps its files beside itself
    QTemporaryDir aside;  // home and runtime folder
    QVERIFY(folder.isValid() && aside.isValid());
    const QString program = folder.filePath(QStringLiteral("Pelmora"));
    QVERIFY(QFile::copy(QStringLiteral(PELMORA_PROGRAM), program));
    QVERIFY(QDir().mkpath(aside.filePath("run")));
    QFile::setPermissions(aside.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", QGuiApplication::platformName());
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
    if (!m_closeButton) {
        ::kill(pid, SIGTERM);
    } else {
        // The page's window is on screen, and the main window's close button is pressed.
        const auto isShown = [&](const Window &w) {
            return !shown.isEmpty() && w.title.contains(shown);
        };
        if (!shown.isEmpty())
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             const QList<Window> windows = windowsOf(pid);
                             return std::any_of(windows.cbegin(), windows.cend(), isShown);
                         },
                         Wait),
                     qPrintable(shown));
        QString mainWindow;
        for (const Window &w : windowsOf(pid))
            if (!isShown(w))
                mainWindow = w.id;
        QVERIFY(!mainWindow.isEmpty());
        QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", mainWindow});
    }
    QVERIFY2(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, Wait),
             "the program did not end");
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
