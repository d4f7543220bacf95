#include "fsfixtures.h"
#include "store/autosave.h"
#include "store/entrylist.h"
#include "store/listeditor.h"
#include "store/memos.h"
#include "store/storagesession.h"
#include "store/storagetexts.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace pelmora::store;

Q_DECLARE_METATYPE(pelmora::store::ListId)

// The lists as the program holds them while it runs, without any window: the
// session that loads, locks and saves them, each list model checked by
// QAbstractItemModelTester. (Every change of a list, and its undo:
// tst_listeditor; find over a list: tst_entryfilter.)
class TestStorageSession : public QObject
{
    Q_OBJECT

private slots:
    void loadsEachListOnItsOwn_data();
    void loadsEachListOnItsOwn();
    void savesOnlyWhatMayBeSaved();
    void savesSoonAfterAChange();
    void unwritableFolderLocks();
    void surplusLinesLock();
    void oddFilesLock_data();
    void oddFilesLock();
};

namespace {

const QList<Favourite> Five = {{"a", "https://a.test/", true},
                               {"b", "https://b.test/", false},
                               {"c", "https://c.test/", true},
                               {"d", "https://d.test/", true},
                               {"e", "https://e.test/", true}};

QString titles(const QList<Favourite> &rows)
{
    QString t;
    for (const Favourite &row : rows)
        t += row.title;
    return t;
}

// The three files of list (0..4) in folder, made with their folder.
FavouriteFiles writeList(const QString &folder, int list, const QList<Favourite> &entries)
{
    DataFolder data(folder);
    data.ensureFolders();
    const FavouriteFiles files = data.favouriteFiles(list);
    saveFavourites(files, entries);
    return files;
}

QByteArray bytesOf(const FavouriteFiles &files)
{
    return fixtures::readBytes(files.flagPath) + '|' + fixtures::readBytes(files.titlePath) + '|' +
           fixtures::readBytes(files.urlPath);
}

} // namespace

void TestStorageSession::loadsEachListOnItsOwn_data()
{
    QTest::addColumn<bool>("readEarly");
    QTest::newRow("read when loaded") << false;
    // As at start: read on a thread of its own while the windows are built.
    QTest::newRow("read before, on a thread") << true;
}

void TestStorageSession::loadsEachListOnItsOwn()
{
    QFETCH(bool, readEarly);
    QTemporaryDir dir;
    writeList(dir.path(), 0, Five);
    // List B: a byte that is no character in the file's encoding.
    const FavouriteFiles b = writeList(dir.path(), 1, Five.mid(0, 2));
    fixtures::writeBytes(b.titlePath, QByteArray("ok\r\n\xFF\xFF\r\n"));
    // List C cannot be read at all: invalid UTF-8 after the byte-order mark.
    const FavouriteFiles c = writeList(dir.path(), 2, Five);
    fixtures::writeBytes(c.titlePath, QByteArray("\xEF\xBB\xBF\xFF"));
    fixtures::writeBytes(dir.filePath("oboegaki.txt"), "memo one\r\nmemo two\r\n");

    StorageSession session{DataFolder(dir.path())};
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (int i = 0; i < ListCount; ++i)
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            session.list(static_cast<ListId>(i)),
            QAbstractItemModelTester::FailureReportingMode::QtTest));
    if (readEarly)
        session.startReading();
    const QStringList problems = session.load();

    QVERIFY2(problems.size() == 2, qPrintable(problems.join('\n')));
    QVERIFY2(problems[0].contains(QDir::toNativeSeparators(c.titlePath)), qPrintable(problems[0]));
    QVERIFY2(problems[1].contains(QDir::toNativeSeparators(b.titlePath)), qPrintable(problems[1]));
    QCOMPARE(session.list(ListId::A)->rows(), Five);
    QCOMPARE(session.list(ListId::B)->count(), 2); // shown as far as it could be read
    QCOMPARE(session.list(ListId::C)->count(), 0);
    QCOMPARE(session.list(ListId::Memos)->texts(), QStringList({"memo one", "memo two"}));
    QCOMPARE(session.lockReason(ListId::A), QString());
    QCOMPARE(session.lockReason(ListId::B), texts::undecoded);
    QCOMPARE(session.lockReason(ListId::C), texts::notRead);
    QVERIFY(!session.isLocked(ListId::Memos));
    // A second load tries again only the list that could not be read.
    QCOMPARE(session.load().size(), 1);
    QCOMPARE(session.list(ListId::A)->count(), Five.size());
}

void TestStorageSession::savesOnlyWhatMayBeSaved()
{
    QTemporaryDir dir;
    const FavouriteFiles a = writeList(dir.path(), 0, Five);
    const FavouriteFiles b = writeList(dir.path(), 1, Five.mid(0, 2));
    fixtures::writeBytes(b.titlePath, QByteArray("ok\r\n\xFF\r\n"));
    const QByteArray bBefore = bytesOf(b);

    StorageSession session{DataFolder(dir.path())};
    QCOMPARE(session.load().size(), 1);
    session.lockUnwritable();
    ListEditor &edit = *session.editor();
    QVERIFY(edit.reorder(ListId::A, 0, 4).done());
    QVERIFY(edit.remove(ListId::A, 0).done());
    QVERIFY(edit.add(ListId::B, {"lost", "https://lost.test/", true}).refused());
    QVERIFY(edit.moveTo(ListId::A, 0, ListId::B).refused());
    QVERIFY(edit.add(ListId::Memos, {"新しいメモ", {}, true}).done());
    QVERIFY(session.saveAll().isEmpty());

    QCOMPARE(loadFavourites(a), session.list(ListId::A)->rows());
    QCOMPARE(titles(loadFavourites(a)), QStringLiteral("cdea"));
    QCOMPARE(bytesOf(b), bBefore); // never written over what did not decode
    QCOMPARE(loadMemos(DataFolder(dir.path()).memoFile()), QStringList{"新しいメモ"});
}

void TestStorageSession::savesSoonAfterAChange()
{
    QTemporaryDir dir;
    const FavouriteFiles a = writeList(dir.path(), 0, Five);
    StorageSession session{DataFolder(dir.path())};
    QVERIFY(session.load().isEmpty());
    QSignalSpy saved(session.autoSave(), &AutoSave::saved);
    QVERIFY(session.editor()->rename(ListId::A, 1, "renamed").done());
    QVERIFY(saved.wait(AutoSave::MaxDelayMs * 5));
    QCOMPARE(saved.first().first().toInt(), 0);
    QCOMPARE(loadFavourites(a).at(1).title, QStringLiteral("renamed"));
    QCOMPARE(loadFavourites(a).at(1).checked, false);
}

void TestStorageSession::unwritableFolderLocks()
{
    if (!fixtures::runningAsRoot())
        QSKIP("the immutable flag needs root");
    QTemporaryDir dir;
    const FavouriteFiles a = writeList(dir.path(), 0, Five);
    fixtures::Immutable frozen;
    if (!frozen.set(dir.filePath("okiniiri1")))
        QSKIP("no immutable flag on this file system");
    StorageSession session{DataFolder(dir.path())};
    QVERIFY(session.load().isEmpty());
    QVERIFY(session.lockUnwritable());
    QCOMPARE(session.lockReason(ListId::A), texts::readOnly);
    QVERIFY(session.list(ListId::A)->isLocked());
    QVERIFY(!session.isLocked(ListId::B));
    // Nothing changed: the close writes nothing and fails on nothing.
    QVERIFY(session.saveAll().isEmpty());
    QCOMPARE(loadFavourites(a), Five);
}

// Lines a save would drop (five addresses beside three titles): the list is
// shown as far as the titles go, locked, and its files are never written.
void TestStorageSession::surplusLinesLock()
{
    QTemporaryDir dir;
    writeList(dir.path(), 0, Five);
    const FavouriteFiles b = writeList(dir.path(), 1, {});
    fixtures::writeBytes(b.flagPath, "0\r\n");
    fixtures::writeBytes(b.titlePath, "t1\r\nt2\r\nt3\r\n");
    fixtures::writeBytes(b.urlPath, "u1\r\nu2\r\nu3\r\nu4\r\nu5\r\n");
    const QByteArray bBefore = bytesOf(b);

    StorageSession session{DataFolder(dir.path())};
    const QStringList problems = session.load();

    QCOMPARE(problems, QStringList{texts::surplusLinesFile(QDir::toNativeSeparators(b.urlPath), 5,
                                                           "okini1.txt", 3)});
    QVERIFY2(problems[0].contains(QStringLiteral("\" は 5 行ありますが、題名のファイル "
                                                 "\"okini1.txt\" は 3 行です。")),
             qPrintable(problems[0]));
    QCOMPARE(session.list(ListId::B)->rows(),
             (QList<Favourite>{{"t1", "u1", false}, {"t2", "u2", true}, {"t3", "u3", true}}));
    QCOMPARE(session.lockReason(ListId::B), texts::surplusLines);
    QVERIFY(!session.isLocked(ListId::A));
    session.lockUnwritable();
    QVERIFY(session.list(ListId::B)->isLocked());
    QVERIFY(session.editor()->add(ListId::B, {"lost", "https://lost.test/", true}).refused());
    QVERIFY(session.editor()->remove(ListId::A, 0).done());
    QCOMPARE(session.saveAll(), QStringList());
    QCOMPARE(bytesOf(b), bBefore);
    QCOMPARE(titles(loadFavourites(DataFolder(dir.path()).favouriteFiles(0))),
             QStringLiteral("bcde"));
}

void TestStorageSession::oddFilesLock_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ListId>("list");

    const QString title = QStringLiteral("okiniiri2/okini1.txt");
    QTest::newRow("FIFO for a title file") << title << "fifo" << ListId::B;
    QTest::newRow("FIFO for a flag file") << "okiniiri3/okini0.txt"
                                          << "fifo" << ListId::C;
    QTest::newRow("socket for a title file") << title << "socket" << ListId::B;
    QTest::newRow("link to /dev/zero for a URL file") << "okiniiri5/okini2.txt"
                                                      << "device" << ListId::E;
    QTest::newRow("folder for a title file") << title << "folder" << ListId::B;
    QTest::newRow("FIFO for the memo file") << "oboegaki.txt"
                                            << "fifo" << ListId::Memos;
    QTest::newRow("link to /dev/zero for the memo file") << "oboegaki.txt"
                                                         << "device" << ListId::Memos;
}

// A list file that is not a regular file (a shared folder is open to
// anyone): the start and the close never wait on it, the list is locked with
// a message naming the file, and nothing replaces what stands there.
void TestStorageSession::oddFilesLock()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(ListId, list);
    QTemporaryDir dir;
    for (int i = 0; i < FavouriteListCount; ++i)
        writeList(dir.path(), i, Five.mid(0, i + 1));
    fixtures::writeBytes(dir.filePath("oboegaki.txt"), "memo\r\n");
    const QString path = dir.filePath(file);
    QVERIFY(QFile::remove(path));
    if (!fixtures::makeOddFile(path, kind))
        QSKIP("cannot make one here");

    StorageSession session{DataFolder(dir.path())};
    QStringList problems;
    QVERIFY2(
        fixtures::returnsWithin(10000,
                                [&] {
                                    session.startReading(); // as at start, on a thread of its own
                                    problems = session.load();
                                },
                                {path}),
        "the start waited on the file");
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].startsWith('"' + QDir::toNativeSeparators(path) + '"'),
             qPrintable(problems[0]));
    QCOMPARE(session.lockReason(list), texts::notRead);
    for (int i = 0; i < FavouriteListCount; ++i) {
        if (favouriteList(i) != list)
            QCOMPARE(session.list(favouriteList(i))->count(), i + 1);
    }
    session.lockUnwritable();
    QVERIFY(session.list(list)->isLocked());
    QVERIFY(session.editor()->add(list, {"lost", "https://lost.test/", true}).refused());
    QStringList failures;
    QVERIFY2(fixtures::returnsWithin(10000, [&] { failures = session.saveAll(); }, {path}),
             "the close waited on the file");
    QCOMPARE(failures, QStringList());
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}

QTEST_GUILESS_MAIN(TestStorageSession)
#include "tst_storagesession.moc"
