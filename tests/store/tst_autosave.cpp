#include "fsfixtures.h"
#include "store/autosave.h"
#include "store/datafolder.h"
#include "store/entrylist.h"
#include "store/listeditor.h"
#include "store/memos.h"
#include "store/savedrows.h"
#include "store/storagesession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace pelmora::store;

// Favourites and memos reach the disk within about a second of each change,
// not only at the close; what is unchanged is not written again; a list that
// takes an entry from another is saved first, and an entry never leaves the
// disk while a list still holds it. Real files, the storage session and its
// list editor; no window.
class TestAutoSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void savedSoonAfterAChange_data();
    void savedSoonAfterAChange();
    void burstCostsOneSave();
    void steadyChangesStillSaved();
    void onlyChangedListIsWritten();
    void failureSaidOnceAndRetried();
    void gainingListSavedFirst_data();
    void gainingListSavedFirst();
    void entryKeptWhileItsNewListFails();
    void rowsToWrite_data();
    void rowsToWrite();

private:
    // A session over the folder, every list stored once (empty), read.
    std::unique_ptr<StorageSession> open();
    AutoSave *autoSave() const { return m_session->autoSave(); }
    ListEditor *editor() const { return m_session->editor(); }
    QByteArray read(const QString &path) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StorageSession> m_session;
    DataFolder m_data;
};

namespace {

// The inode tells a replaced file from one left alone.
ino_t inodeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QList<ino_t> inodesOf(const DataFolder &data)
{
    QList<ino_t> inodes;
    for (int list = 0; list < FavouriteListCount; ++list) {
        const auto files = data.favouriteFiles(list);
        inodes << inodeOf(files.flagPath) << inodeOf(files.titlePath) << inodeOf(files.urlPath);
    }
    inodes << inodeOf(data.memoFile());
    return inodes;
}

Favourite entry(const QString &title)
{
    return {title, QStringLiteral("https://") + title + QStringLiteral(".test/"), true};
}

QList<Favourite> entries(const QString &titles)
{
    QList<Favourite> out;
    for (const QString &title : titles.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << entry(title);
    return out;
}

QString titlesOf(const QList<Favourite> &rows)
{
    QStringList out;
    for (const Favourite &row : rows)
        out << row.title;
    return out.join(QLatin1Char(' '));
}

} // namespace

void TestAutoSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = DataFolder(m_dir->path());
    m_data.ensureFolders();
    // Every list stored once, as after a first run.
    for (int list = 0; list < FavouriteListCount; ++list)
        saveFavourites(m_data.favouriteFiles(list), {});
    saveMemos(m_data.memoFile(), {});
    m_session = open();
}

void TestAutoSave::cleanup()
{
    m_session.reset();
    m_dir.reset();
}

std::unique_ptr<StorageSession> TestAutoSave::open()
{
    auto session = std::make_unique<StorageSession>(m_data);
    const QStringList problems = session->load();
    if (!problems.isEmpty())
        qFatal("%s", qPrintable(problems.join('\n')));
    return session;
}

QByteArray TestAutoSave::read(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestAutoSave::savedSoonAfterAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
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
    QTest::newRow("undo an add") << "undo"
                                 << "okiniiri2/okini1.txt" << QByteArray();
}

void TestAutoSave::savedSoonAfterAChange()
{
    QFETCH(QString, change);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    // Something to delete, rename or flag, saved first.
    if (change != "add" && change != "memo") {
        QSignalSpy saved(autoSave(), &AutoSave::saved);
        QVERIFY(editor()->add(ListId::B, {"Two", "https://two.test/", true}).done());
        QVERIFY(editor()->add(ListId::Memos, {"a memo", {}, true}).done());
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() >= 2, 5000);
    }
    const QString path = m_data.filePath(file);
    const QByteArray before = read(path);
    if (change == "add")
        QVERIFY(editor()->add(ListId::A, {"Page", "https://page.test/", true}).done());
    else if (change == "delete")
        QVERIFY(editor()->remove(ListId::B, 0).done());
    else if (change == "rename")
        QVERIFY(editor()->rename(ListId::B, 0, "Renamed").done());
    else if (change == "flag")
        QVERIFY(editor()->setChecked(ListId::B, 0, false).done());
    else if (change == "memo")
        QVERIFY(editor()->add(ListId::Memos, {"from the clipboard", {}, true}).done());
    else if (change == "memo delete")
        QVERIFY(editor()->remove(ListId::Memos, 0).done());
    else
        QVERIFY(editor()->undo(ListEditor::History::Favourites).done());
    // Not at once: the lists must be quiet first.
    QCOMPARE(read(path), before);
    QTRY_COMPARE_WITH_TIMEOUT(read(path), bytes, 5000);
}

void TestAutoSave::burstCostsOneSave()
{
    QSignalSpy saved(autoSave(), &AutoSave::saved);
    const ino_t before = inodeOf(m_data.favouriteFiles(0).titlePath);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(editor()->add(ListId::A, {"Page", "https://page.test/", true}).done());
        QTest::qWait(AutoSave::QuietMs / 5);
    }
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
    QTest::qWait(AutoSave::QuietMs * 2);
    QCOMPARE(saved.count(), 1);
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
        QVERIFY(editor()->add(ListId::A, {"Page", "https://page.test/", true}).done());
        QTest::qWait(AutoSave::QuietMs / 2);
    }
    QVERIFY2(saved.count() >= 2, qPrintable(QString::number(saved.count())));
}

void TestAutoSave::onlyChangedListIsWritten()
{
    const QList<ino_t> before = inodesOf(m_data);
    QSignalSpy saved(autoSave(), &AutoSave::saved);
    QVERIFY(editor()->add(ListId::C, {"Page", "https://page.test/", true}).done());
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
    const QList<ino_t> after = inodesOf(m_data);
    for (qsizetype i = 0; i < before.size(); ++i) {
        const bool listC = i >= 6 && i < 9;
        QVERIFY2((after[i] != before[i]) == listC, qPrintable(QString::number(i)));
    }
}

void TestAutoSave::failureSaidOnceAndRetried()
{
    QSignalSpy failed(m_session.get(), &StorageSession::saveFailed);
    // A folder where the title file must go: every save of list A fails.
    const QString title = m_data.favouriteFiles(0).titlePath;
    QVERIFY(QFile::remove(title));
    QVERIFY(QDir().mkdir(title));
    QVERIFY(editor()->add(ListId::A, {"Page", "https://page.test/", true}).done());
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    QCOMPARE(failed.first().at(0).value<ListId>(), ListId::A);
    QVERIFY2(failed.first().at(1).toString().contains(QDir::toNativeSeparators(title)),
             qPrintable(failed.first().at(1).toString()));
    // The next change tries again; the same failure is not said again.
    QSignalSpy saved(autoSave(), &AutoSave::saved);
    QVERIFY(editor()->add(ListId::Memos, {"memo", {}, true}).done());
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000); // the memo list
    QTest::qWait(200);
    QCOMPARE(failed.count(), 1);
    // Once the way is clear, the next change saves it.
    QVERIFY(QDir().rmdir(title));
    QVERIFY(editor()->add(ListId::A, {"Page", "https://page.test/", true}).done());
    QTRY_COMPARE_WITH_TIMEOUT(read(title), QByteArray("Page\r\nPage\r\n"), 5000);
}

void TestAutoSave::gainingListSavedFirst_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("order"); // of the saves that follow
    QTest::addColumn<QString>("listA");
    QTest::addColumn<QString>("listB");
    QTest::newRow("A to B") << "move A B" << QList<int>{1, 0} << "b"
                            << "x a";
    QTest::newRow("B to A") << "move B A" << QList<int>{0, 1} << "a b x"
                            << "";
    QTest::newRow("A to B, taken back") << "move A B, undo" << QList<int>{0, 1} << "a b"
                                        << "x";
    QTest::newRow("B to A, taken back") << "move B A, undo" << QList<int>{1, 0} << "a b"
                                        << "x";
    // Two moves the other way round in one save: each list gains. Whichever
    // goes first keeps the entry it gave up until the other is saved.
    QTest::newRow("both ways at once") << "move A B, move B A" << QList<int>{0, 1, 0} << "b x"
                                       << "a";
}

// The saves after a move: the list that takes the entry first, then the one
// that gave it up; the files end as the lists.
void TestAutoSave::gainingListSavedFirst()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, order);
    QFETCH(QString, listA);
    QFETCH(QString, listB);
    saveFavourites(m_data.favouriteFiles(0), entries("a b"));
    saveFavourites(m_data.favouriteFiles(1), entries("x"));
    m_session = open();
    QSignalSpy saved(autoSave(), &AutoSave::saved);
    for (const QString &step : change.split(QStringLiteral(", "))) {
        if (step == QLatin1String("undo")) {
            QTRY_VERIFY_WITH_TIMEOUT(!autoSave()->isBusy(), 5000);
            saved.clear();
            QVERIFY(editor()->undo(ListEditor::History::Favourites).done());
            continue;
        }
        const QStringList w = step.split(QLatin1Char(' '));
        const ListId from = w[1] == QLatin1String("A") ? ListId::A : ListId::B;
        const ListId to = w[2] == QLatin1String("A") ? ListId::A : ListId::B;
        QVERIFY(editor()->moveTo(from, 0, to).done());
    }
    QTRY_VERIFY_WITH_TIMEOUT(saved.count() >= order.size() && !autoSave()->isBusy(), 5000);
    QList<int> saves;
    for (const QList<QVariant> &args : std::as_const(saved))
        saves << args.first().toInt();
    QCOMPARE(saves, order);
    QCOMPARE(titlesOf(loadFavourites(m_data.favouriteFiles(0))), listA);
    QCOMPARE(titlesOf(loadFavourites(m_data.favouriteFiles(1))), listB);
}

// The list that takes an entry cannot be saved: the list that gave it up
// keeps it in its files until the other's are written, so the entry is on
// disk throughout; then each list's files hold the list.
void TestAutoSave::entryKeptWhileItsNewListFails()
{
    saveFavourites(m_data.favouriteFiles(0), entries("a b"));
    saveFavourites(m_data.favouriteFiles(1), entries("x"));
    m_session = open();
    const QString titlesOfB = m_data.favouriteFiles(1).titlePath;
    QVERIFY(QFile::remove(titlesOfB));
    QVERIFY(QDir().mkdir(titlesOfB));
    QSignalSpy failed(m_session.get(), &StorageSession::saveFailed);

    QVERIFY(editor()->moveTo(ListId::A, 0, ListId::B).done());
    QVERIFY(editor()->add(ListId::A, entry("c")).done());
    QTRY_VERIFY_WITH_TIMEOUT(failed.count() == 1 && !autoSave()->isBusy(), 5000);
    // A's files hold its rows and, behind them, the entry B could not take.
    QCOMPARE(titlesOf(loadFavourites(m_data.favouriteFiles(0))), QStringLiteral("b c a"));
    // So does a close that fails for B again.
    const QStringList failures = m_session->saveAll();
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains(QDir::toNativeSeparators(titlesOfB)),
             qPrintable(failures.first()));
    QCOMPARE(titlesOf(loadFavourites(m_data.favouriteFiles(0))), QStringLiteral("b c a"));
    m_session->resumeSaves();

    // Once B can be written, the next change saves it, and A lets the entry go.
    QVERIFY(QDir().rmdir(titlesOfB));
    QVERIFY(editor()->add(ListId::C, entry("y")).done());
    QTRY_COMPARE_WITH_TIMEOUT(titlesOf(loadFavourites(m_data.favouriteFiles(1))),
                              QStringLiteral("x a"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(titlesOf(loadFavourites(m_data.favouriteFiles(0))),
                              QStringLiteral("b c"), 5000);
}

void TestAutoSave::rowsToWrite_data()
{
    QTest::addColumn<QStringList>("onDisk");   // A..C as their files hold them
    QTest::addColumn<QStringList>("inMemory"); // A..C as the lists stand
    QTest::addColumn<QString>("rows");         // what a save of A writes

    QTest::newRow("added") << QStringList{"a", "", ""} << QStringList{"a b", "", ""} << "a b";
    QTest::newRow("deleted") << QStringList{"a b", "", ""} << QStringList{"a", "", ""} << "a";
    QTest::newRow("moved to B, B saved")
        << QStringList{"a b", "x b", ""} << QStringList{"a", "x b", ""} << "a";
    QTest::newRow("moved to B, B not saved")
        << QStringList{"a b", "x", ""} << QStringList{"a", "x b", ""} << "a b";
    QTest::newRow("moved to B, then deleted there")
        << QStringList{"a b", "x", ""} << QStringList{"a", "x", ""} << "a";
    QTest::newRow("moved to B, on to C, neither saved")
        << QStringList{"a b", "x", ""} << QStringList{"a", "x", "b"} << "a b";
    QTest::newRow("moved to B, on to C, C saved")
        << QStringList{"a b", "x", "b"} << QStringList{"a", "x", "b"} << "a";
    QTest::newRow("moved away and back")
        << QStringList{"a b", "x", ""} << QStringList{"b a", "x", ""} << "b a";
    QTest::newRow("one of two equal entries moved")
        << QStringList{"b b", "x", ""} << QStringList{"b", "x b", ""} << "b b";
    QTest::newRow("both of two equal entries moved")
        << QStringList{"b b", "x", ""} << QStringList{"", "x b b", ""} << "b b";
    QTest::newRow("an equal entry stays elsewhere on disk")
        << QStringList{"a b", "b", ""} << QStringList{"a", "b b", ""} << "a b";
    QTest::newRow("reordered") << QStringList{"a b c", "", ""} << QStringList{"c a b", "", ""}
                               << "c a b";
}

// What a save of one list writes, against what every list's files hold and
// what the lists hold: never fewer copies of an entry on disk than the lists
// still hold, as far as the disk had them.
void TestAutoSave::rowsToWrite()
{
    QFETCH(QStringList, onDisk);
    QFETCH(QStringList, inMemory);
    QFETCH(QString, rows);
    SavedRows saved;
    FavouriteRows memory;
    for (int i = 0; i < onDisk.size(); ++i) {
        saved.setRead(favouriteList(i), entries(onDisk[i]));
        memory[i] = entries(inMemory[i]);
    }
    const QList<Favourite> written = saved.rowsToWrite(ListId::A, memory);
    QCOMPARE(titlesOf(written), rows);
    // The list's own rows come first, as they stand.
    QCOMPARE(written.mid(0, memory[0].size()), memory[0]);
}

QTEST_GUILESS_MAIN(TestAutoSave)
#include "tst_autosave.moc"
