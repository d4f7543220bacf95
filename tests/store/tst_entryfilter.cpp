/*
 * Checks which rows EntryFilter hides for a query, and that a later query judges the list as it
 * stands after edits. Both tests fill list A of a fresh EmptySession through its ListEditor and
 * put an EntryFilter over that list. filter() sets one query and compares the count, the hidden
 * rows, the first shown row and the number of callbacks. filterFollowsChanges() sets a query,
 * makes one edit, narrows the query and reads the titles still shown.
 */
#include "store/entryfilter.h"
#include "store/entrylist.h"
#include "store/listeditor.h"
#include "store/storagesession.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

// Find over a list: which rows a query leaves shown, width and case aside,
// and how the shown rows follow the list's changes while a query stands.
class TestEntryFilter : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void filterFollowsChanges_data();
    void filterFollowsChanges();
};

namespace {

// A session over an empty folder, read: its lists to fill through the editor.
struct EmptySession
{
    // Has to stay above session: members are built in this order and destroyed in reverse, so the
    // folder exists before the session takes its path and outlasts it.
    QTemporaryDir dir;
    StorageSession session{DataFolder(dir.path())};
    EmptySession() { session.load(); }
    EntryList *a() const { return session.list(ListId::A); }
    ListEditor *editor() const { return session.editor(); }
};

} // namespace

void TestEntryFilter::filter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("empty") << "" << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("blank") << "  　 " << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("case") << "PELMORA" << QList<int>{0};
    QTest::newRow("full-width Latin") << "ｐｅｌｍｏｒａ" << QList<int>{0};
    // Half-width kana write the voiced mark as a character of its own, so these five characters
    // have to match the three of ガイド. Folding one character at a time would miss the row.
    QTest::newRow("half-width kana") << "ｶﾞｲﾄﾞ" << QList<int>{2};
    QTest::newRow("kanji") << "経費" << QList<int>{1};
    QTest::newRow("address") << "example.jp" << QList<int>{3};
    QTest::newRow("encoded address") << "a%20b" << QList<int>{4};
    // The words may match in different fields: 経費 stands in the title of row 1, keihi only in its
    // address.
    QTest::newRow("every word, anywhere") << "経費 keihi" << QList<int>{1};
    QTest::newRow("one word missing") << "経費 pelmora" << QList<int>{};
    // With no blank in it this is a single word. システム occurs only in a title and https only in
    // addresses, so no field holds it whole.
    QTest::newRow("not across title and address") << "システムhttps" << QList<int>{};
    // An imported title names its folders after it.
    QTest::newRow("a folder's word") << "経理" << QList<int>{1};
    QTest::newRow("a folder's path") << "仕事/経理" << QList<int>{1};
}

void TestEntryFilter::filter()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, shown);
    EmptySession lists;
    lists.editor()->append({{ListId::A,
                             {{"Pelmora News", "https://news.test/", true},
                              {"経費精算システム ‹仕事/経理›", "https://keihi.test/", true},
                              {"ガイド", "https://guide.test/", true},
                              {"Other", "https://www.example.jp/", true},
                              {"Space", "https://s.test/?q=a%20b", true}}}});
    const EntryList &list = *lists.a();
    EntryFilter find(lists.a());
    QList<int> hidden;
    // A row told as shown is noted as -1 and counts too. A new filter hides nothing, so "PELMORA"
    // must give 5 - 1 = 4 calls and an empty query none; a call for an unchanged row would break
    // the size check below.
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

// A change is a verb, a row and an argument parted by blanks, and shownAfter is the shown titles
// joined by blanks, so titles in this table can't contain one.
void TestEntryFilter::filterFollowsChanges_data()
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
    // With "abc" gone, "abd" slides up to row 0 and has to be hidden by its own title, not shown
    // for what row 0 held before.
    QTest::newRow("removed") << "take 0"
                             << "";
    QTest::newRow("moved") << "move 0 4"
                           << "abc";
    QTest::newRow("moved away") << "move 0 B"
                                << "";
}

void TestEntryFilter::filterFollowsChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, shownAfter);
    EmptySession lists;
    lists.editor()->append({{ListId::A,
                             {{"abc", "https://1.test/", true},
                              {"abd", "https://2.test/", true},
                              {"x", "https://3.test/", true},
                              {"y", "https://4.test/", true},
                              {"z", "https://5.test/", true}}}});
    const EntryList &list = *lists.a();
    EntryFilter find(lists.a());
    QCOMPARE(find.setQuery("ab", {}), 2);

    const QStringList words = change.split(' ');
    ListEditor &edit = *lists.editor();
    // "take" has to be handled before words[2] is looked at, since "take 0" splits into two words
    // only. The remaining verb is "move", where "B" means the other list and a number a row of the
    // same list.
    if (words[0] == "title")
        QVERIFY(edit.rename(ListId::A, words[1].toInt(), words[2]).done());
    else if (words[0] == "insert")
        QVERIFY(
            edit.insert(ListId::A, words[1].toInt(), {words[2], "https://new.test/", true}).done());
    else if (words[0] == "take")
        QVERIFY(edit.remove(ListId::A, words[1].toInt()).done());
    else if (words[2] == "B")
        QVERIFY(edit.moveTo(ListId::A, words[1].toInt(), ListId::B).done());
    else
        QVERIFY(edit.reorder(ListId::A, words[1].toInt(), words[2].toInt()).done());

    find.setQuery("abc", {});
    QStringList shown;
    for (int row = 0; row < list.count(); ++row)
        if (!find.isHidden(row))
            shown << list.entry(row).title;
    QCOMPARE(shown.join(' '), shownAfter);
}

QTEST_GUILESS_MAIN(TestEntryFilter)
#include "tst_entryfilter.moc"
