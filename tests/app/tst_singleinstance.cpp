#include "app/commandline.h"
#include "app/singleinstance.h"
#include "store/instancelock.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <memory>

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
    void startAddresses_data();
    void startAddresses();
    void laterStartHandsOver_data();
    void laterStartHandsOver();
    void laterStartWaitsForAStartingCopy();
    void laterStartWaitsForAClosingCopy();
    void deadCopyLeavesNothingBehind();
    void foldersRunSideBySide();
};

namespace {

struct Probe
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    void start(const QString &folder, const QString &address, bool hold = false)
    {
        QStringList args{folder, address};
        if (hold)
            args << QStringLiteral("--hold");
        process->start(QStringLiteral(INSTANCE_PROBE), args);
    }
    // Ended (with its exit code), also when it already had.
    bool ended()
    {
        return process->state() == QProcess::NotRunning || process->waitForFinished(20000);
    }
    // The claim's outcome, once printed.
    QString said(int ms = 20000)
    {
        if (!QTest::qWaitFor([this] { return process->canReadLine(); }, ms))
            return QStringLiteral("<nothing>");
        return QString::fromLocal8Bit(process->readLine()).trimmed();
    }
};

} // namespace

void TestSingleInstance::startAddresses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("address");
    QTest::newRow("none") << QStringList{"Pelmora"} << "";
    QTest::newRow("https") << QStringList{"Pelmora", "https://example.com/a?b=1#c"}
                           << "https://example.com/a?b=1#c";
    QTest::newRow("http") << QStringList{"Pelmora", "http://127.0.0.1:8080/"}
                          << "http://127.0.0.1:8080/";
    QTest::newRow("file") << QStringList{"Pelmora", "file:///home/u/a b.html"}
                          << "file:///home/u/a%20b.html";
    QTest::newRow("scheme in capitals")
        << QStringList{"Pelmora", "HTTPS://Example.com/"} << "https://example.com/";
    QTest::newRow("javascript") << QStringList{"Pelmora", "javascript:alert(1)"} << "";
    QTest::newRow("a path") << QStringList{"Pelmora", "/home/u/a.html"} << "";
    QTest::newRow("a host alone") << QStringList{"Pelmora", "example.com"} << "";
    QTest::newRow("http without host") << QStringList{"Pelmora", "http:///x"} << "";
    QTest::newRow("an option") << QStringList{"Pelmora", "--no-sandbox"} << "";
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
    QTemporaryDir folder;
    pelmora::store::InstanceLock lock;
    SingleInstance running(folder.path(), lock);
    QCOMPARE(running.claim(QString()), Claim::Running);
    QSignalSpy asked(&running, &SingleInstance::activationRequested);

    Probe later;
    later.start(folder.path(), address);
    QCOMPARE(later.said(), QStringLiteral("handed over"));
    QVERIFY(later.ended());
    QCOMPARE(later.process->exitCode(), 0);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toString(), address);
}

// A copy whose event loop doesn't run yet answers once it does.
void TestSingleInstance::laterStartWaitsForAStartingCopy()
{
    QTemporaryDir folder;
    pelmora::store::InstanceLock lock;
    SingleInstance running(folder.path(), lock);
    QCOMPARE(running.claim(QString()), Claim::Running);
    QSignalSpy asked(&running, &SingleInstance::activationRequested);
    Probe later;
    later.start(folder.path(), QStringLiteral("https://a.test/"));
    QVERIFY(later.process->waitForStarted());
    QThread::sleep(2); // busy starting: no events
    QCOMPARE(later.said(), QStringLiteral("handed over"));
    QCOMPARE(asked.count(), 1);
    QVERIFY(later.ended());
}

// A closing copy has saved for the last time: the later start waits for it
// to end and then runs with the files as that copy left them.
void TestSingleInstance::laterStartWaitsForAClosingCopy()
{
    QTemporaryDir folder;
    auto lock = std::make_unique<pelmora::store::InstanceLock>();
    auto running = std::make_unique<SingleInstance>(folder.path(), *lock);
    QCOMPARE(running->claim(QString()), Claim::Running);
    QSignalSpy asked(running.get(), &SingleInstance::activationRequested);
    running->setClosing();

    Probe later;
    later.start(folder.path(), QString());
    QCOMPARE(later.said(1500), QStringLiteral("<nothing>")); // still waiting
    QCOMPARE(asked.count(), 0);
    running.reset();
    lock.reset(); // the closing copy has ended
    QCOMPARE(later.said(), QStringLiteral("running"));
    QVERIFY(later.ended());
}

void TestSingleInstance::deadCopyLeavesNothingBehind()
{
    QTemporaryDir folder;
    Probe first;
    first.start(folder.path(), QString(), true);
    QCOMPARE(first.said(), QStringLiteral("running"));
    ::kill(pid_t(first.process->processId()), SIGKILL);
    QVERIFY(first.ended());

    Probe next;
    next.start(folder.path(), QStringLiteral("https://a.test/"), true);
    QCOMPARE(next.said(5000), QStringLiteral("running"));
    // and it answers later starts itself
    Probe later;
    later.start(folder.path(), QStringLiteral("https://b.test/"));
    QCOMPARE(later.said(), QStringLiteral("handed over"));
    QCOMPARE(next.said(), QStringLiteral("asked to open \"https://b.test/\""));
    QVERIFY(later.ended());
    next.process->closeWriteChannel();
    QVERIFY(next.ended());
}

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

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
