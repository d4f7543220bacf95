/*
 * Checks that one copy runs per data folder, and how a later start deals with the copy that holds
 * it. A running copy is either a RunningCopy inside this process or a separate probe program
 * started through Probe, whose printed lines tell the outcome of its claim. The two ends meet at a
 * local socket whose place depends on the environment, so the variables must be set before a copy
 * is made or a name computed. A copy inside this process answers only while events are processed
 * here, which the waiting helpers of Qt Test do.
 */
#include "app/commandline.h"
#include "app/singleinstance.h"
#include "store/instancelock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using pelmora::app::SingleInstance;
using pelmora::app::startAddress;
using Claim = SingleInstance::Claim;

// One running program per data folder: a later start hands over to the
// running copy, waits while that one starts or closes, and is not stopped by
// a copy that died. The later starts here are real processes.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot first and cleanupTestCase last; the others run in the order declared
    // here, each `_data` slot supplying the rows for its test.
    void initTestCase();
    void cleanupTestCase();
    void startAddresses_data();
    void startAddresses();
    void laterStartHandsOver_data();
    void laterStartHandsOver();
    void laterStartWaitsForAStartingCopy();
    void laterStartWaitsForAClosingCopy();
    void deadCopyLeavesNothingBehind();
    void foldersRunSideBySide();

    void receivedAddresses_data();
    void receivedAddresses();
    void badPeersAreClosed_data();
    void badPeersAreClosed();
    void idleConnectionsStayBounded();
    void noAnswerIsKnownSoon_data();
    void noAnswerIsKnownSoon();
    void socketFolder_data();
    void socketFolder();

    // With a second account on this machine
    void otherUsersEndsAreRefused();
    void otherUserOnSharedFolder_data();
    void otherUserOnSharedFolder();

private:
    // A second local account, where one could be made; else why not.
    struct Account
    {
        // Copied out of the passwd entry, which lies in static storage that a later lookup may
        // overwrite.
        QString name;
        uint uid = 0;
        uint gid = 0;
    };
    // Empty when there is no usable second account; the tests that need one then skip with
    // m_noOtherWhy as the reason.
    std::optional<Account> m_other;
    QString m_noOtherWhy;
    // True only if this run created the account, so that cleanup does not delete one that was
    // there before.
    bool m_madeOther = false;
};

namespace {

// A start of the probe program in a process of its own. It prints one line for the outcome of its
// claim; with --hold it stays running, prints a further line when asked to open something, and is
// ended by closing its standard input. If a check fails midway, destroying the QProcess kills
// whatever still runs.
struct Probe
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    void start(const QString &folder, const QString &address, bool hold = false)
    {
        // The probe takes folder and address by position, so an empty address is still passed as
        // an argument.
        QStringList args{folder, address};
        if (hold)
            args << QStringLiteral("--hold");
        process->start(QStringLiteral(INSTANCE_PROBE), args);
    }
    // Through runner, which runs the probe and its args as another user.
    void startAs(const QStringList &runner, const QProcessEnvironment &env, const QStringList &args)
    {
        process->setProcessEnvironment(env);
        // The runner's first element is the program and the rest its options, followed by the
        // probe and its arguments: setpriv --reuid=... probe --serve path.
        process->start(runner.first(), runner.mid(1) + QStringList{INSTANCE_PROBE} + args);
    }
    // Ended (with its exit code), also when it already had.
    bool ended()
    {
        // waitForFinished returns false for a process that has already ended, hence the look at
        // the state first. It does not run this process's event loop, so a RunningCopy here cannot
        // answer meanwhile; call said() before this.
        return process->state() == QProcess::NotRunning || process->waitForFinished(20000);
    }
    // The claim's outcome, once printed.
    QString said(int ms = 20000)
    {
        // qWaitFor keeps processing events, which lets a RunningCopy in this same process serve
        // the probe while the test waits for its line.
        if (!QTest::qWaitFor([this] { return process->canReadLine(); }, ms))
            return QStringLiteral("<nothing>");
        return QString::fromLocal8Bit(process->readLine()).trimmed();
    }
};

// This process as the copy that runs on a folder of its own, and the
// activations it was asked for.
struct RunningCopy
{
    // On folder, or on a temporary one of its own.
    explicit RunningCopy(const QString &folder = {}) : path(folder.isEmpty() ? own.path() : folder)
    {
    }

    // The order of the members matters: each is built from those above it. Destruction runs
    // backwards, so the spy goes before the instance, the instance before the lock it refers to,
    // and the temporary folder last.
    QTemporaryDir own;
    QString path;
    pelmora::store::InstanceLock lock;
    SingleInstance instance{path, lock};
    // The claim is made during construction, so a test must check this value before it relies on
    // the copy running.
    Claim claim = instance.claim(QString());
    QSignalSpy asked{&instance, &SingleInstance::activationRequested};
};

// Environment variables changed for one case, put back after it.
class Environment
{
public:
    // An instance must outlive the copies and probes that depend on its variables, so it is
    // declared before them.
    Environment() = default;
    // A copy would put the same old values back a second time, at a later moment.
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;
    ~Environment()
    {
        for (const auto &[name, value] : m_old) {
            // No value means the variable was not set at all, which differs from set to empty and
            // is put back by unsetting it.
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char *name, const QString &value)
    {
        // The old value must be noted before the change, or the destructor would restore the new
        // one.
        remember(name);
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char *name)
    {
        m_old.emplace_back(name, qEnvironmentVariableIsSet(name)
                                     ? std::optional<QByteArray>(qgetenv(name))
                                     : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_old;
};

// Creates the folder, or takes an existing one, and gives it exactly this owner and mode. The mode
// is set by chmod because the one mkpath gives depends on the umask. With the default owner and
// group chown changes nothing and needs no root; giving a folder to another user does.
bool makeFolder(const QString &path, mode_t mode, uint owner = ::geteuid(),
                uint group = ::getegid())
{
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(name.constData(), owner, group) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

// Permission bits of the path itself: lstat does not follow a link, and the mask drops the file
// type, so 040700 becomes 0700. On failure the result is mode_t(-1), which equals no real mode.
mode_t modeOf(const QString &path)
{
    struct stat file = {};
    return ::lstat(QFile::encodeName(path).constData(), &file) == 0 ? file.st_mode & 07777
                                                                    : mode_t(-1);
}

// The name must match the one the lock uses, since otherUsersEndsAreRefused empties this file to
// take away the holder's process.
QString lockFileOf(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("pelmora.instance"));
}

} // namespace

void TestSingleInstance::initTestCase()
{
    // Every start here puts its socket into a folder of the test's own.
    static QTemporaryDir runtime;
    // Static, so the folder outlives this function and is removed when the test program exits.
    QVERIFY(runtime.isValid());
    // Set in this process, so the probes inherit it and work out the same socket name as the
    // copies made here.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    // Without root the run goes on: just the tests with a second account are skipped, and the
    // reason is kept for their message.
    if (::geteuid() != 0) {
        m_noOtherWhy = QStringLiteral("not run as root, so no second account can be made");
        return;
    }
    const QString useradd = QStandardPaths::findExecutable(QStringLiteral("useradd"));
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (useradd.isEmpty() || setpriv.isEmpty()) {
        m_noOtherWhy = QStringLiteral("useradd or setpriv is missing");
        return;
    }
    const QString name = QStringLiteral("pelmoraprobe");
    // An account that already exists is reused, and m_madeOther stays false so that it survives
    // the cleanup.
    if (!::getpwnam("pelmoraprobe")) {
        QProcess add;
        add.start(useradd, {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name});
        if (!add.waitForFinished(60000) || add.exitCode() != 0) {
            m_noOtherWhy = QStringLiteral("useradd failed: ") +
                           QString::fromLocal8Bit(add.readAllStandardError()).trimmed();
            return;
        }
        // Noted before the lookup below, so the account is removed again even if that lookup
        // fails.
        m_madeOther = true;
    }
    const passwd *entry = ::getpwnam("pelmoraprobe");
    if (!entry) {
        m_noOtherWhy = QStringLiteral("the account made is not found");
        return;
    }
    m_other = Account{name, entry->pw_uid, entry->pw_gid};
}

void TestSingleInstance::cleanupTestCase()
{
    if (m_madeOther)
        QProcess::execute(QStringLiteral("userdel"), {QStringLiteral("pelmoraprobe")});
}

void TestSingleInstance::startAddresses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("address");
    QTest::newRow("none") << QStringList{"Pelmora"} << "";
    QTest::newRow("https") << QStringList{"Pelmora", "https://example.com/a?b=1#c"}
                           << "https://example.com/a?b=1#c";
    QTest::newRow("http") << QStringList{"Pelmora", "http://127.0.0.1:8080/"}
                          << "http://127.0.0.1:8080/";
    // Addresses come out in encoded form: the space becomes %20.
    QTest::newRow("file") << QStringList{"Pelmora", "file:///home/u/a b.html"}
                          << "file:///home/u/a%20b.html";
    // Scheme and host are compared and returned in lower case, so capitals neither block an
    // address nor survive in it.
    QTest::newRow("scheme in capitals")
        << QStringList{"Pelmora", "HTTPS://Example.com/"} << "https://example.com/";
    QTest::newRow("javascript") << QStringList{"Pelmora", "javascript:alert(1)"} << "";
    QTest::newRow("data") << QStringList{"Pelmora", "data:text/html,x"} << "";
    QTest::newRow("blank page") << QStringList{"Pelmora", "about:blank"} << "";
    QTest::newRow("file without a path") << QStringList{"Pelmora", "file:"} << "";
    QTest::newRow("a path") << QStringList{"Pelmora", "/home/u/a.html"} << "";
    QTest::newRow("a host alone") << QStringList{"Pelmora", "example.com"} << "";
    QTest::newRow("http without host") << QStringList{"Pelmora", "http:///x"} << "";
    QTest::newRow("an option") << QStringList{"Pelmora", "--no-sandbox"} << "";
    // More than one argument gives no address at all, rather than the first of them.
    QTest::newRow("two arguments")
        << QStringList{"Pelmora", "https://a.test/", "https://b.test/"} << "";
}

void TestSingleInstance::startAddresses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, address);
    QCOMPARE(startAddress(arguments), address);
}

void TestSingleInstance::laterStartHandsOver_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("with an address") << "https://from.outside/";
    QTest::newRow("without one") << "";
}

void TestSingleInstance::laterStartHandsOver()
{
    QFETCH(QString, address);
    RunningCopy running;
    QCOMPARE(running.claim, Claim::Running);

    Probe later;
    later.start(running.path, address);
    // This wait also runs the events of the copy in this process; without it the probe would get
    // no answer.
    QCOMPARE(later.said(), QStringLiteral("handed over"));
    QVERIFY(later.ended());
    QCOMPARE(later.process->exitCode(), 0);
    QCOMPARE(running.asked.count(), 1);
    // The first recorded signal's first argument is the address handed over; a start without one
    // still activates, with an empty string.
    QCOMPARE(running.asked.first().first().toString(), address);
}

// A copy whose event loop doesn't run yet answers once it does.
void TestSingleInstance::laterStartWaitsForAStartingCopy()
{
    RunningCopy running;
    QCOMPARE(running.claim, Claim::Running);
    Probe later;
    later.start(running.path, QStringLiteral("https://a.test/"));
    // The probe must exist before the sleep, so that the two seconds are spent facing a copy that
    // does not answer.
    QVERIFY(later.process->waitForStarted());
    QThread::sleep(2); // busy starting: no events
    QCOMPARE(later.said(), QStringLiteral("handed over"));
    QCOMPARE(running.asked.count(), 1);
    QVERIFY(later.ended());
}

// A closing copy has saved for the last time: the later start waits for it
// to end and then runs with the files as that copy left them.
void TestSingleInstance::laterStartWaitsForAClosingCopy()
{
    QTemporaryDir folder;
    // Held by pointer so the test can end the copy midway. The folder is owned outside it, because
    // a copy's own temporary folder would vanish with it.
    auto running = std::make_unique<RunningCopy>(folder.path());
    QCOMPARE(running->claim, Claim::Running);
    running->instance.setClosing();

    Probe later;
    later.start(folder.path(), QString());
    // Events are processed during these 1.5 seconds, so the silence comes from the closing state
    // and not from a blocked loop.
    QCOMPARE(later.said(1500), QStringLiteral("<nothing>")); // still waiting
    QCOMPARE(running->asked.count(), 0);
    // Destroys the instance and then the lock, which frees the folder for the waiting probe.
    running.reset(); // the closing copy has ended
    QCOMPARE(later.said(), QStringLiteral("running"));
    QVERIFY(later.ended());
}

// A copy killed outright has no chance to tidy up, so its lock file and socket may still be there.
// The next start must take the folder over promptly and also become reachable, which a third start
// proves by handing its address to it.
void TestSingleInstance::deadCopyLeavesNothingBehind()
{
    QTemporaryDir folder;
    Probe first;
    first.start(folder.path(), QString(), true);
    QCOMPARE(first.said(), QStringLiteral("running"));
    ::kill(pid_t(first.process->processId()), SIGKILL);
    // Waits until the killed process is really gone; until then the folder could still count as
    // held.
    QVERIFY(first.ended());

    Probe next;
    next.start(folder.path(), QStringLiteral("https://a.test/"), true);
    QCOMPARE(next.said(5000), QStringLiteral("running"));
    // and it answers later starts itself
    Probe later;
    later.start(folder.path(), QStringLiteral("https://b.test/"));
    QCOMPARE(later.said(), QStringLiteral("handed over"));
    // The holding probe prints a second line for the activation, which shows that the address
    // reached it and not just that the later start was satisfied.
    QCOMPARE(next.said(), QStringLiteral("asked to open \"https://b.test/\""));
    QVERIFY(later.ended());
    next.process->closeWriteChannel();
    QVERIFY(next.ended());
}

// Both probes hold at the same time and share one runtime folder, so this passes only if lock and
// socket name differ by data folder. With a shared name the second would hand over instead of
// running.
void TestSingleInstance::foldersRunSideBySide()
{
    QTemporaryDir one;
    QTemporaryDir two;
    Probe first;
    Probe second;
    first.start(one.path(), QString(), true);
    second.start(two.path(), QString(), true);
    QCOMPARE(first.said(), QStringLiteral("running"));
    QCOMPARE(second.said(), QStringLiteral("running"));
    for (Probe *probe : {&first, &second}) {
        probe->process->closeWriteChannel();
        QVERIFY(probe->ended());
    }
}

// What a connection to the running copy may open: what the command line
// may, nothing else. Anything else only brings the window to the front.
void TestSingleInstance::receivedAddresses_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << QByteArray("https://a.test/x?y=1#z") << "https://a.test/x?y=1#z";
    QTest::newRow("http") << QByteArray("http://127.0.0.1:8080/") << "http://127.0.0.1:8080/";
    QTest::newRow("file") << QByteArray("file:///home/u/a%20b.html") << "file:///home/u/a%20b.html";
    // An empty address is a valid request: the line sent is "open " and a newline, and the window
    // is activated without opening anything.
    QTest::newRow("none") << QByteArray() << "";
    QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << "";
    QTest::newRow("javascript in capitals") << QByteArray("JavaScript:alert(1)") << "";
    QTest::newRow("data") << QByteArray("data:text/html,<script>alert(1)</script>") << "";
    QTest::newRow("about") << QByteArray("about:blank") << "";
    QTest::newRow("view-source") << QByteArray("view-source:https://a.test/") << "";
    QTest::newRow("chrome") << QByteArray("chrome://settings") << "";
    QTest::newRow("qrc") << QByteArray("qrc:/pictures/x.png") << "";
    QTest::newRow("ftp") << QByteArray("ftp://a.test/") << "";
    QTest::newRow("http without host") << QByteArray("http:///etc/passwd") << "";
    QTest::newRow("file without path") << QByteArray("file:") << "";
    QTest::newRow("a path") << QByteArray("/etc/passwd") << "";
}

void TestSingleInstance::receivedAddresses()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, opened);
    RunningCopy running;
    QCOMPARE(running.claim, Claim::Running);

    QLocalSocket peer;
    peer.connectToServer(SingleInstance::serverName(running.path));
    QVERIFY(peer.waitForConnected(10000));
    // The exchange is one line each way: "open ", the address and a newline, answered by "ok" and
    // a newline. The raw bytes are written here to bypass the checks a later start makes on its
    // own command line.
    peer.write("open " + sent + '\n');
    QTRY_VERIFY_WITH_TIMEOUT(peer.canReadLine(), 20000);
    // A refused address is answered just like an accepted one; the difference shows in the empty
    // address of the signal below.
    QCOMPARE(peer.readLine(), QByteArray("ok\n"));
    QCOMPARE(running.asked.count(), 1);
    QCOMPARE(running.asked.first().first().toString(), opened);
}

void TestSingleInstance::badPeersAreClosed_data()
{
    QTest::addColumn<QByteArray>("sent");
    // Sends nothing, so only the running copy's time limit can close the connection.
    QTest::newRow("nothing") << QByteArray();
    // The address is acceptable but no newline follows, so it must never be acted on.
    QTest::newRow("an unfinished line") << QByteArray("open https://a.test/");
    // The 20 bytes before the padding put the line over the limit, although its start is a valid
    // command and it ends properly.
    QTest::newRow("a line too long")
        << "open https://a.test/" + QByteArray(SingleInstance::maxLine, 'a') + '\n';
    QTest::newRow("another command") << QByteArray("show https://a.test/\n");
}

void TestSingleInstance::badPeersAreClosed()
{
    QFETCH(QByteArray, sent);
    RunningCopy running;
    QCOMPARE(running.claim, Claim::Running);

    QLocalSocket peer;
    peer.connectToServer(SingleInstance::serverName(running.path));
    QVERIFY(peer.waitForConnected(10000));
    peer.write(sent);
    // Six times the wait for a line leaves room for a slow machine; both ends are served by this
    // process's event loop.
    QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState,
                              SingleInstance::lineWaitMs * 6);
    // Bytes received before the close stay readable, so an empty result proves that no "ok" was
    // sent.
    QCOMPARE(peer.readAll(), QByteArray());
    QCOMPARE(running.asked.count(), 0);
}

// Idle connections cost the running copy no more than a bounded number of
// open files, and none of them stays.
void TestSingleInstance::idleConnectionsStayBounded()
{
    QTemporaryDir folder;
    // A separate process, so that its open files can be counted without those of the 64 clients
    // here.
    Probe running;
    running.start(folder.path(), QString(), true);
    QCOMPARE(running.said(), QStringLiteral("running"));
    const QString openFolder = QStringLiteral("/proc/%1/fd").arg(running.process->processId());
    // Entries for sockets and pipes are links without an existing target, which QDir lists only
    // when QDir::System is given.
    const auto openFiles = [&] {
        return int(QDir(openFolder)
                       .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                       .size());
    };
    const int before = openFiles();
    // Zero would mean that /proc could not be read, and the bound below would then prove nothing.
    QVERIFY(before > 0);
    int most = before;

    std::vector<std::unique_ptr<QLocalSocket>> peers(64);
    for (auto &peer : peers) {
        peer = std::make_unique<QLocalSocket>();
        peer->connectToServer(SingleInstance::serverName(folder.path()));
        most = qMax(most, openFiles());
    }
    const bool allClosed = QTest::qWaitFor(
        [&] {
            // Sampled at every poll as well, since the running copy accepts connections in its own
            // time and the peak may come after the last connect.
            most = qMax(most, openFiles());
            return std::all_of(peers.begin(), peers.end(), [](const auto &peer) {
                return peer->state() == QLocalSocket::UnconnectedState;
            });
        },
        SingleInstance::lineWaitMs * 12);
    QVERIFY(allClosed);
    // The peak may exceed the start by the connection limit and two spare files. With 12 open
    // before and a limit of 8, 22 would pass and 23 would fail.
    QVERIFY2(most <= before + SingleInstance::maxConnections + 2,
             qPrintable(QStringLiteral("%1 open files before, %2 at most").arg(before).arg(most)));
    running.process->closeWriteChannel();
    QVERIFY(running.ended());
}

void TestSingleInstance::noAnswerIsKnownSoon_data()
{
    QTest::addColumn<bool>("plainFile");
    QTest::newRow("a plain file at the socket's name") << true;
    QTest::newRow("another program's socket there") << false;
}

// The folder is held, but what is at the socket's name is not the holder: a
// later start says so in a few seconds, and tells the address to nobody.
void TestSingleInstance::noAnswerIsKnownSoon()
{
    QFETCH(bool, plainFile);
    QTemporaryDir folder;
    Probe running;
    running.start(folder.path(), QString(), true);
    QCOMPARE(running.said(), QStringLiteral("running"));
    const QString name = SingleInstance::serverName(folder.path());
    // Takes the socket away while the holder keeps its lock, so the name is free for something
    // else although the folder is still in use.
    QVERIFY(QFile::remove(name));
    // It would take any address, as a program that took the name would.
    QLocalServer stranger;
    QByteArray heard;
    connect(&stranger, &QLocalServer::newConnection, &stranger, [&] {
        QLocalSocket *peer = stranger.nextPendingConnection();
        connect(peer, &QLocalSocket::readyRead, peer, [&heard, peer] {
            heard += peer->readAll();
            // Answers as a real copy would. The later start can therefore report "no answer" only
            // by checking who is at the other end, not because the reply is missing.
            peer->write("ok\n");
        });
    });
    if (plainFile) {
        // Opening for writing creates an empty plain file, to which no connection can be made.
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(stranger.listen(name));
    }

    Probe later;
    later.start(folder.path(), QStringLiteral("https://secret.test/"));
    // far less than the minute a later start waits for a copy that answers
    QCOMPARE(later.said(30000), QStringLiteral("no answer"));
    QVERIFY(later.ended());
    // Nothing may arrive at all: refusing after the address was sent would already have told it.
    QCOMPARE(heard, QByteArray());
    running.process->closeWriteChannel();
    QVERIFY(running.ended());
    // The holder has printed nothing since "running", so it was not asked to open anything either.
    QCOMPARE(running.process->readAll(), QByteArray());
}

void TestSingleInstance::socketFolder_data()
{
    // The runtime folder as found, the program's own folder in the temporary
    // folder as found, and where the socket goes: "runtime", "own" or nowhere.
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("used");
    QTest::newRow("runtime folder") << "private"
                                    << "missing"
                                    << "runtime";
    QTest::newRow("no runtime folder") << "unset"
                                       << "missing"
                                       << "own";
    QTest::newRow("runtime folder open to others") << "open"
                                                   << "missing"
                                                   << "own";
    QTest::newRow("runtime folder of another user") << "foreign"
                                                    << "missing"
                                                    << "own";
    QTest::newRow("own folder already there") << "unset"
                                              << "private"
                                              << "own";
    // The folder is the user's own but has mode 0777; it is still used, and the mode check in the
    // test requires it to be 0700 afterwards.
    QTest::newRow("own folder left open") << "unset"
                                          << "open"
                                          << "own";
    // With both places ruled out there is no socket, and the name is empty.
    QTest::newRow("own name taken by another user") << "unset"
                                                    << "foreign"
                                                    << "";
    QTest::newRow("own name is a link") << "unset"
                                        << "link"
                                        << "";
}

void TestSingleInstance::socketFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, own);
    QFETCH(QString, used);
    if ((runtime == "foreign" || own == "foreign") && ::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    constexpr uint nobody = 65534;
    QTemporaryDir base;
    const QString runtimeFolder = base.filePath("run");
    const QString temporary = base.filePath("tmp");
    // Must be formed as the program forms it: for user id 1000 it ends in tmp/pelmora-1000.
    const QString ownFolder = temporary + QStringLiteral("/pelmora-%1").arg(::geteuid());
    // World-writable with the sticky bit, like a usual temporary folder, where anyone may take a
    // name first.
    QVERIFY(makeFolder(temporary, 01777));
    Environment env;
    env.set("TMPDIR", temporary);
    if (runtime == "unset")
        env.unset("XDG_RUNTIME_DIR");
    else
        env.set("XDG_RUNTIME_DIR", runtimeFolder);
    if (runtime != "unset")
        QVERIFY(makeFolder(runtimeFolder, runtime == "open" ? 0755 : 0700,
                           runtime == "foreign" ? nobody : ::geteuid()));
    if (own == "link") {
        QVERIFY(makeFolder(base.filePath("elsewhere"), 0700));
        // The target has the right owner and mode, so being a link is the sole ground for refusing
        // it.
        QVERIFY(QFile::link(base.filePath("elsewhere"), ownFolder));
    } else if (own != "missing") {
        QVERIFY(makeFolder(ownFolder, own == "open" ? 0777 : 0700,
                           own == "foreign" ? nobody : ::geteuid()));
    }

    QTemporaryDir folder;
    // Computed after the variables and folders are in place, because the choice of folder depends
    // on both.
    const QString name = SingleInstance::serverName(folder.path());
    pelmora::store::InstanceLock lock;
    SingleInstance running(folder.path(), lock);
    // The lock alone decides the claim, so a copy without a socket still runs; later starts just
    // cannot reach it.
    QCOMPARE(running.claim(QString()), Claim::Running); // with or without a socket
    if (used.isEmpty()) {
        QCOMPARE(name, QString());
        return;
    }
    const QString expected = used == "runtime" ? runtimeFolder : ownFolder;
    QCOMPARE(QFileInfo(name).path(), expected);
    // Holds for the row that began with mode 0777 too, so the folder has been tightened by now.
    QCOMPARE(modeOf(expected), mode_t(0700));
    QLocalSocket peer;
    peer.connectToServer(name);
    // The connection shows that the socket really listens at the computed name.
    QVERIFY(peer.waitForConnected(10000));
}

namespace {

// Runs a program as account, with what follows on its command line.
QStringList runAs(uint uid, uint gid)
{
    // setpriv replaces itself with the program it runs, so the process id the test sees, and kills
    // in one case, is the probe's. Clearing the groups keeps root's extra groups from giving the
    // probe access the account lacks.
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(uid),
            QStringLiteral("--regid=%1").arg(gid), QStringLiteral("--clear-groups")};
}

} // namespace

// Another user's program at either end of a connection: the running copy
// closes the connection unheard, and a later start hands nothing over.
void TestSingleInstance::otherUsersEndsAreRefused()
{
    if (!m_other)
        QSKIP(qPrintable(m_noOtherWhy));
    QTemporaryDir work;
    // A QTemporaryDir is private to its owner; the other account needs to pass through it to reach
    // its folders.
    QVERIFY(makeFolder(work.path(), 0755));
    const QString theirRuntime = work.filePath("run-theirs");
    const QString theirFolder = work.filePath("data-theirs");
    const QString ourRuntime = work.filePath("run-ours");
    QVERIFY(makeFolder(theirRuntime, 0700, m_other->uid, m_other->gid));
    QVERIFY(makeFolder(theirFolder, 0700, m_other->uid, m_other->gid));
    QVERIFY(makeFolder(ourRuntime, 0700));
    QProcessEnvironment theirEnv = QProcessEnvironment::systemEnvironment();
    theirEnv.insert("XDG_RUNTIME_DIR", theirRuntime);
    Environment env;
    // Set before the copy is made, so its socket goes into the folder whose mode is loosened
    // below. The other account's probes get theirEnv instead.
    env.set("XDG_RUNTIME_DIR", ourRuntime);

    RunningCopy running;
    QCOMPARE(running.claim, Claim::Running);
    const QString name = SingleInstance::serverName(running.path);

    // Their client, let through the folder and the socket's own mode.
    QVERIFY(::chmod(QFile::encodeName(ourRuntime).constData(), 0711) == 0);
    // Connecting to a local socket needs write permission on it. With file modes out of the way,
    // the copy's own check of the user is what gets tested.
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0777) == 0);
    Probe client;
    client.startAs(runAs(m_other->uid, m_other->gid), theirEnv,
                   {"--send", name, "open https://secret.test/"});
    QCOMPARE(client.said(), QStringLiteral("<closed>"));
    QVERIFY(client.ended());
    QCOMPARE(running.asked.count(), 0);
    // Made private again, because a runtime folder open to others is passed over and the later
    // start would look for the socket elsewhere.
    QVERIFY(::chmod(QFile::encodeName(ourRuntime).constData(), 0700) == 0);

    // Their server, which would take any address, at our name. With the
    // holder's process gone from the lock file only the user check is left
    // to refuse it.
    Probe theirs;
    const QString theirSocket = QDir(theirRuntime).filePath("s");
    theirs.startAs(runAs(m_other->uid, m_other->gid), theirEnv, {"--serve", theirSocket});
    QCOMPARE(theirs.said(), QStringLiteral("listening"));
    QVERIFY(QFile::remove(name));
    // Connecting follows the link, so a start that uses our name reaches the other account's
    // server.
    QVERIFY(QFile::link(theirSocket, name));
    QVERIFY(QFile::resize(lockFileOf(running.path), 0));
    Probe later;
    later.start(running.path, QStringLiteral("https://secret.test/"));
    // Not "running", since the copy in this process still holds the lock, and not "handed over",
    // since the server belongs to another user.
    QCOMPARE(later.said(30000), QStringLiteral("no answer"));
    QVERIFY(later.ended());
    theirs.process->closeWriteChannel();
    QVERIFY(theirs.ended());
    // The server has printed nothing since "listening", so the address never reached it.
    QCOMPARE(theirs.process->readAll(), QByteArray());
}

void TestSingleInstance::otherUserOnSharedFolder_data()
{
    QTest::addColumn<QString>("first");
    QTest::newRow("ours holds it") << "ours";
    QTest::newRow("theirs holds it") << "theirs";
    QTest::newRow("theirs died holding it") << "theirs, killed";
}

// Two users start copies on one portable folder: the later one is told at
// once who uses it. One that died leaves the folder free for the other.
void TestSingleInstance::otherUserOnSharedFolder()
{
    QFETCH(QString, first);
    if (!m_other)
        QSKIP(qPrintable(m_noOtherWhy));
    QTemporaryDir work;
    QVERIFY(makeFolder(work.path(), 0755));
    const QString theirRuntime = work.filePath("run-theirs");
    const QString shared = work.filePath("shared");
    QVERIFY(makeFolder(theirRuntime, 0700, m_other->uid, m_other->gid));
    // Writable for both accounts, so each can use the lock file in it.
    QVERIFY(makeFolder(shared, 0777));
    QProcessEnvironment theirEnv = QProcessEnvironment::systemEnvironment();
    theirEnv.insert("XDG_RUNTIME_DIR", theirRuntime);
    const QStringList asThem = runAs(m_other->uid, m_other->gid);
    const QString address = QStringLiteral("https://secret.test/");

    Probe holder;
    Probe later;
    if (first == "ours") {
        holder.start(shared, QString(), true);
        QCOMPARE(holder.said(), QStringLiteral("running"));
        later.startAs(asThem, theirEnv, {shared, address});
        // The message names the holder's account, here the one this test runs as.
        QCOMPARE(later.said(15000),
                 "another user " + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
    } else {
        // The empty address keeps its place, so that --hold is not taken for it.
        holder.startAs(asThem, theirEnv, {shared, QString(), "--hold"});
        QCOMPARE(holder.said(), QStringLiteral("running"));
        if (first == "theirs, killed") {
            ::kill(pid_t(holder.process->processId()), SIGKILL);
            // The holder must be gone before our copy claims the folder, or it would be told that
            // another user has it.
            QVERIFY(holder.ended());
            // ours takes the folder over and answers our later starts
            Probe ours;
            ours.start(shared, QString(), true);
            QCOMPARE(ours.said(), QStringLiteral("running"));
            later.start(shared, address);
            QCOMPARE(later.said(), QStringLiteral("handed over"));
            // Shows that the takeover is complete: the new holder receives addresses although the
            // lock file was left by another account.
            QCOMPARE(ours.said(), "asked to open \"" + address + '"');
            QVERIFY(later.ended());
            ours.process->closeWriteChannel();
            QVERIFY(ours.ended());
            // The holder has already ended here, so the closing steps below do not apply.
            return;
        }
        later.start(shared, address);
        QCOMPARE(later.said(15000), "another user " + m_other->name);
    }
    QVERIFY(later.ended());
    holder.process->closeWriteChannel();
    QVERIFY(holder.ended());
    // The refused start must not have disclosed its address: the holder printed nothing after
    // "running".
    QCOMPARE(holder.process->readAll(), QByteArray());
}

// Runs with a QCoreApplication, so no display is needed; the event loop it provides is enough for
// sockets and processes.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
