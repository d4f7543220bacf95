// A data folder the program may read but not write: a read-only mount, or a
// folder of another user. The program starts, says so once, locks the lists,
// and can always be ended: by the user without saving, or by the system.
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "../common/wiredwindows.h"
#include "ui/listview.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>
#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (QFileInfo(file).fileName() == QLatin1String("Pelmora"))
            continue; // the program itself, in its portable folder
        files[QDir(folder).relativeFilePath(file.fileName())] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A folder of stored lists, made read-only by a read-only bind mount of
// itself for the fixture's life. Needs the right to mount (root).
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        QDir dir(path);
        for (int i = 1; i <= 5; ++i) {
            const QString folder = QStringLiteral("okiniiri%1").arg(i);
            dir.mkpath(folder);
            writeFile(dir.filePath(folder + "/okini0.txt"), "1\r\n");
            writeFile(dir.filePath(folder + "/okini1.txt"), "Stored\r\n");
            writeFile(dir.filePath(folder + "/okini2.txt"), "http://stored.invalid/\r\n");
        }
        dir.mkpath("savepicture");
        dir.mkpath("webengine");
        writeFile(dir.filePath("oboegaki.txt"), "memo\r\n");
        writeFile(dir.filePath("data.ini"),
                  "[form]\r\nleft=20\r\ntop=30\r\nwidth=700\r\nheight=500\r\n");
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount(m_path.toLocal8Bit().constData());
    }

    // Empty when the folder is read-only now, else why not.
    QString seal()
    {
        const QByteArray path = m_path.toLocal8Bit();
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
            return QStringLiteral("cannot bind-mount (not root?): ") + qt_error_string(errno);
        m_mounted = true;
        if (::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0)
            return QStringLiteral("cannot remount read-only: ") + qt_error_string(errno);
        return QFile(m_path + "/probe").open(QIODevice::WriteOnly)
                   ? QStringLiteral("the folder is still writable")
                   : QString();
    }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace

class TestReadOnlyFolder : public QObject
{
    Q_OBJECT

private slots:
    void saidOnceAndListsLocked();
    void closeWithoutSaving();
    void realProgramEndsOnTermination();
};

void TestReadOnlyFolder::saidOnceAndListsLocked()
{
    WiredWindows<FakeWebView> windows;
    ReadOnlyFolder folder(windows.folder.path());
    if (const QString why = folder.seal(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const auto before = snapshot(windows.folder.path());
    AnsweredBoxes boxes;
    pelmora::ui::MainWindow &f = windows.mainWindow;
    QVERIFY(windows.showMain());
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QVERIFY2(control<QStatusBar>(f, names::statusBar)->currentMessage().contains("書き込めない"),
             qPrintable(control<QStatusBar>(f, names::statusBar)->currentMessage()));
    for (int i = 0; i < 5; ++i) {
        QVERIFY(f.isLocked(f.favouriteLists()[i]));
        QCOMPARE(countOf(f.favouriteLists()[i]), 1); // read as stored
        QVERIFY(control<QTabWidget>(f, names::listTabs)
                    ->tabBar()
                    ->tabToolTip(i)
                    .contains("書き込めない"));
    }
    QVERIFY(f.isLocked(control<pelmora::ui::ListView>(f, names::memoList)));
    // A change is refused in Japanese, not lost later.
    windows.main()->complete("http://page.invalid/", "Page");
    control<QAction>(f, names::addFavouriteAction)->trigger();
    QCOMPARE(countOf(control<pelmora::ui::ListView>(f, names::favouriteLists[0])), 1);
    QVERIFY(control<QStatusBar>(f, names::statusBar)->currentMessage().contains("お気に入り A"));
    // Nothing changed: the close ends the program without a word.
    QVERIFY(f.close());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(snapshot(windows.folder.path()), before);
}

// The placement changed and cannot be stored: the box offers to try again
// (the default), to keep the window open, or to end without saving.
void TestReadOnlyFolder::closeWithoutSaving()
{
    WiredWindows<FakeWebView> windows;
    ReadOnlyFolder folder(windows.folder.path());
    if (const QString why = folder.seal(); !why.isEmpty())
        QSKIP(qPrintable(why));
    pelmora::ui::MainWindow &f = windows.mainWindow;
    QVERIFY(windows.showMain());
    f.setGeometry(f.geometry().translated(40, 40));

    AnsweredBoxes boxes;
    boxes.answer(QStringLiteral("FailureBox"), QMessageBox::Cancel);
    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    boxes.answer(QStringLiteral("FailureBox"), QMessageBox::Discard);
    QVERIFY(f.close());
    QVERIFY(!f.isVisible());

    QCOMPARE(boxes.seen.size(), 2);
    for (const AnsweredBoxes::Seen &seen : boxes.seen) {
        const pelmora::web::BoxRequest &box = seen.request;
        QCOMPARE(box.name, QStringLiteral("FailureBox"));
        QCOMPARE(box.buttons, QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(box.buttonTexts.value(QMessageBox::Retry), QStringLiteral("再試行"));
        QCOMPARE(box.buttonTexts.value(QMessageBox::Discard), QStringLiteral("保存せずに終了"));
        QCOMPARE(box.buttonTexts.value(QMessageBox::Cancel), QStringLiteral("キャンセル"));
        QCOMPARE(box.defaultButton, QMessageBox::Retry);
        QCOMPARE(box.escapeButton, QMessageBox::Cancel);
        QCOMPARE(box.parent, static_cast<QWidget *>(&f));
    }
}

// The system ends the real program in a read-only folder: it ends with 0,
// and the folder is as it was.
void TestReadOnlyFolder::realProgramEndsOnTermination()
{
    QTemporaryDir work;
    const QString path = work.filePath("portable");
    QVERIFY(QDir().mkpath(path));
    QVERIFY(QFile::copy(QStringLiteral(PELMORA_PROGRAM), path + "/Pelmora"));
    ReadOnlyFolder folder(path);
    if (const QString why = folder.seal(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const auto before = snapshot(path);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", work.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", work.filePath("runtime"));
    QDir().mkpath(work.filePath("runtime"));
    QFile::setPermissions(work.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking "
                                             "--host-resolver-rules=\"MAP * ~NOTFOUND\"");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([] { ::setpgid(0, 0); });
    program.start(path + "/Pelmora", {});
    QVERIFY(program.waitForStarted(30000));
    const auto pid = pid_t(program.processId());
    const auto endGroup = qScopeGuard([pid] { ::kill(-pid, SIGKILL); });
    // Up and running: the engine's helper has started.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("/proc/%1/task").arg(pid)) &&
                                 QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                         .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                         .size() > 3,
                             30000);
    QTest::qWait(1000);
    ::kill(pid, SIGTERM);
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(snapshot(path), before);
}

QTEST_MAIN(TestReadOnlyFolder)
#include "tst_readonlyfolder.moc"
