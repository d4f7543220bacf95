#include "fsfixtures.h"
#include "store/autosave.h"
#include "store/entryfilter.h"
#include "store/entrylist.h"
#include "store/memos.h"
#include "store/storagesession.h"
#include "store/storagetexts.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

// The lists as the program holds them while it runs, without any window: the
// list model, find over it, and the session that loads, locks and saves them.
class TestStorageSession : public QObject
{
    Q_OBJECT

private slots:
    void listEdits_data();
    void listEdits();
    void lockedListRefusesTitles();
    void filter_data();
    void filter();
    void filterFollowsChanges_data();
    void filterFollowsChanges();

    void loadsEachListOnItsOwn_data();
    void loadsEachListOnItsOwn();
    void savesOnlyWhatMayBeSaved();
    void savesSoonAfterAChange();
    void unwritableFolderLocks();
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

void TestStorageSession::listEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("signal");
    QTest::newRow("insert at the top") << "insert 0"
                                       << "xabcde"
                                       << "rowsInserted";
    QTest::newRow("insert at the end") << "insert 5"
                                       << "abcdex"
                                       << "rowsInserted";
    QTest::newRow("take the middle") << "take 2"
                                     << "abde"
                                     << "rowsRemoved";
    QTest::newRow("move down") << "move 1 3"
                               << "acdbe"
                               << "rowsMoved";
    QTest::newRow("move up") << "move 4 0"
                             << "eabcd"
                             << "rowsMoved";
    QTest::newRow("move to the last row") << "move 0 4"
                                          << "bcdea"
                                          << "rowsMoved";
    QTest::newRow("move in place") << "move 2 2"
                                   << "abcde"
                                   << "";
    QTest::newRow("rename") << "title 3"
                            << "abcxe"
                            << "dataChanged";
    QTest::newRow("clear") << "clear"
                           << ""
                           << "modelReset";
}

void TestStorageSession::listEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, after);
    QFETCH(QString, signal);
    EntryList list(EntryList::Kind::Favourites);
    list.append(Five);
    const Favourite x{"x", "https://x.test/", false};
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

    const QStringList words = edit.split(' ');
    if (words[0] == "insert")
        list.insert(words[1].toInt(), x);
    else if (words[0] == "take")
        QCOMPARE(list.take(words[1].toInt()), Five[words[1].toInt()]);
    else if (words[0] == "move")
        list.move(words[1].toInt(), words[2].toInt());
    else if (words[0] == "title")
        list.setTitle(words[1].toInt(), "x");
    else
        list.clear();

    QCOMPARE(titles(list.rows()), after);
    QCOMPARE(list.rowCount(), after.size());
    // Exactly one change told, so that views and the save soon follow it.
    const QMap<QString, int> told = {{"rowsInserted", int(inserted.size())},
                                     {"rowsRemoved", int(removed.size())},
                                     {"rowsMoved", int(moved.size())},
                                     {"dataChanged", int(changed.size())},
                                     {"modelReset", int(reset.size())}};
    for (auto it = told.cbegin(); it != told.cend(); ++it)
        QCOMPARE(it.value(), it.key() == signal ? 1 : 0);
    // The flags and addresses travel with their rows.
    for (int row = 0; row < list.count(); ++row) {
        const Favourite &entry = list.entry(row);
        QCOMPARE(list.data(list.index(row, 1)).toString(), entry.url);
        QCOMPARE(list.data(list.index(row, 0), EntryList::CheckedRole).toBool(), entry.checked);
    }
}

void TestStorageSession::lockedListRefusesTitles()
{
    EntryList list(EntryList::Kind::Favourites);
    list.append(Five);
    QVERIFY(!list.setData(list.index(0, 1), "https://changed.test/"));
    QVERIFY(list.setData(list.index(0, 0), "renamed"));
    list.setLocked(true);
    QVERIFY(!list.setData(list.index(1, 0), "refused"));
    QCOMPARE(list.entry(0).title, QStringLiteral("renamed"));
    QCOMPARE(list.entry(0).url, QStringLiteral("https://a.test/"));
    QCOMPARE(list.entry(1).title, QStringLiteral("b"));
}

void TestStorageSession::filter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("empty") << "" << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("blank") << "  　 " << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("case") << "PELMORA" << QList<int>{0};
    QTest::newRow("full-width Latin") << "ｐｅｌｍｏｒａ" << QList<int>{0};
    QTest::newRow("half-width kana") << "ｶﾞｲﾄﾞ" << QList<int>{2};
    QTest::newRow("kanji") << "経費" << QList<int>{1};
    QTest::newRow("address") << "example.jp" << QList<int>{3};
    QTest::newRow("encoded address") << "a%20b" << QList<int>{4};
    QTest::newRow("every word, anywhere") << "経費 keihi" << QList<int>{1};
    QTest::newRow("one word missing") << "経費 pelmora" << QList<int>{};
    QTest::newRow("not across title and address") << "システムhttps" << QList<int>{};
}

void TestStorageSession::filter()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, shown);
    EntryList list(EntryList::Kind::Favourites);
    list.append({{"Pelmora News", "https://news.test/", true},
                 {"経費精算システム", "https://keihi.test/", true},
                 {"ガイド", "https://guide.test/", true},
                 {"Other", "https://www.example.jp/", true},
                 {"Space", "https://s.test/?q=a%20b", true}});
    EntryFilter find(&list);
    QList<int> hidden;
    const int count = find.setQuery(
        query, [&hidden](int row, bool isHidden) { hidden << (isHidden ? row : -1); });
    QCOMPARE(count, shown.size());
    QList<int> found;
    for (int row = 0; row < list.count(); ++row)
        if (!find.isHidden(row))
            found << row;
    QCOMPARE(found, shown);
    QCOMPARE(find.firstShown(), shown.isEmpty() ? -1 : shown.first());
    QCOMPARE(hidden.size(), list.count() - shown.size()); // only rows that changed are told
}

void TestStorageSession::filterFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("shownAfter");
    // Filtered by "ab", then typed on to "abc": rows are compared again as
    // they now stand.
    QTest::newRow("renamed into the match") << "title 3 abcz"
                                            << "abc abcz";
    QTest::newRow("renamed out of it") << "title 0 zz"
                                       << "";
    QTest::newRow("added") << "insert 1 abcy"
                           << "abc abcy";
    QTest::newRow("removed") << "take 0"
                             << "";
    QTest::newRow("moved") << "move 0 4"
                           << "abc";
    QTest::newRow("read anew") << "clear"
                               << "";
}

void TestStorageSession::filterFollowsChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, shownAfter);
    EntryList list(EntryList::Kind::Favourites);
    list.append({{"abc", "https://1.test/", true},
                 {"abd", "https://2.test/", true},
                 {"x", "https://3.test/", true},
                 {"y", "https://4.test/", true},
                 {"z", "https://5.test/", true}});
    EntryFilter find(&list);
    QCOMPARE(find.setQuery("ab", {}), 2);

    const QStringList words = change.split(' ');
    if (words[0] == "title")
        list.setTitle(words[1].toInt(), words[2]);
    else if (words[0] == "insert")
        list.insert(words[1].toInt(), {words[2], "https://new.test/", true});
    else if (words[0] == "take")
        list.take(words[1].toInt());
    else if (words[0] == "move")
        list.move(words[1].toInt(), words[2].toInt());
    else
        list.clear();

    find.setQuery("abc", {});
    QStringList shown;
    for (int row = 0; row < list.count(); ++row)
        if (!find.isHidden(row))
            shown << list.entry(row).title;
    QCOMPARE(shown.join(' '), shownAfter);
}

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
    session.list(ListId::A)->move(0, 4);
    session.list(ListId::A)->take(0);
    session.list(ListId::B)->append({{"lost", "https://lost.test/", true}}); // by no user's hand
    session.list(ListId::Memos)->appendTexts({"新しいメモ"});
    session.saveAll();

    QCOMPARE(loadFavourites(a), session.list(ListId::A)->rows());
    QCOMPARE(titles(loadFavourites(a)), QStringLiteral("cdea"));
    QCOMPARE(bytesOf(b), bBefore); // never written over what did not decode
    QCOMPARE(loadMemos(DataFolder(dir.path()).memoFile()), QStringList{"新しいメモ"});
    QVERIFY(session.saveEach().isEmpty());
}

void TestStorageSession::savesSoonAfterAChange()
{
    QTemporaryDir dir;
    const FavouriteFiles a = writeList(dir.path(), 0, Five);
    StorageSession session{DataFolder(dir.path())};
    QVERIFY(session.load().isEmpty());
    QSignalSpy saved(session.autoSave(), &AutoSave::saved);
    session.list(ListId::A)->setTitle(1, "renamed");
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
    session.saveAll();
    QCOMPARE(loadFavourites(a), Five);
}

QTEST_GUILESS_MAIN(TestStorageSession)
#include "tst_storagesession.moc"
