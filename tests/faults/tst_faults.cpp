// The close's saves under faults: the process killed at every file operation,
// disk errors at every write, sync, close and rename, a disk that runs full,
// and files or folders that can't be replaced. Each case runs a child process
// (the main window over a fake web view, or the real program) with a preloaded
// library that numbers the file operations in its program folder and hits one.
//
// After every case a fresh start settles the folder, and then each stored
// file holds its old bytes or its new bytes, the three files of a list agree,
// the saves ran in order (no list new after one that is old), and no
// temporary file, commit record or lock file is left.

#include "../common/immutableflag.h"
#include "store/datafolder.h"
#include "store/failure.h"
#include "store/favourites.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString driverPath = QStringLiteral(FAULT_DRIVER);
const QString shimPath = QStringLiteral(FAULT_SHIM);
const QString programPath = QStringLiteral(PELMORA_PROGRAM);
constexpr int waitMs = 120000;

// What a close writes, in the order it writes it.
const QList<QStringList> saveUnits = {
    {"data.ini"},
    {"okiniiri1/okini0.txt", "okiniiri1/okini1.txt", "okiniiri1/okini2.txt"},
    {"okiniiri2/okini0.txt", "okiniiri2/okini1.txt", "okiniiri2/okini2.txt"},
    {"okiniiri3/okini0.txt", "okiniiri3/okini1.txt", "okiniiri3/okini2.txt"},
    {"okiniiri4/okini0.txt", "okiniiri4/okini1.txt", "okiniiri4/okini2.txt"},
    {"okiniiri5/okini0.txt", "okiniiri5/okini1.txt", "okiniiri5/okini2.txt"},
    {"oboegaki.txt"},
};
const QStringList storeFolders = {".",         "okiniiri1", "okiniiri2",
                                  "okiniiri3", "okiniiri4", "okiniiri5"};

const QByteArray missing = QByteArrayLiteral("\0<missing>");
const QByteArray aFolder = QByteArrayLiteral("\0<folder>");

using Snapshot = QMap<QString, QByteArray>;

Snapshot take(const QString &folder)
{
    Snapshot files;
    for (const QStringList &unit : saveUnits) {
        for (const QString &name : unit) {
            const QString path = QDir(folder).filePath(name);
            QFile file(path);
            if (QFileInfo(path).isDir())
                files[name] = aFolder;
            else
                files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
        }
    }
    return files;
}

QByteArray readAll(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        const QFileInfo info(path);
        if (info.isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

// A stored file's state against the two snapshots.
QString stateOf(const QString &name, const Snapshot &now, const Snapshot &old,
                const Snapshot &fresh)
{
    const QByteArray bytes = now.value(name);
    if (bytes == fresh.value(name))
        return QStringLiteral("new");
    if (bytes == old.value(name))
        return QStringLiteral("old");
    return QStringLiteral("neither old nor new (%1 bytes)").arg(bytes.size());
}

// Empty when the folder is settled and consistent; else what is wrong.
// wanted: "new" or "old" when every save must be in that state.
QString problems(const QString &folder, const Snapshot &old, const Snapshot &fresh,
                 const QString &wanted = QString(), bool ordered = true)
{
    QStringList found;
    const Snapshot now = take(folder);
    bool sawOld = false;
    for (const QStringList &unit : saveUnits) {
        QStringList states;
        for (const QString &name : unit)
            states << stateOf(name, now, old, fresh);
        states.removeDuplicates();
        const QString label = QFileInfo(unit.first()).path() == QLatin1String(".")
                                  ? unit.first()
                                  : QFileInfo(unit.first()).path();
        if (states.size() != 1 || (states.first() != "new" && states.first() != "old")) {
            QStringList detail;
            for (const QString &name : unit)
                detail << name + ": " + stateOf(name, now, old, fresh);
            found << label + " is torn: " + detail.join(", ");
            continue;
        }
        if (!wanted.isEmpty() && states.first() != wanted)
            found << label + " is " + states.first() + ", not " + wanted;
        if (states.first() == "old")
            sawOld = true;
        else if (sawOld && ordered)
            found << label + " is new after a save that is old";
    }
    for (const QString &sub : storeFolders) {
        const QDir dir(QDir(folder).filePath(sub));
        for (const QString &name :
             dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            if (name.endsWith(".pelmora-tmp") || name == "pelmora.commit" || name == "pelmora.lock")
                found << "left over: " + QDir(folder).relativeFilePath(dir.filePath(name));
        }
    }
    return found.join(QLatin1Char('\n'));
}

// The folder (relative, "." for the program folder) of an operation as
// Op::name gives it: "write okiniiri3/okini1.txt.*.pelmora-tmp" is in okiniiri3.
QString folderOf(const QString &op)
{
    const QString path = op.section(QLatin1Char(' '), 1, 1);
    if (path.contains(QLatin1Char('/')))
        return path.section(QLatin1Char('/'), 0, 0);
    // A list's folder synced after its files were replaced belongs to that list.
    return path.startsWith(QLatin1String("okiniiri")) ? path : QStringLiteral(".");
}

// Empty when every save outside the folder is new: the close saves each
// file on its own, so a failure in one folder costs that folder alone.
QString othersNew(const QString &folder, const QString &failedFolder, const Snapshot &old,
                  const Snapshot &fresh)
{
    QStringList found;
    const Snapshot now = take(folder);
    for (const QStringList &unit : saveUnits) {
        if (folderOf(QStringLiteral("op ") + unit.first()) == failedFolder)
            continue;
        const QString state = stateOf(unit.first(), now, old, fresh);
        if (state != QLatin1String("new"))
            found << unit.first() + " is " + state + ", although only " + failedFolder + " failed";
    }
    return found.join(QLatin1Char('\n'));
}

// One numbered file operation from the preloaded library's log.
struct Op
{
    long n = 0;
    QString kind;
    QString path;
    QString path2;

    // The operation with the folder cut off and the random part of a
    // temporary name as "*", the same in every run.
    QString name(const QString &folder) const
    {
        static const QRegularExpression tag(QStringLiteral("\\.[0-9a-f]{8}\\.pelmora-tmp"));
        const auto relative = [&](QString p) {
            p.replace(tag, QStringLiteral(".*.pelmora-tmp"));
            return p == folder ? QStringLiteral(".") : QDir(folder).relativeFilePath(p);
        };
        QString text = kind + QLatin1Char(' ') + relative(path);
        if (!path2.isEmpty())
            text += QStringLiteral(" -> ") + relative(path2);
        return text;
    }
    bool onTempFile() const { return path.endsWith(QLatin1String(".pelmora-tmp")); }
};

QList<Op> parseLog(const QByteArray &log)
{
    QList<Op> ops;
    for (const QByteArray &line : log.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        const long n = parts.value(0).toLong(&ok);
        if (!ok || parts.size() < 3)
            continue;
        ops.append({n, QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]),
                    parts.size() > 3 ? QString::fromUtf8(parts[3]) : QString()});
    }
    return ops;
}

std::optional<Op> injected(const QByteArray &log)
{
    static const QRegularExpression at(QStringLiteral("^inject \\S+ at (\\d+)$"),
                                       QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = at.match(QString::fromUtf8(log));
    if (!match.hasMatch())
        return std::nullopt;
    const long n = match.captured(1).toLong();
    for (const Op &op : parseLog(log))
        if (op.n == n)
            return op;
    return std::nullopt;
}

struct Fault
{
    long at = 0;
    QString action;
};

// A kill before each operation of a reference run, and halfway through each
// write, as rows of columns at, action and op.
void addKillRows(const QList<Op> &ops, const QString &folder)
{
    for (const Op &op : ops) {
        // Killed before a close is the same as killed after the step before it.
        if (op.kind == "close")
            continue;
        const QString name = op.name(folder);
        QTest::addRow("#%ld kill before %s", op.n, qPrintable(name)) << op.n << "kill" << name;
        if (op.kind == "write")
            QTest::addRow("#%ld kill halfway through %s", op.n, qPrintable(name))
                << op.n << "killmid" << name;
    }
}

// The environment of a child: offscreen, and with a fault the preloaded library.
QProcessEnvironment childEnvironment(const QString &folder, const QString &logPath,
                                     const std::optional<Fault> &fault)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("LD_PRELOAD");
    if (!logPath.isEmpty() || fault) {
        env.insert("LD_PRELOAD", shimPath);
        env.insert("PELMORA_SHIM_DIR", folder);
        env.insert("PELMORA_SHIM_SKIP", "webengine"); // the engine's profile in the data folder
        if (!logPath.isEmpty())
            env.insert("PELMORA_SHIM_LOG", logPath);
        if (fault) {
            env.insert("PELMORA_SHIM_AT", QString::number(fault->at));
            env.insert("PELMORA_SHIM_DO", fault->action);
        }
    }
    return env;
}

// The real program's surroundings: a home of its own, no network.
void addProgramEnvironment(QProcessEnvironment &env, const QString &aside)
{
    env.insert("HOME", aside + "/home");
    env.insert("XDG_CONFIG_HOME", aside + "/home/.config");
    env.insert("XDG_DATA_HOME", aside + "/home/.local/share");
    env.insert("XDG_CACHE_HOME", aside + "/home/.cache");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No name resolves: the home page fails at once and nothing leaves the machine.
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS",
               "--disable-gpu --disable-background-networking --disable-component-update "
               "--host-resolver-rules=\"MAP * ~NOTFOUND\"");
}

struct Outcome
{
    bool crashed = false;
    int exitCode = -1;
    QString output;
    QByteArray log;
    bool finished = false;
    bool boxSeen = false;

    QStringList boxes() const
    {
        QStringList out;
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("box: ")))
                out << line.mid(5);
        return out;
    }
    QString describe() const
    {
        return QStringLiteral("exit %1%2, output:\n%3")
            .arg(exitCode)
            .arg(crashed ? QStringLiteral(" (killed)") : QString())
            .arg(output);
    }
};

// Runs the driver. After a failed close, atPause runs before the driver is
// told to close again.
Outcome runDriver(const QStringList &args, const QString &folder,
                  const std::optional<Fault> &fault = std::nullopt, bool logged = false,
                  const std::function<void(const Outcome &)> &atPause = {},
                  const std::function<void()> &atShown = {})
{
    QTemporaryDir logDir;
    const QString logPath = logged || fault ? logDir.filePath("ops.log") : QString();
    QProcess process;
    process.setProcessEnvironment(childEnvironment(folder, logPath, fault));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(driverPath, args);
    Outcome outcome;
    if (!process.waitForStarted(waitMs)) {
        outcome.output = "<did not start: " + process.errorString() + ">";
        return outcome;
    }
    bool paused = false;
    bool shown = false;
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(waitMs) && process.state() != QProcess::NotRunning)
            break;
        outcome.output += QString::fromLocal8Bit(process.readAll());
        if (atShown && !shown && outcome.output.contains(QLatin1String("shown\n"))) {
            shown = true;
            atShown();
            process.write("go\n");
        }
        if (!paused && outcome.output.contains(QLatin1String("close-failed\n"))) {
            paused = true;
            outcome.log = readAll(logPath);
            if (atPause)
                atPause(outcome);
            process.write("again\n");
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        outcome.output += "<no progress, killed>";
    } else {
        outcome.finished = true;
    }
    outcome.output += QString::fromLocal8Bit(process.readAll());
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process.exitCode();
    outcome.log = readAll(logPath);
    return outcome;
}

Outcome runStart(const QString &folder)
{
    return runDriver({"start", folder}, folder);
}

// With atShown, the close waits until atShown has run once the window is
// shown, before anything is changed.
Outcome runClose(const QString &folder, int generation,
                 const std::optional<Fault> &fault = std::nullopt,
                 const std::function<void(const Outcome &)> &atPause = {},
                 const std::function<void()> &atShown = {})
{
    QStringList args{"close", folder, QString::number(generation)};
    if (atShown)
        args << "pause";
    return runDriver(args, folder, fault, false, atPause, atShown);
}

QString startProblems(const QString &folder)
{
    const Outcome start = runStart(folder);
    if (start.crashed || start.exitCode != 0 || !start.boxes().isEmpty())
        return "the start after the fault did not run cleanly: " + start.describe();
    return {};
}

// Pages in use on the file system of the folder.
qint64 pagesUsed(const QString &folder)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_blocks - info.f_bfree) * qint64(info.f_frsize) / 4096;
}

bool mountTmpfs(const QString &folder, qint64 pages, bool remount, QString *error = nullptr)
{
    const QByteArray options = "size=" + QByteArray::number(pages * 4096);
    const int rc = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                           remount ? MS_REMOUNT : 0, options.constData());
    if (rc != 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return rc == 0;
}

QString nativeFile(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

} // namespace

// An X server of the suite's own, for the cases where the program's failure
// box must be answered as a user would.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(10000))
                m_server.kill();
            m_server.waitForFinished();
        }
    }

    // Empty when it runs, else why not.
    QString start()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        m_xdotool = QStandardPaths::findExecutable("xdotool");
        if (xvfb.isEmpty() || m_xdotool.isEmpty())
            return QStringLiteral("answering the program's failure box needs Xvfb and xdotool "
                                  "(scripts/deps.sh installs them)");
        // The server picks a free display and tells its number. Without
        // -noreset it starts over whenever its last client leaves, and a copy
        // started in that moment finds no display.
        m_server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                              "-noreset"});
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(waitMs))
            number += m_server.readAllStandardOutput();
        if (!number.contains('\n'))
            return "Xvfb did not start: " + QString::fromLocal8Bit(m_server.readAll());
        m_name = ":" + QString::fromLatin1(number.trimmed());
        return {};
    }

    QString name() const { return m_name; }

    // The visible windows with exactly this title.
    QStringList windows(const QString &title) const
    {
        return xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The visible windows of a process.
    QStringList windowsOf(qint64 pid) const
    {
        return xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name",
                        "."})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Focuses the window and presses Return there, as a user answering a box.
    void pressReturn(const QString &window) const
    {
        xdotool({"windowfocus", "--sync", window, "key", "Return"});
    }

private:
    QString xdotool(const QStringList &args) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_name);
        process.setProcessEnvironment(env);
        process.start(m_xdotool, args);
        process.waitForFinished(waitMs);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    QProcess m_server;
    QString m_xdotool;
    QString m_name;
};

class TestFaults : public QObject
{
    Q_OBJECT

public:
    // No case ran and some were skipped: the whole run counts as skipped.
    bool allSkipped() const { return m_ran == 0 && m_skipped > 0; }

private slots:
    void initTestCase();
    void init() { m_skippedNow = false; }
    void cleanup()
    {
        if (!m_skippedNow)
            ++m_ran;
    }

    void durableOrder();
    void killDuringClose_data();
    void killDuringClose();
    void killDuringRecovery_data();
    void killDuringRecovery();
    void errorDuringClose_data();
    void errorDuringClose();
    void smallDisk_data();
    void smallDisk();
    void blockedSave_data();
    void blockedSave();
    void realProgram_data();
    void realProgram();
    void killDuringAutoSave_data();
    void killDuringAutoSave();
    void killWhileInUse_data();
    void killWhileInUse();
    void killDuringMove_data();
    void killDuringMove();
    void secondStart_data();
    void secondStart();
    void cleanupTestCase();

private:
    QString newCase(const QString &name);
    // Why the real program can't run here (with a display where needed); empty if it can.
    QString programUnavailable(bool needDisplay);
    // Makes the program's reference run once; false if this case failed in it.
    bool learnProgramOnce();
    void learnRealProgram();
    Outcome runProgram(const QString &folder, const std::optional<Fault> &fault,
                       const VirtualDisplay *display);

    QTemporaryDir m_work;
    QString m_fixture;
    Snapshot m_old;
    Snapshot m_new;
    QList<Op> m_ops;
    QString m_referenceFolder;
    int m_cases = 0;
    int m_ran = 0;
    int m_skipped = 0;
    bool m_skippedNow = false;
    QString m_skipAll;

    // The real program: its own fixture and reference run, made on first use.
    QString m_programFixture;
    Snapshot m_programOld;
    Snapshot m_programNew;
    QList<Op> m_programOps;
    QString m_programReference;
    bool m_programTried = false;
    bool m_programReady = false;
    std::unique_ptr<VirtualDisplay> m_display;
    QString m_displayProblem;

    // The saves after a change: the reference run's state and operations.
    Snapshot m_autoNew;
    QList<Op> m_autoOps;
    QString m_autoReference;
    // Moves between lists: each reference run's operations, by which move.
    QHash<QString, QList<Op>> m_moveOps;
    // Kills while the windows are in use: what was tried and what was lost.
    int m_useKills = 0;
    int m_useChanges = 0;
    int m_useChangesDue = 0;
    int m_useChangesDueLost = 0;
    int m_useChangesRecentLost = 0;
};

#define SKIP_CASE(reason)                                                                          \
    do {                                                                                           \
        m_skippedNow = true;                                                                       \
        ++m_skipped;                                                                               \
        QSKIP(qPrintable(reason));                                                                 \
    } while (false)

QString TestFaults::newCase(const QString &name)
{
    const QString folder = m_work.filePath(QStringLiteral("case%1-%2").arg(++m_cases).arg(name));
    return copyTree(m_fixture, folder) ? QDir(folder).canonicalPath() : QString();
}

void TestFaults::initTestCase()
{
    QVERIFY(m_work.isValid());
    QVERIFY2(QFileInfo(driverPath).isExecutable(), qPrintable(driverPath));
    QVERIFY2(QFileInfo(shimPath).isFile(), qPrintable(shimPath));

    // The stored state before the close: what a first close wrote, plus a
    // section of someone else in data.ini and a list that was never saved.
    m_fixture = QDir(m_work.path()).canonicalPath() + "/fixture";
    QVERIFY(QDir().mkpath(m_fixture));
    const Outcome first = runClose(m_fixture, 1);
    QVERIFY2(first.exitCode == 0 && first.boxes().isEmpty(), qPrintable(first.describe()));
    const QString ini = m_fixture + "/data.ini";
    QVERIFY(writeAll(ini, "[other]\r\nkeep=yes\r\n" + readAll(ini)));
    for (const QString &name : saveUnits[5])
        QVERIFY(QFile::remove(QDir(m_fixture).filePath(name)));
    m_old = take(m_fixture);

    // The same close with the library logging every operation: the new state,
    // and the numbers the faults are aimed at.
    m_referenceFolder = newCase("reference");
    const Outcome reference =
        runDriver({"close", m_referenceFolder, "2"}, m_referenceFolder, std::nullopt, true);
    if (reference.exitCode != 0 || reference.crashed) {
        const QString plainFolder = newCase("plain");
        const Outcome plain = runClose(plainFolder, 2);
        QVERIFY2(plain.exitCode == 0, qPrintable(plain.describe()));
        m_skipAll = "the preloaded library can't run in the child here: " + reference.describe();
    } else if (reference.log.isEmpty()) {
        m_skipAll = QStringLiteral("the preloaded library saw no file operation (is LD_PRELOAD "
                                   "honoured here?)");
    }
    if (!m_skipAll.isEmpty())
        SKIP_CASE(m_skipAll);
    QVERIFY2(reference.boxes().isEmpty(), qPrintable(reference.describe()));
    m_new = take(m_referenceFolder);
    m_ops = parseLog(reference.log);
    for (auto it = m_old.cbegin(); it != m_old.cend(); ++it)
        QVERIFY2(m_new.value(it.key()) != it.value(), qPrintable(it.key() + " does not change"));
    QVERIFY2(m_new.value("data.ini").startsWith("[other]\r\nkeep=yes\r\n"),
             m_new.value("data.ini").constData());
    QVERIFY(problems(m_referenceFolder, m_old, m_new, "new").isEmpty());
}

// ---- killed ------------------------------------------------------------------------------

// What a kill can't show, a power cut would: the close's operations in the
// order that keeps the disk consistent. Each temporary file is synced after
// its last write and before it is renamed; a list's commit record is renamed
// into place only when its files are synced, and reaches the disk (a sync of
// the folder) before the first file is replaced; the record goes only after
// the renames are synced.
void TestFaults::durableOrder()
{
    QHash<QString, long> lastWrite;
    QHash<QString, long> lastSync;
    QHash<QString, QSet<QString>> pending; // temporary files of each folder not yet renamed
    QHash<QString, long> recorded;         // folder: number of its record's rename
    QHash<QString, long> lastRename;       // folder: number of its last rename
    QStringList found;
    const auto synced = [&](const QString &path) {
        return lastSync.value(path) > lastWrite.value(path, 0) && lastSync.contains(path);
    };
    for (const Op &op : m_ops) {
        const QString folder = QFileInfo(op.path).path();
        const QString name = op.name(m_referenceFolder);
        if (op.kind == "create" && op.onTempFile()) {
            pending[folder].insert(op.path);
        } else if (op.kind == "write") {
            lastWrite[op.path] = op.n;
        } else if (op.kind == "fsync") {
            lastSync[op.path] = op.n;
        } else if (op.kind == "unlink" && op.onTempFile()) {
            pending[folder].remove(op.path);
        } else if (op.kind == "rename" && op.onTempFile()) {
            pending[folder].remove(op.path);
            if (!synced(op.path))
                found << name + ": not synced since its last write";
            if (op.path2.endsWith(QLatin1String("/pelmora.commit"))) {
                for (const QString &temp : pending[folder])
                    if (!synced(temp))
                        found << name + ": " + QDir(m_referenceFolder).relativeFilePath(temp) +
                                     " is not synced yet";
                recorded[folder] = op.n;
            } else if (recorded.contains(folder) && lastSync.value(folder) < recorded[folder]) {
                found << name + ": the commit record has not reached the disk";
            }
            lastRename[folder] = op.n;
        } else if (op.kind == "unlink" && op.path.endsWith(QLatin1String("/pelmora.commit"))) {
            if (lastSync.value(folder) < lastRename.value(folder))
                found << name + ": the renames have not reached the disk";
            recorded.remove(folder);
        }
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
}

void TestFaults::killDuringClose_data()
{
    QTest::addColumn<long>("at");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("op");
    addKillRows(m_ops, m_referenceFolder);
}

// The process dies at one operation of the close (or of the show before it);
// the next start settles the folder.
void TestFaults::killDuringClose()
{
    QFETCH(long, at);
    QFETCH(QString, action);
    QFETCH(QString, op);
    const QString folder = newCase("kill");
    QVERIFY(!folder.isEmpty());

    const Outcome run = runClose(folder, 2, Fault{at, action});
    const std::optional<Op> hit = injected(run.log);
    QVERIFY2(hit && hit->name(folder) == op,
             qPrintable("the fault missed its operation:\n" + QString::fromUtf8(run.log) + "\n" +
                        run.describe()));
    QVERIFY2(run.crashed, qPrintable(run.describe()));

    const QString start = startProblems(folder);
    QVERIFY2(start.isEmpty(), qPrintable(start));
    const QString found = problems(folder, m_old, m_new);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestFaults::killDuringRecovery_data()
{
    QTest::addColumn<long>("at");
    QTest::addColumn<QString>("op");
    // Killed after a list's commit record is in place, before its first and
    // before its second file is renamed: the start that follows has a save to finish.
    for (qsizetype i = 0; i < m_ops.size(); ++i) {
        if (m_ops[i].kind != "rename" || !m_ops[i].path2.endsWith("/pelmora.commit"))
            continue;
        const QString folder = QFileInfo(m_ops[i].path2).path();
        int added = 0;
        for (qsizetype j = i + 1; j < m_ops.size() && added < 2; ++j) {
            const Op &next = m_ops[j];
            if (next.kind != "rename")
                continue;
            if (QFileInfo(next.path2).path() != folder)
                break;
            const QString name = next.name(m_referenceFolder);
            QTest::addRow("#%ld kill before %s", next.n, qPrintable(name)) << next.n << name;
            ++added;
        }
    }
}

// The start that settles a cut-short save is itself killed at each of its
// operations; the start after it still finishes the save.
void TestFaults::killDuringRecovery()
{
    QFETCH(long, at);
    QFETCH(QString, op);
    const QString crashed = newCase("crashed");
    QVERIFY(!crashed.isEmpty());
    const Outcome run = runClose(crashed, 2, Fault{at, "kill"});
    const std::optional<Op> hit = injected(run.log);
    QVERIFY2(hit && hit->name(crashed) == op && run.crashed, qPrintable(run.describe()));
    QVERIFY2(!take(crashed).isEmpty(), "nothing stored");

    // Which operations the settling start does, learnt on a copy.
    const QString probe = crashed + "-probe";
    QVERIFY(copyTree(crashed, probe));
    const QString probeFolder = QDir(probe).canonicalPath();
    const Outcome learnt = runDriver({"start", probeFolder}, probeFolder, std::nullopt, true);
    QVERIFY2(learnt.exitCode == 0 && learnt.boxes().isEmpty(), qPrintable(learnt.describe()));
    const QList<Op> settling = parseLog(learnt.log);
    QVERIFY2(!settling.isEmpty(), "the start had nothing to settle");
    const QString settled = problems(probeFolder, m_old, m_new);
    QVERIFY2(settled.isEmpty(), qPrintable(settled));

    for (const Op &step : settling) {
        if (step.kind == "close")
            continue;
        const QString folder = crashed + QStringLiteral("-%1").arg(step.n);
        QVERIFY(copyTree(crashed, folder));
        const QString canonical = QDir(folder).canonicalPath();
        const Outcome killed = runDriver({"start", canonical}, canonical, Fault{step.n, "kill"});
        QVERIFY2(killed.crashed, qPrintable("start not killed at " + step.name(probeFolder) + ": " +
                                            killed.describe()));
        const QString start = startProblems(canonical);
        QVERIFY2(start.isEmpty(), qPrintable(step.name(probeFolder) + ": " + start));
        const QString found = problems(canonical, m_old, m_new);
        QVERIFY2(found.isEmpty(),
                 qPrintable("killed at " + step.name(probeFolder) + ":\n" + found));
    }
}

// ---- disk errors -------------------------------------------------------------------------

void TestFaults::errorDuringClose_data()
{
    QTest::addColumn<long>("at");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("mustFail");
    // The show before the close only takes and drops lock files; the close
    // starts with the lock of the program folder.
    qsizetype first = 0;
    while (first < m_ops.size() && (m_ops[first].kind != "create" ||
                                    QFileInfo(m_ops[first].path).path() != m_referenceFolder))
        ++first;
    const Op *before = nullptr; // the operation before, closes aside
    for (const Op &op : m_ops.mid(first)) {
        QStringList actions;
        if (op.kind == "write")
            actions = {"ENOSPC", "EIO", "short"};
        else if (op.kind == "fsync" || op.kind == "rename" || op.kind == "unlink" ||
                 (op.kind == "close" && op.onTempFile()))
            actions = {"EIO"};
        else if (op.kind == "create")
            actions = {"ENOSPC"};
        // Data of a file to be stored, and a list's commit record, must reach
        // the disk before anything is replaced, or the close fails; the lock
        // file, the last sync of a folder and removing the record are best effort.
        const bool recordSync = op.kind == "fsync" && before && before->kind == "rename" &&
                                before->path2.endsWith(QLatin1String("/pelmora.commit"));
        const bool dataStep = (op.onTempFile() && op.kind != "unlink") || recordSync;
        const QString name = op.name(m_referenceFolder);
        for (const QString &action : actions)
            QTest::addRow("#%ld %s at %s", op.n, qPrintable(action), qPrintable(name))
                << op.n << action << name << dataStep;
        if (op.kind != "close")
            before = &op;
    }
}

// One operation of the close fails. The close either fails, with a failure
// box, and leaves that save old and every other new, or the error was one it
// may ignore; a second close then saves everything.
void TestFaults::errorDuringClose()
{
    QFETCH(long, at);
    QFETCH(QString, action);
    QFETCH(QString, op);
    QFETCH(bool, mustFail);
    const QString folder = newCase("error");
    QVERIFY(!folder.isEmpty());

    QString atPause;
    const Outcome run = runClose(folder, 2, Fault{at, action}, [&](const Outcome &paused) {
        QStringList found;
        const QStringList boxes = paused.boxes();
        static const QRegularExpression reported(
            QStringLiteral("^(Unable to write to .*data\\.ini\\.|Cannot create file \".*\"\\. "
                           ".*|Stream write error\\.)$"));
        if (boxes.size() != 1 || !reported.match(boxes.first()).hasMatch())
            found << "the failure was not reported as expected: " + boxes.join(" | ");
        // Another copy starts meanwhile and settles what the failed close left.
        found << startProblems(folder);
        found << problems(folder, m_old, m_new, QString(), false);
        found << othersNew(folder, folderOf(op), m_old, m_new);
        found.removeAll(QString());
        atPause = found.join('\n');
    });
    const std::optional<Op> hit = injected(run.log);
    QVERIFY2(hit && hit->name(folder) == op,
             qPrintable("the fault missed its operation:\n" + QString::fromUtf8(run.log) + "\n" +
                        run.describe()));
    QVERIFY2(atPause.isEmpty(), qPrintable(atPause));
    QVERIFY2(!run.crashed && (run.exitCode == 3 || (run.exitCode == 0 && !mustFail)),
             qPrintable(run.describe()));
    if (run.exitCode == 0) {
        QVERIFY2(run.boxes().isEmpty(), qPrintable(run.describe()));
        qInfo("the close went on past the error");
    }

    const QString start = startProblems(folder);
    QVERIFY2(start.isEmpty(), qPrintable(start));
    const QString found = problems(folder, m_old, m_new, "new");
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

// ---- a disk that runs full ---------------------------------------------------------------

void TestFaults::smallDisk_data()
{
    QTest::addColumn<int>("spare");
    for (int spare = 0; spare <= 8; ++spare)
        QTest::addRow("%d pages to spare", spare) << spare;
}

// A small tmpfs with the stored files and a few free pages: the close runs
// out of space somewhere, fails there (and goes on with the other files),
// and succeeds once there is room.
void TestFaults::smallDisk()
{
    QFETCH(int, spare);
    const QString folder = m_work.filePath(QStringLiteral("disk%1").arg(spare));
    QVERIFY(QDir().mkpath(folder));
    QString error;
    if (!mountTmpfs(folder, 1024, false, &error))
        SKIP_CASE("cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN): " + error);
    const auto unmount =
        qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });
    QVERIFY(copyTree(m_fixture, folder));
    const qint64 used = pagesUsed(folder);
    QVERIFY(used > 0);
    QVERIFY2(mountTmpfs(folder, used + spare, true, &error), qPrintable(error));

    QString atPause;
    const Outcome run = runClose(folder, 2, std::nullopt, [&](const Outcome &paused) {
        QStringList found;
        const QStringList boxes = paused.boxes();
        qInfo("the close failed: %s", qPrintable(boxes.join(" | ")));
        if (boxes.size() != 1)
            found << "expected one failure box: " + boxes.join(" | ");
        else if (spare == 0 && !boxes.first().startsWith("Unable to write to " +
                                                         nativeFile(folder, "data.ini") + "."))
            found << "with no page to spare data.ini fails first: " + boxes.first();
        found << startProblems(folder) << problems(folder, m_old, m_new, QString(), false);
        found.removeAll(QString());
        atPause = found.join('\n');
        QString e;
        if (!mountTmpfs(folder, 1024, true, &e))
            atPause += "\ncannot make room: " + e;
    });
    QVERIFY2(atPause.isEmpty(), qPrintable(atPause));
    QVERIFY2(run.exitCode == 3 || (run.exitCode == 0 && spare > 0), qPrintable(run.describe()));
    const QString start = startProblems(folder);
    QVERIFY2(start.isEmpty(), qPrintable(start));
    const QString found = problems(folder, m_old, m_new, "new");
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

// ---- files that can't be replaced --------------------------------------------------------

void TestFaults::blockedSave_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target"); // relative to the program folder
    QTest::addColumn<QList<int>>("failingUnits");
    QTest::addColumn<QStringList>("messages"); // %1: the program folder
    QTest::addRow("immutable title file")
        << "immutable"
        << "okiniiri3/okini1.txt" << QList<int>{3}
        << QStringList{"Cannot create file \"%1/okiniiri3/okini1.txt\". Operation not permitted."};
    QTest::addRow("immutable favourites folder")
        << "immutable"
        << "okiniiri2" << QList<int>{2}
        << QStringList{"Cannot create file \"%1/okiniiri2/okini0.txt\". Operation not permitted."};
    QTest::addRow("immutable memo file")
        << "immutable"
        << "oboegaki.txt" << QList<int>{6}
        << QStringList{"Cannot create file \"%1/oboegaki.txt\". Operation not permitted."};
    QTest::addRow("immutable data.ini")
        << "immutable"
        << "data.ini" << QList<int>{0} << QStringList{"Unable to write to %1/data.ini."};
    QTest::addRow("immutable program folder")
        << "immutable"
        << "." << QList<int>{0, 6}
        << QStringList{"Unable to write to %1/data.ini.",
                       "Cannot create file \"%1/oboegaki.txt\". Operation not permitted."};
    QTest::addRow("file in place of a favourites folder")
        << "file"
        << "okiniiri4" << QList<int>{4}
        << QStringList{"Cannot create file \"%1/okiniiri4/okini0.txt\". Not a directory."};
    QTest::addRow("folder in place of a URL file")
        << "folder"
        << "okiniiri3/okini2.txt" << QList<int>{3}
        << QStringList{"Cannot create file \"%1/okiniiri3/okini2.txt\". Is a directory."};
    QTest::addRow("folder in place of data.ini")
        << "folder"
        << "data.ini" << QList<int>{0} << QStringList{"Unable to write to %1/data.ini."};
    QTest::addRow("folder in place of the memo file")
        << "folder"
        << "oboegaki.txt" << QList<int>{6}
        << QStringList{"Cannot create file \"%1/oboegaki.txt\". Is a directory."};
}

// The close fails at each blocked save with its message, one box naming every
// file that failed; the blocked saves keep their bytes, every other is new;
// once the obstacle is gone, the next close saves everything.
void TestFaults::blockedSave()
{
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QList<int>, failingUnits);
    QFETCH(QStringList, messages);
    const QString folder = newCase("blocked");
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(target);

    // What blocks a whole folder comes once the lists have been read: one
    // there at start locks the folder's lists, which are then never saved.
    // So does a folder in place of a list's or the memos' file: one there at
    // start is never opened, and locks its list.
    const bool wholeFolder = kind == "file" || (kind == "immutable" && QFileInfo(path).isDir());
    const bool listFile = kind == "folder" && target != "data.ini";
    const bool afterShown = wholeFolder || listFile;
    std::function<bool()> block;
    std::function<bool()> clear;
    if (kind == "immutable") {
        block = [path] { return fixtures::setImmutable(path, true); };
        clear = [path] { return fixtures::setImmutable(path, false); };
    } else if (kind == "file") {
        block = [path] { return QDir(path).removeRecursively() && writeAll(path, "x"); };
        clear = [path] { return QFile::remove(path) && QDir().mkdir(path); };
    } else {
        block = [path] { return QFile::remove(path) && QDir().mkdir(path); };
        clear = [path] { return QDir().rmdir(path); };
    }
    auto blocked = false;
    auto cleared = false;
    const auto unblock = qScopeGuard([&] {
        if (blocked && !cleared)
            clear();
    });
    if (kind == "immutable" && !fixtures::setImmutable(path, true))
        SKIP_CASE("cannot set the immutable flag here (needs CAP_LINUX_IMMUTABLE and a file "
                  "system that has the flag, such as ext4): " +
                  QString::fromLocal8Bit(std::strerror(errno)));
    if (afterShown) {
        if (kind == "immutable") // set again once the window is shown
            QVERIFY(fixtures::setImmutable(path, false));
    } else {
        blocked = kind == "immutable" || block();
        QVERIFY(blocked);
    }
    Snapshot before = take(folder);
    std::function<void()> atShown;
    if (afterShown)
        atShown = [&] {
            blocked = block();
            before = take(folder);
        };

    QString atPause;
    const auto checkAtPause = [&](const Outcome &paused) {
        QStringList found;
        QStringList expected;
        for (const QString &message : messages)
            expected << message.arg(QDir::toNativeSeparators(folder));
        // One box, its messages a blank line apart (printed as "\\n").
        const QString one = expected.join(QStringLiteral("\\n\\n"));
        if (paused.boxes() != QStringList{one})
            found << "expected the box \"" + one + "\", saw: " + paused.boxes().join(" | ");
        if (!blocked)
            found << "could not block " + target;
        // A start while a whole folder is blocked locks its lists, and says so.
        if (!afterShown) {
            found << startProblems(folder);
        } else if (listFile) {
            // A folder where a list's file should be: the start names it.
            const Outcome start = runStart(folder);
            const QString box = "\"" + nativeFile(folder, target) +
                                QStringLiteral("\" は通常のファイルではない（フォルダー）ため、");
            if (start.crashed || start.exitCode != 0 || start.boxes().size() != 1 ||
                !start.boxes().first().startsWith(box))
                found << "the start while the folder stands: " + start.describe();
        }
        const Snapshot now = take(folder);
        for (qsizetype u = 0; u < saveUnits.size(); ++u)
            for (const QString &name : saveUnits[u]) {
                const bool failing = failingUnits.contains(int(u));
                const QByteArray &want = failing ? before.value(name) : m_new.value(name);
                if (now.value(name) != want)
                    found << name + (failing ? " was changed" : " is not new");
            }
        if (kind == "file" && readAll(path) != "x")
            found << "the file in the way was changed";
        found.removeAll(QString());
        atPause = found.join('\n');
        cleared = clear();
    };
    const Outcome run = runClose(folder, 2, std::nullopt, checkAtPause, atShown);
    QVERIFY2(atPause.isEmpty(), qPrintable(atPause));
    QVERIFY2(cleared, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, 3);
    const QString start = startProblems(folder);
    QVERIFY2(start.isEmpty(), qPrintable(start));
    Snapshot fresh = m_new;
    if (kind == "folder" && target == "data.ini") // the other section went with the old file
        fresh["data.ini"].remove(0, qstrlen("[other]\r\nkeep=yes\r\n"));
    const QString found = problems(folder, m_old, fresh, "new");
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

// ---- the real program --------------------------------------------------------------------

// Starts the real program in the folder, waits until the show sequence has
// read the memo file, and asks it to end with SIGTERM, as a desktop session
// does. With a display, a failure box that the fault brings is answered
// there, and the program is asked once more.
Outcome TestFaults::runProgram(const QString &folder, const std::optional<Fault> &fault,
                               const VirtualDisplay *display)
{
    QTemporaryDir aside; // home, profile and log, outside the program folder
    const QString logPath = aside.filePath("ops.log");
    QProcessEnvironment env = childEnvironment(folder, logPath, fault);
    addProgramEnvironment(env, aside.path());
    if (display) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display->name());
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that the engine's helpers end with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    Outcome outcome;
    process.start(folder + "/Pelmora", {});
    if (!process.waitForStarted(waitMs)) {
        outcome.output = "<did not start>";
        return outcome;
    }
    const pid_t pid = pid_t(process.processId());
    const auto endGroup = qScopeGuard([pid] { ::kill(-pid, SIGKILL); });
    const auto logHas = [&](const QString &text) {
        return QString::fromUtf8(readAll(logPath)).contains(text);
    };
    const auto waitFor = [&](const std::function<bool()> &done) {
        for (QDeadlineTimer deadline(waitMs); !done() && !deadline.hasExpired();)
            if (process.waitForFinished(20))
                break;
        return done();
    };
    if (waitFor([&] { return logHas("- open " + folder + "/oboegaki.txt\n"); })) {
        ::kill(pid, SIGTERM);
        if (display && waitFor([&] { return logHas("inject "); })) {
            QStringList box;
            if (waitFor([&] { return !(box = display->windows("Pelmora")).isEmpty(); })) {
                outcome.boxSeen = true;
                display->pressReturn(box.first());
                if (waitFor([&] { return display->windows("Pelmora").isEmpty(); }))
                    ::kill(pid, SIGTERM);
            }
        }
    }
    // It may have ended already, while a box was waited for.
    outcome.finished = process.state() == QProcess::NotRunning || process.waitForFinished(waitMs);
    outcome.output = QString::fromLocal8Bit(process.readAll());
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process.exitCode();
    outcome.log = readAll(logPath);
    return outcome;
}

QString TestFaults::programUnavailable(bool needDisplay)
{
    if (!m_skipAll.isEmpty())
        return m_skipAll;
    if (!QFileInfo(programPath).isExecutable())
        return "the program is not built: " + programPath;
    if (needDisplay && !m_display) {
        m_display = std::make_unique<VirtualDisplay>();
        m_displayProblem = m_display->start();
    }
    return needDisplay ? m_displayProblem : QString();
}

bool TestFaults::learnProgramOnce()
{
    if (!m_programTried) {
        m_programTried = true;
        learnRealProgram();
        if (QTest::currentTestFailed())
            return false;
        m_programReady = true;
    }
    return true;
}

void TestFaults::learnRealProgram()
{
    // Stored in UTF-16, each file with a last line that holds a lone
    // surrogate, and with hexadecimal placement values: the program writes
    // them back in its own form (the surrogate becomes U+FFFD), so old and
    // new bytes differ. (A file that reads back as the same lines would be
    // left alone.)
    m_programFixture = QDir(m_work.path()).canonicalPath() + "/program-fixture";
    QVERIFY(copyTree(m_fixture, m_programFixture));
    for (const QStringList &unit : saveUnits.mid(1)) {
        for (const QString &name : unit) {
            const QString path = QDir(m_programFixture).filePath(name);
            if (!QFileInfo(path).isFile())
                continue;
            const QString text = QString::fromLatin1(readAll(path)) + QChar(0xD800) + "\r\n";
            QVERIFY(writeAll(path, QByteArray("\xFF\xFE") +
                                       QByteArray(reinterpret_cast<const char *>(text.utf16()),
                                                  text.size() * 2)));
        }
    }
    QVERIFY(writeAll(m_programFixture + "/data.ini",
                     "[other]\r\nkeep=yes\r\n[form]\r\nleft=0x20\r\ntop=0x30\r\nwidth=0x300\r\n"
                     "height=0x200\r\n"));
    QVERIFY(QFile::copy(programPath, m_programFixture + "/Pelmora"));
    m_programOld = take(m_programFixture);

    m_programReference = QDir(m_work.path()).canonicalPath() + "/program-reference";
    QVERIFY(copyTree(m_programFixture, m_programReference));
    const Outcome reference = runProgram(m_programReference, std::nullopt, nullptr);
    QVERIFY2(reference.finished && !reference.crashed && reference.exitCode == 0,
             qPrintable(reference.describe()));
    m_programNew = take(m_programReference);
    m_programOps = parseLog(reference.log);
    for (auto it = m_programOld.cbegin(); it != m_programOld.cend(); ++it)
        QVERIFY2(m_programNew.value(it.key()) != it.value(),
                 qPrintable(it.key() + " does not change"));
    QCOMPARE(m_programNew.value("data.ini"),
             QByteArray("[other]\r\nkeep=yes\r\n[form]\r\nleft=32\r\ntop=48\r\nwidth=768\r\n"
                        "height=512\r\n"));
    const QString start = startProblems(m_programReference);
    QVERIFY2(start.isEmpty(), qPrintable(start));
    const QString found = problems(m_programReference, m_programOld, m_programNew, "new");
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestFaults::realProgram_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("op"); // the first operation of this name is hit
    QTest::newRow("kill at the first write of data.ini") << "kill"
                                                         << "write data.ini.*.pelmora-tmp";
    QTest::newRow("kill at the rename of data.ini") << "kill"
                                                    << "rename data.ini.*.pelmora-tmp -> data.ini";
    QTest::newRow("kill at the commit of list C")
        << "kill"
        << "rename okiniiri3/pelmora.commit.*.pelmora-tmp -> okiniiri3/pelmora.commit";
    QTest::newRow("kill between two renames of list C")
        << "kill"
        << "rename okiniiri3/okini1.txt.*.pelmora-tmp -> okiniiri3/okini1.txt";
    QTest::newRow("kill at the sync of the memo file") << "kill"
                                                       << "fsync oboegaki.txt.*.pelmora-tmp";
    QTest::newRow("disk full at the title file of list B")
        << "ENOSPC"
        << "write okiniiri2/okini1.txt.*.pelmora-tmp";
    QTest::newRow("I/O error at the sync of list D's URL file")
        << "EIO"
        << "fsync okiniiri4/okini2.txt.*.pelmora-tmp";
}

// The real program, ended by SIGTERM: killed in its save, or failing there,
// saving all the rest and ending without a box.
void TestFaults::realProgram()
{
    QFETCH(QString, action);
    QFETCH(QString, op);
    const bool livesOn = action != "kill";
    if (const QString why = programUnavailable(livesOn); !why.isEmpty())
        SKIP_CASE(why);
    if (!learnProgramOnce())
        return;
    QVERIFY2(m_programReady, "the program's reference run failed in an earlier case");

    long at = 0;
    for (const Op &o : m_programOps)
        if (at == 0 && o.name(m_programReference) == op)
            at = o.n;
    QVERIFY2(at > 0, qPrintable("no such operation in the program's close: " + op));

    const QString folder =
        QDir(m_work.path()).canonicalPath() + QStringLiteral("/program%1").arg(++m_cases);
    QVERIFY(copyTree(m_programFixture, folder));
    const Outcome run = runProgram(folder, Fault{at, action}, livesOn ? m_display.get() : nullptr);
    const std::optional<Op> hit = injected(run.log);
    QVERIFY2(hit && hit->name(folder) == op,
             qPrintable("the fault missed its operation:\n" + QString::fromUtf8(run.log) + "\n" +
                        run.describe()));
    QVERIFY2(run.finished, qPrintable(run.describe()));
    if (livesOn) {
        // Ended by the system, the program asks nothing: it saves every file
        // it can, names on standard error the one it could not, and ends with 0.
        QVERIFY2(!run.boxSeen, "a box appeared although the system ended the program");
        QVERIFY2(!run.crashed && run.exitCode == 0, qPrintable(run.describe()));
        QVERIFY2(run.output.contains("not saved: Stream write error"), qPrintable(run.describe()));
        const QString failed = "create " + op.section(' ', 1, 1);
        int iniSaves = 0;
        int failedSaves = 0;
        for (const Op &o : parseLog(run.log)) {
            iniSaves += o.name(folder) == "create data.ini.*.pelmora-tmp";
            failedSaves += o.name(folder) == failed;
        }
        QCOMPARE(iniSaves, 1);
        QCOMPARE(failedSaves, 1);
    } else {
        QVERIFY2(run.crashed, qPrintable(run.describe()));
    }

    const QString start = startProblems(folder);
    QVERIFY2(start.isEmpty(), qPrintable(start));
    if (!livesOn) {
        const QString found = problems(folder, m_programOld, m_programNew);
        QVERIFY2(found.isEmpty(), qPrintable(found));
        return;
    }
    // The list that failed keeps its old files; every other save is new.
    const QString found = problems(folder, m_programOld, m_programNew, QString(), false);
    QVERIFY2(found.isEmpty(), qPrintable(found));
    const Snapshot now = take(folder);
    const QString failedFolder = op.section(' ', 1, 1).section('/', 0, 0);
    for (const QStringList &unit : saveUnits) {
        const QString state = stateOf(unit.first(), now, m_programOld, m_programNew);
        const QString wanted = unit.first().startsWith(failedFolder + '/') ? "old" : "new";
        QVERIFY2(state == wanted, qPrintable(unit.first() + " is " + state + ", not " + wanted));
    }
}

void TestFaults::killDuringAutoSave_data()
{
    QTest::addColumn<long>("at");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("op");
    // The reference: the same changes, saved after the change and not at a close.
    m_autoReference = newCase("autosave-reference");
    const Outcome reference =
        runDriver({"autosave", m_autoReference, "2"}, m_autoReference, std::nullopt, true);
    if (reference.exitCode != 0 || reference.crashed ||
        !reference.output.contains(QLatin1String("saved\n"))) {
        QTest::addRow("reference run") << 0L << "none" << reference.describe();
        return;
    }
    m_autoNew = take(m_autoReference);
    m_autoOps = parseLog(reference.log);
    addKillRows(m_autoOps, m_autoReference);
}

// The process dies at one operation of a save that follows a change; the
// next start settles the folder. The lists are saved one by one, in no order
// that matters, so each is old or new on its own, and its three files agree.
void TestFaults::killDuringAutoSave()
{
    QFETCH(long, at);
    QFETCH(QString, action);
    QFETCH(QString, op);
    QVERIFY2(at > 0, qPrintable("the reference run failed: " + op));
    const QString folder = newCase("autosave");
    QVERIFY(!folder.isEmpty());

    const Outcome run = runDriver({"autosave", folder, "2"}, folder, Fault{at, action});
    const std::optional<Op> hit = injected(run.log);
    QVERIFY2(hit && hit->name(folder) == op,
             qPrintable("the fault missed its operation:\n" + QString::fromUtf8(run.log) + "\n" +
                        run.describe()));
    QVERIFY2(run.crashed, qPrintable(run.describe()));

    const QString start = startProblems(folder);
    QVERIFY2(start.isEmpty(), qPrintable(start));
    const QString found = problems(folder, m_old, m_autoNew, QString(), false);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

namespace {

// A file's lines, as the program writes them (ASCII here).
QStringList linesOf(const QString &path)
{
    QStringList lines = QString::fromLatin1(readAll(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct Change
{
    int list = 0; // -1: the memo list
    QString title;
    qint64 at = 0;
};

} // namespace

void TestFaults::killWhileInUse_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 24; ++seed)
        QTest::addRow("round %u", seed) << seed;
}

// Killed at a moment drawn from the seed while a user adds favourites and
// memos through the window's buttons. After every kill each list is a state
// it really had (its three files agree), and every change older than the
// longest wait before a save, plus the save itself, is on disk.
void TestFaults::killWhileInUse()
{
    QFETCH(quint32, seed);
    constexpr qint64 saveAllowanceMs = 1000; // the save itself, on a busy machine
    constexpr qint64 maxDelayMs = 1000;      // the program's longest wait before a save
    const QString folder = newCase("use");
    QVERIFY(!folder.isEmpty());
    QMap<int, QStringList> before;
    for (int list = 0; list < 5; ++list)
        before[list] = linesOf(QDir(folder).filePath(saveUnits[list + 1][1]));
    before[-1] = linesOf(QDir(folder).filePath("oboegaki.txt"));

    QProcess process;
    process.setProcessEnvironment(childEnvironment(folder, QString(), std::nullopt));
    process.start(driverPath, {"use", folder, QString::number(seed)});
    QVERIFY(process.waitForStarted(waitMs));
    QByteArray output;
    while (!output.contains("shown\n") && process.waitForReadyRead(waitMs))
        output += process.readAllStandardOutput();
    QVERIFY2(output.contains("shown\n"), output.constData());
    const qint64 useFor = QRandomGenerator(seed).bounded(500, 6000);
    QDeadlineTimer deadline(useFor);
    while (!deadline.hasExpired())
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    QVERIFY2(process.processId() > 0, "the driver ended before it was killed");
    ::kill(pid_t(process.processId()), SIGKILL);
    const qint64 killedAt = QDeadlineTimer::current().deadline();
    process.waitForFinished(waitMs);
    output += process.readAllStandardOutput();
    ++m_useKills;

    QList<Change> changes;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 4 && parts[0] == "change")
            changes.append(
                {parts[1].toInt(), QString::fromLatin1(parts[2]), parts[3].toLongLong()});
    }
    const QString start = startProblems(folder);
    QVERIFY2(start.isEmpty(), qPrintable(start));

    QStringList wrong;
    for (int list = -1; list < 5; ++list) {
        QStringList added;
        for (const Change &c : changes)
            if (c.list == list)
                added << c.title;
        const QString label = list < 0 ? QStringLiteral("memos") : saveUnits[list + 1][0];
        const QStringList titles = list < 0
                                       ? linesOf(QDir(folder).filePath("oboegaki.txt"))
                                       : linesOf(QDir(folder).filePath(saveUnits[list + 1][1]));
        // Only appends happen: the list on disk is the old one and a first part of what was added.
        const QStringList kept = titles.mid(before[list].size());
        if (titles.mid(0, before[list].size()) != before[list] ||
            kept != added.mid(0, kept.size())) {
            wrong << label + " holds a state it never had: " + titles.join(',');
            continue;
        }
        if (list >= 0) {
            const QStringList flags = linesOf(QDir(folder).filePath(saveUnits[list + 1][0]));
            const QStringList urls = linesOf(QDir(folder).filePath(saveUnits[list + 1][2]));
            if (flags.size() != titles.size() || urls.size() != titles.size())
                wrong << label + "'s three files disagree";
            for (qsizetype i = 0; i < kept.size(); ++i)
                if (urls.value(before[list].size() + i) !=
                    QStringLiteral("http://%1.invalid/").arg(kept[i].toLower()))
                    wrong << label + ": a URL does not belong to its title";
        }
        qsizetype index = 0;
        for (const Change &c : changes) {
            if (c.list != list)
                continue;
            const bool due = c.at + maxDelayMs + saveAllowanceMs < killedAt;
            const bool onDisk = index < kept.size();
            ++m_useChanges;
            m_useChangesDue += due;
            if (!onDisk && due) {
                ++m_useChangesDueLost;
                wrong << QStringLiteral("%1 lost %2, made %3 ms before the kill")
                             .arg(label, c.title)
                             .arg(killedAt - c.at);
            }
            m_useChangesRecentLost += !onDisk && !due;
            ++index;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

namespace {

// Empty when lists A and B each have three files that agree and together
// hold every entry they held in the fixture, none lost and none more than
// twice, and the other lists, the memos and the placement are as they were.
// The lists are read as the program reads them, which first settles a save
// that a kill cut short.
QString moveProblems(const QString &folder, const Snapshot &fixture)
{
    QStringList found;
    static const QRegularExpression entry(QStringLiteral("^G(\\d+) list (\\d+) entry (\\d+)$"));
    QMap<QString, int> before;
    QMap<QString, int> now;
    const pelmora::store::DataFolder data(folder);
    for (int list = 0; list < 2; ++list) {
        for (const QString &title : QString::fromLatin1(fixture.value(saveUnits[list + 1][1]))
                                        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            ++before[title];
        QList<pelmora::store::Favourite> rows;
        try {
            rows = pelmora::store::loadFavourites(data.favouriteFiles(list));
        } catch (const pelmora::Failure &failure) {
            found << failure.message();
            continue;
        }
        const qsizetype lines = linesOf(data.favouriteFiles(list).titlePath).size();
        if (linesOf(data.favouriteFiles(list).flagPath).size() != lines ||
            linesOf(data.favouriteFiles(list).urlPath).size() != lines)
            found << saveUnits[list + 1][1] + ": its three files disagree";
        for (const pelmora::store::Favourite &row : std::as_const(rows)) {
            ++now[row.title];
            const QRegularExpressionMatch m = entry.match(row.title);
            const QString url = QStringLiteral("http://g%1.invalid/%2/%3")
                                    .arg(m.captured(1), m.captured(2), m.captured(3));
            const bool flag = (m.captured(3).toInt() + m.captured(1).toInt()) % 2 == 0;
            if (!m.hasMatch() || row.url != url || row.checked != flag)
                found << saveUnits[list + 1][1] + ": " + row.title +
                             " has another entry's address or flag";
        }
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (now.value(it.key()) == 0)
            found << "lost: " + it.key();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (it.value() > 2 * before.value(it.key()))
            found << QStringLiteral("%1 is there %2 times").arg(it.key()).arg(it.value());
    const Snapshot after = take(folder);
    for (auto it = fixture.cbegin(); it != fixture.cend(); ++it)
        if (!it.key().startsWith(QLatin1String("okiniiri1/")) &&
            !it.key().startsWith(QLatin1String("okiniiri2/")) &&
            after.value(it.key()) != it.value())
            found << it.key() + " changed";
    for (const QString &sub : storeFolders) {
        const QDir dir(QDir(folder).filePath(sub));
        for (const QString &name :
             dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (name.endsWith(".pelmora-tmp") || name == "pelmora.commit" ||
                name == "pelmora.lock" || name.endsWith(".marker"))
                found << "left over: " + QDir(folder).relativeFilePath(dir.filePath(name));
    }
    return found.join(QLatin1Char('\n'));
}

} // namespace

void TestFaults::killDuringMove_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<long>("at");
    QTest::addColumn<QString>("op");
    for (const QString which : {"A to B", "B to A", "both ways"}) {
        const QString reference = newCase("move-reference");
        const Outcome run = runDriver({"move", reference, which}, reference, std::nullopt, true);
        if (run.exitCode != 0 || run.crashed || !run.output.contains(QLatin1String("saved\n"))) {
            QTest::addRow("%s, reference run", qPrintable(which)) << which << 0L << run.describe();
            continue;
        }
        // Moved and taken back: every file as it was.
        const QString settled = moveProblems(reference, m_old);
        const Snapshot after = take(reference);
        if (!settled.isEmpty() || after != m_old) {
            QTest::addRow("%s, reference run", qPrintable(which))
                << which << 0L << "the files are not as before: " + settled;
            continue;
        }
        // A kill before each operation that changes the disk, from the move
        // on: a sync or a close changes nothing a kill could show, so a kill
        // before it leaves what one before the next operation leaves. Two
        // moves the other way round are taken back as two such moves again:
        // their undo is left out.
        bool moving = false;
        for (const Op &op : parseLog(run.log)) {
            const QString name = op.name(reference);
            if (!moving) {
                moving = name == "unlink pelmora-move.marker";
                continue;
            }
            if (name == "unlink pelmora-undo.marker" && which == QLatin1String("both ways"))
                break;
            if (op.kind != "close" && op.kind != "fsync" && !name.endsWith(".marker"))
                QTest::addRow("%s, #%ld kill before %s", qPrintable(which), op.n, qPrintable(name))
                    << which << op.n << name;
        }
    }
}

// The process dies at one file operation of the saves that follow a move
// from one list to another, or its undo, in either direction, or two moves
// the other way round at once. Read again, every entry is in one list or the
// other (once, or twice where a kill caught it in both), each list's three
// files agreeing.
void TestFaults::killDuringMove()
{
    QFETCH(QString, which);
    QFETCH(long, at);
    QFETCH(QString, op);
    QVERIFY2(at > 0, qPrintable("the reference run failed: " + op));
    const QString folder = newCase("move");
    QVERIFY(!folder.isEmpty());

    const Outcome run = runDriver({"move", folder, which}, folder, Fault{at, "kill"});
    const std::optional<Op> hit = injected(run.log);
    QVERIFY2(hit && hit->name(folder) == op,
             qPrintable("the fault missed its operation:\n" + QString::fromUtf8(run.log) + "\n" +
                        run.describe()));
    QVERIFY2(run.crashed, qPrintable(run.describe()));

    const QString found = moveProblems(folder, m_old);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestFaults::secondStart_data()
{
    QTest::addColumn<bool>("whileClosing");
    QTest::newRow("during the first one's start-up") << false;
    QTest::newRow("during the first one's close") << true;
}

// One program per folder: a second start while the first starts hands over
// and ends; one while the first closes waits until the first has saved and
// ended, and then runs on what it saved.
void TestFaults::secondStart()
{
    QFETCH(bool, whileClosing);
    if (const QString why = programUnavailable(true); !why.isEmpty())
        SKIP_CASE(why);
    if (!learnProgramOnce())
        return;
    QVERIFY2(m_programReady, "the program's reference run failed in an earlier case");

    const QString folder =
        QDir(m_work.path()).canonicalPath() + QStringLiteral("/second%1").arg(++m_cases);
    QVERIFY(copyTree(m_programFixture, folder));
    QTemporaryDir aside;
    QProcessEnvironment env = childEnvironment(folder, QString(), std::nullopt);
    addProgramEnvironment(env, aside.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", m_display->name());
    // Into files, not pipes: nobody reads them while waiting for the other
    // copy, and a full pipe would stop it.
    const auto outputOf = [&](const QProcess &p) {
        return aside.filePath(p.objectName() + ".out");
    };
    const auto start = [&](QProcess &p, const QStringList &args) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setStandardOutputFile(outputOf(p));
        p.setChildProcessModifier([] { ::setpgid(0, 0); });
        p.start(folder + "/Pelmora", args);
        return p.waitForStarted(waitMs);
    };
    const auto shown = [&](const QProcess &p) {
        const bool settled = QTest::qWaitFor(
            [&] {
                return p.state() != QProcess::Running ||
                       !m_display->windowsOf(p.processId()).isEmpty();
            },
            waitMs);
        if (settled && p.state() == QProcess::Running)
            return true;
        qWarning("the %s copy showed no window (%s); it printed:\n%s", qPrintable(p.objectName()),
                 p.state() == QProcess::Running ? "still running" : "ended",
                 readAll(outputOf(p)).constData());
        return false;
    };
    const auto terminate = [](const QProcess &p) {
        if (p.processId() > 0)
            ::kill(pid_t(p.processId()), SIGTERM);
    };

    // Whether a running copy holds the folder.
    const auto folderHeld = [&] {
        const int fd = ::open(QFile::encodeName(folder + "/pelmora.instance").constData(),
                              O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    };

    // Each in a process group of its own, ended with its engine helpers.
    const auto endGroup = [](qint64 pid) {
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
    };
    QProcess first;
    first.setObjectName("first");
    QVERIFY(start(first, {}));
    const auto endFirst = qScopeGuard([&, pid = first.processId()] { endGroup(pid); });
    QProcess second;
    second.setObjectName("second");
    if (!whileClosing) {
        // The first holds the folder and is still making its windows.
        QVERIFY(QTest::qWaitFor(folderHeld, waitMs));
        QVERIFY(m_display->windowsOf(first.processId()).isEmpty());
        QVERIFY(start(second, {"http://second.invalid/"}));
        QVERIFY2(second.waitForFinished(waitMs), "the second start never ended");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(shown(first)); // the first runs on, with its one main window
        QCOMPARE(m_display->windowsOf(first.processId()).size(), 1);
        terminate(first);
        QVERIFY(first.state() == QProcess::NotRunning || first.waitForFinished(waitMs));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    } else {
        QVERIFY(shown(first));
        terminate(first); // its close saves everything, data.ini first
        QVERIFY(QTest::qWaitFor(
            [&] { return readAll(folder + "/data.ini") == m_programNew.value("data.ini"); },
            waitMs));
        QVERIFY(start(second, {}));
        const auto endSecond = qScopeGuard([&, pid = second.processId()] { endGroup(pid); });
        QVERIFY(shown(second));
        // The second read the files only once the first had saved them all
        // and let go of the folder.
        const QString found = problems(folder, m_programOld, m_programNew, "new");
        QVERIFY2(found.isEmpty(), qPrintable(found));
        QVERIFY(first.state() == QProcess::NotRunning || first.waitForFinished(waitMs));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        terminate(second);
        QVERIFY(second.waitForFinished(waitMs));
        QCOMPARE(second.exitCode(), 0);
    }
    const QString found = problems(folder, m_programOld, m_programNew, "new");
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestFaults::cleanupTestCase()
{
    if (m_useKills > 0)
        std::printf("kills while in use: %d; changes made: %d, of which %d were older than the "
                    "wait before a save plus the save: lost %d; later ones lost: %d\n",
                    m_useKills, m_useChanges, m_useChangesDue, m_useChangesDueLost,
                    m_useChangesRecentLost);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestFaults test;
    const int rc = QTest::qExec(&test, argc, argv);
    if (rc == 0 && test.allSkipped()) {
        std::printf("Every case was skipped on this machine (reasons above).\n");
        return 77;
    }
    return rc;
}

#include "tst_faults.moc"
