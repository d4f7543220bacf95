/*
 * Runs a real main window with a fake web view on a temporary data folder and checks when its
 * lists are written, and which files a write replaces. Before each case a first window is shown
 * and closed to lay down the files, then a second one is changed through its actions and list
 * views. The cases wait on the autosaver's signals or poll the files, and compare bytes for
 * content and inodes for whether a file was replaced. The timing cases scale their waits by the
 * autosaver's own constants, so they follow a change to those.
 */
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "store/autosave.h"
#include "store/datafolder.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/services.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using pelmora::store::AutoSave;
using pelmora::store::DataFolder;
using pelmora::ui::MainWindow;

// Favourites and memos reach the disk within about a second of each change,
// not only at the close; what is unchanged is not written again.
class TestAutoSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this and cleanup around every test function and every data row, so no case sees
    // another's files.
    void init();
    void cleanup();

    void savedSoonAfterAChange_data();
    void savedSoonAfterAChange();
    void burstCostsOneSave();
    void steadyChangesStillSaved();
    void onlyChangedListIsWritten();
    void failureSaidOnceAndRetried();
    void closeAfterLogOffSaveWritesOnlyChanges();

private:
    AutoSave *autoSave() const { return m_form->findChild<AutoSave *>("autoSave"); }
    FakeWebView *view() const
    {
        // The cast holds because makeFake, the factory given to the window, builds nothing but
        // FakeWebView.
        return static_cast<FakeWebView *>(control<pelmora::web::WebView>(*m_form, "EdgeBrowser1"));
    }
    QByteArray read(const QString &path) const;

    // Declared before the window, so that the folder would also outlive it if the members were
    // destroyed without cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_form;
    DataFolder m_data;
};

namespace {

pelmora::web::WebView *makeFake(QWidget *parent)
{
    return new FakeWebView(parent);
}

// The inode tells a replaced file from one left alone.
ino_t inodeOf(const QString &path)
{
    struct stat info = {};
    // A missing file gives 0, so a file that vanishes or first appears between two calls also
    // counts as changed.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The order matters to the callers: list n (from 0) fills places 3n to 3n+2 as flags, titles,
// addresses; the memo file and the placement file come last.
QList<ino_t> inodesOf(const DataFolder &data)
{
    QList<ino_t> inodes;
    for (int list = 0; list < pelmora::store::FavouriteListCount; ++list) {
        const auto files = data.favouriteFiles(list);
        inodes << inodeOf(files.flagPath) << inodeOf(files.titlePath) << inodeOf(files.urlPath);
    }
    inodes << inodeOf(data.memoFile()) << inodeOf(data.placementFile());
    return inodes;
}

} // namespace

void TestAutoSave::initTestCase()
{
    // Points QStandardPaths at test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestAutoSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = DataFolder(m_dir->path());
    pelmora::ui::Services services;
    services.homePage = QStringLiteral("http://home.test.invalid");
    // Every list stored once, as after a first run.
    {
        // This window is closed and destroyed before the second is built, so the two never work on
        // the folder at the same time.
        MainWindow first(m_data, makeFake, services);
        first.show();
        QVERIFY(first.close());
    }
    m_form = std::make_unique<MainWindow>(m_data, makeFake, services);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Gives the view a finished page; its title is the "Page" that the add action later stores.
    view()->complete("https://page.test/", "Page");
}

void TestAutoSave::cleanup()
{
    // The window goes first, while the folder it works in still exists.
    m_form.reset();
    m_dir.reset();
}

QByteArray TestAutoSave::read(const QString &path) const
{
    QFile file(path);
    // The marker keeps a missing file apart from an empty one: the delete rows expect a file of no
    // bytes, not the file's removal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestAutoSave::savedSoonAfterAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    // The bytes are the whole file expected after the change. An add goes to the current tab's
    // list, here the first, while the other favourite rows work on the second.
    QTest::newRow("add a favourite") << "add"
                                     << "okiniiri1/okini1.txt" << QByteArray("Page\r\n");
    QTest::newRow("delete a favourite") << "delete"
                                        << "okiniiri2/okini1.txt" << QByteArray();
    QTest::newRow("rename a favourite") << "rename"
                                        << "okiniiri2/okini1.txt" << QByteArray("Renamed\r\n");
    QTest::newRow("clear a check flag") << "flag"
                                        << "okiniiri2/okini0.txt" << QByteArray("0\r\n");
    QTest::newRow("add a memo") << "memo"
                                << "oboegaki.txt" << QByteArray("from the clipboard\r\n");
    QTest::newRow("delete a memo") << "memo delete"
                                   << "oboegaki.txt" << QByteArray();
}

void TestAutoSave::savedSoonAfterAChange()
{
    QFETCH(QString, change);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    MainWindow &f = *m_form;
    // Something to delete, rename or flag, saved first.
    if (change != "add" && change != "memo") {
        control<pelmora::ui::ListView>(f, "ListView2")->appendFavourite("Two", "https://two.test/");
        control<pelmora::ui::ListView>(f, "ListViewMojiretu")->appendText("a memo");
        QSignalSpy saved(autoSave(), &AutoSave::saved);
        // Two lists were changed and each reports its own save, so both must be on disk before the
        // change under test starts.
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() >= 2, 5000);
    }
    const QString path = m_data.filePath(file);
    const QByteArray before = read(path);
    if (change == "add") {
        control<QAction>(f, "acListTuika")->trigger();
    } else if (change == "delete") {
        // The delete action needs its list's tab in front and a row selected.
        control<QTabWidget>(f, "PageControl1")->setCurrentIndex(1);
        control<pelmora::ui::ListView>(f, "ListView2")->setCurrentRow(0);
        control<QAction>(f, "pmnListSakujo")->trigger();
    } else if (change == "rename") {
        control<pelmora::ui::ListView>(f, "ListView2")
            ->setTitle(0, "Renamed"); // as the editor commits it
    } else if (change == "flag") {
        control<pelmora::ui::ListView>(f, "ListView2")->setChecked(0, false);
    } else if (change == "memo") {
        QGuiApplication::clipboard()->setText("from the clipboard");
        control<QAction>(f, "acClipHarituke")->trigger();
    } else {
        control<pelmora::ui::ListView>(f, "ListViewMojiretu")->setCurrentRow(0);
        control<QAction>(f, "pmnMojisakujo")->trigger();
    }
    // Not at once: the lists must be quiet first.
    QCOMPARE(read(path), before);
    // Polls while events run, so the save can happen; the 5000 ms is only a ceiling.
    QTRY_COMPARE_WITH_TIMEOUT(read(path), bytes, 5000);
}

void TestAutoSave::burstCostsOneSave()
{
    QSignalSpy saved(autoSave(), &AutoSave::saved);
    const ino_t before = inodeOf(m_data.favouriteFiles(0).titlePath);
    for (int i = 0; i < 5; ++i) {
        control<QAction>(*m_form, "acListTuika")->trigger();
        // Each gap is a fifth of the quiet time, so every add arrives before the list has been
        // quiet long enough to be saved.
        QTest::qWait(AutoSave::QuietMs / 5);
    }
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
    // Waits past another quiet time, so that a surplus second save would be counted.
    QTest::qWait(AutoSave::QuietMs * 2);
    QCOMPARE(saved.count(), 1);
    // The signal's first argument is the list's number, counted from 0.
    QCOMPARE(saved.first().first().toInt(), 0);
    QVERIFY(inodeOf(m_data.favouriteFiles(0).titlePath) != before);
    QCOMPARE(read(m_data.favouriteFiles(0).titlePath).count("Page\r\n"), 5);
}

// A user who never pauses still has the changes on disk every MaxDelayMs.
void TestAutoSave::steadyChangesStillSaved()
{
    QSignalSpy saved(autoSave(), &AutoSave::saved);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3 * AutoSave::MaxDelayMs) {
        control<QAction>(*m_form, "acListTuika")->trigger();
        // Changes come twice per quiet time, so the list is not quiet while the loop runs and only
        // the maximum delay can bring a save. Over three such delays the third save may fall at
        // the very end, so two are enough.
        QTest::qWait(AutoSave::QuietMs / 2);
    }
    QVERIFY2(saved.count() >= 2, qPrintable(QString::number(saved.count())));
}

void TestAutoSave::onlyChangedListIsWritten()
{
    const QList<ino_t> before = inodesOf(m_data);
    QSignalSpy saved(autoSave(), &AutoSave::saved);
    control<QTabWidget>(*m_form, "PageControl1")->setCurrentIndex(2);
    control<QAction>(*m_form, "acListTuika")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
    const QList<ino_t> after = inodesOf(m_data);
    for (qsizetype i = 0; i < before.size(); ++i) {
        // Tab 2 is the third list: 3 * 2 = 6, so its files are places 6, 7 and 8.
        const bool listC = i >= 6 && i < 9;
        // Checks both ways: the three files of the changed list must all be replaced, and the
        // others, memos and placement included, must not.
        QVERIFY2((after[i] != before[i]) == listC, qPrintable(QString::number(i)));
    }
}

void TestAutoSave::failureSaidOnceAndRetried()
{
    QStatusBar *bar = control<QStatusBar>(*m_form, "StatusBar1");
    QStringList said;
    connect(bar, &QStatusBar::messageChanged, this, [&](const QString &text) {
        if (text.contains(QStringLiteral("保存できませんでした"))) // not "added to …"
            said << text;
    });
    QSignalSpy failed(autoSave(), &AutoSave::failed);
    // A folder where the title file must go: every save of list A fails.
    const QString title = m_data.favouriteFiles(0).titlePath;
    QVERIFY(QFile::remove(title));
    // A folder can only take the name once the file stored by init is gone.
    QVERIFY(QDir().mkdir(title));
    control<QAction>(*m_form, "acListTuika")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains("お気に入り A") && said.first().contains(title),
             qPrintable(said.first()));
    // The next change tries again; the same failure is not said again.
    QSignalSpy saved(autoSave(), &AutoSave::saved);
    // The change is in another list on purpose: its save must succeed although list A, still
    // unsaved, fails again beside it.
    control<pelmora::ui::ListView>(*m_form, "ListViewMojiretu")->appendText("memo");
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000); // the memo list
    // Leaves time for a late second report before the counts are checked.
    QTest::qWait(200);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(said.size(), 1);
    // Once the way is clear, the next change saves it.
    QVERIFY(QDir().rmdir(title));
    control<QAction>(*m_form, "acListTuika")->trigger();
    // Two lines: the add whose save failed stayed in the list and is written together with the new
    // one.
    QTRY_COMPARE_WITH_TIMEOUT(read(title), QByteArray("Page\r\nPage\r\n"), 5000);
}

// A log-off's save that was then cancelled stands in for nothing: the close
// saves what changed since, and only that.
void TestAutoSave::closeAfterLogOffSaveWritesOnlyChanges()
{
    QVERIFY(m_form->saveBeforeSessionEnds()); // as before a log-off
    // Taken after the log-off save, so that only what the close itself replaces shows as a
    // difference.
    const QList<ino_t> saved = inodesOf(m_data);
    control<QTabWidget>(*m_form, "PageControl1")->setCurrentIndex(4);
    control<QAction>(*m_form, "acListTuika")
        ->trigger(); // the log-off was cancelled; the user goes on
    AnsweredBoxes boxes;
    // Closed straight after the add, with no wait for the quiet time, so the save has to come from
    // the close.
    QVERIFY(m_form->close());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(read(m_data.favouriteFiles(4).titlePath), QByteArray("Page\r\n"));
    const QList<ino_t> after = inodesOf(m_data);
    for (qsizetype i = 0; i < saved.size(); ++i) {
        // Tab 4 is the fifth list: 3 * 4 = 12, so its files are places 12 to 14. The placement
        // file must stay too, as the window was not moved.
        const bool listE = i >= 12 && i < 15;
        QVERIFY2((after[i] != saved[i]) == listE, qPrintable(QString::number(i)));
    }
}

QTEST_MAIN(TestAutoSave)
#include "tst_autosave.moc"
