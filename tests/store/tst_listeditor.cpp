/*
 * Drives the list editor with short text commands and compares all lists, written out as one
 * string, before and after. A test calls open(), which writes real files and loads a session from
 * them, then run() to carry out a command, and reads the result through state(). The tests cover
 * each change with its undo and redo, commands that have no effect, lists that refuse changes, and
 * the order, separation and length of the histories. open() has to come first, because editor(),
 * state() and run() all use the session it creates.
 */
#include "fsfixtures.h"
#include "store/entrylist.h"
#include "store/listeditor.h"
#include "store/memos.h"
#include "store/storagesession.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace pelmora::store;

// Every change of the lists as a command of the list editor, taken back and
// made again, without any window: on the list models of a storage session
// read from real files, each model checked throughout by
// QAbstractItemModelTester.
class TestListEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void undoRedo_data();
    void undoRedo();
    void nothingToDo_data();
    void nothingToDo();
    void lockedListRefuses_data();
    void lockedListRefuses();
    void undoOrderAndRedo();
    void historiesAreSeparate();
    void historyKeepsTheLastHundred();

private:
    // The session over a folder with list A "a b c", list B "x" (or B's
    // files as given) and the memos 一 二, read.
    void open(const QByteArray &titlesOfB = {});
    QString state() const;
    // There is no editor before open() has made the session, and the pointer must not be kept past
    // cleanup().
    ListEditor *editor() const { return m_session->editor(); }
    // Runs a command written as words: "move A 1 B", "rename memo 0 z" ...
    EditOutcome run(const QString &command);

    // Members are destroyed from the last to the first, so testers go before the session and the
    // session before its folder, the same order cleanup() uses.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StorageSession> m_session;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

namespace {

// "a b" gives two checked entries, each with an address built from its own title, and an empty
// string gives none. The fixed link between title and address lets state() notice an address that
// belongs to another title.
QList<Favourite> favourites(const QString &letters)
{
    QList<Favourite> out;
    for (const QString &title : letters.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append({title, QStringLiteral("https://") + title + QStringLiteral(".test/"), true});
    return out;
}

// "A" is favourites list 0 and "E" is list 4. Only the first character counts, so "A:p,q" also
// names A; the name must not be empty.
ListId listNamed(const QString &name)
{
    if (name == QLatin1String("memo"))
        return ListId::Memos;
    return favouriteList(name.front().unicode() - u'A');
}

QString nameOf(ListId list)
{
    return list == ListId::Memos ? QStringLiteral("memo") : QString(QChar(u'A' + indexOf(list)));
}

// Row -1 is printed like any other, so "A -1" means list A with no row to point at.
QString spotOf(const ListSpot &spot)
{
    return nameOf(spot.list) + QLatin1Char(' ') + QString::number(spot.row);
}

// The order is kept, as the tests compare it with the expected save order. No lists give an empty
// string.
QString namesOf(const QList<ListId> &lists)
{
    QStringList names;
    for (const ListId list : lists)
        names << nameOf(list);
    return names.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs this before each data row as well as each plain test, so every command starts on an
// empty folder.
void TestListEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

// This also runs after a failed check has left a test early. The testers go first, while the
// models they watch still exist, and the folder goes last, after the session that was opened on
// it.
void TestListEditor::cleanup()
{
    m_testers.clear();
    m_session.reset();
    m_dir.reset();
}

void TestListEditor::open(const QByteArray &titlesOfB)
{
    const DataFolder data(m_dir->path());
    // The folders must exist before the files below are written into them.
    data.ensureFolders();
    saveFavourites(data.favouriteFiles(0), favourites(QStringLiteral("a b c")));
    saveFavourites(data.favouriteFiles(1), favourites(QStringLiteral("x")));
    // Only B's title file is replaced. The other files of B keep what the save above wrote for the
    // single entry x.
    if (!titlesOfB.isEmpty())
        fixtures::writeBytes(data.favouriteFiles(1).titlePath, titlesOfB);
    saveMemos(data.memoFile(), {QStringLiteral("一"), QStringLiteral("二")});
    m_session = std::make_unique<StorageSession>(data);
    // The testers are attached before load(), so the changes that loading makes to the models are
    // checked too.
    for (int i = 0; i < ListCount; ++i)
        m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
            m_session->list(static_cast<ListId>(i)),
            QAbstractItemModelTester::FailureReportingMode::QtTest));
    m_session->load();
    // Locking comes after loading, once it is known which files could be read. lockedListRefuses()
    // depends on this step.
    m_session->lockUnwritable();
}

// "A: a b c | B: x | memo: 一 二"; an entry whose check flag is clear ends
// in "!", one whose address is not its own has "@" and its address.
QString TestListEditor::state() const
{
    QStringList lists;
    for (int i = 0; i < ListCount; ++i) {
        const ListId list = static_cast<ListId>(i);
        QStringList rows;
        for (const Favourite &row : m_session->list(list)->rows()) {
            QString text = row.title;
            // The expected address is worked out again from the title. For an empty title
            // favourites() returns nothing and value(0) gives an empty address, so an entry
            // renamed to nothing shows as "@" and its old address.
            if (list != ListId::Memos && row.url != favourites(row.title).value(0).url)
                text += QLatin1Char('@') + row.url;
            if (!row.checked)
                text += QLatin1Char('!');
            rows << text;
        }
        // A and B are printed even when empty, which leaves two blanks after "B:" in the expected
        // texts. Any other list appears only while it has rows.
        if (!rows.isEmpty() || list == ListId::A || list == ListId::B)
            lists << nameOf(list) + QStringLiteral(": ") + rows.join(QLatin1Char(' '));
    }
    return lists.join(QStringLiteral(" | "));
}

EditOutcome TestListEditor::run(const QString &command)
{
    // Empty parts are kept on purpose: "rename B 0 " ends in a blank, so its fourth word is the
    // empty title. A word that is missing reads as empty too, and as 0 where a number is wanted.
    const QStringList w = command.split(QLatin1Char(' '));
    const ListId list = listNamed(w.value(1));
    const auto number = [&](int i) { return w.value(i).toInt(); };
    const QString &verb = w.first();
    // A memo gets its text and no address, while a favourite gets the address that belongs to its
    // title.
    if (verb == QLatin1String("add"))
        return editor()->add(list, list == ListId::Memos ? Favourite{w.value(2), {}, true}
                                                         : favourites(w.value(2)).first());
    if (verb == QLatin1String("insert"))
        return editor()->insert(list, number(2), favourites(w.value(3)).first());
    if (verb == QLatin1String("remove"))
        return editor()->remove(list, number(2));
    if (verb == QLatin1String("rename"))
        return editor()->rename(list, number(2), w.value(3));
    // Any word other than "on" clears the flag.
    if (verb == QLatin1String("check"))
        return editor()->setChecked(list, number(2), w.value(3) == QLatin1String("on"));
    if (verb == QLatin1String("reorder"))
        return editor()->reorder(list, number(2), number(3));
    if (verb == QLatin1String("move"))
        return editor()->moveTo(list, number(2), listNamed(w.value(3)));
    if (verb == QLatin1String("copy"))
        return editor()->copyTo(list, number(2), listNamed(w.value(3)));
    // "A:p,q" becomes list A with the titles p and q; the commas turn into blanks for favourites()
    // to split. "B:" gives list B with no rows, which is how a test passes an empty group.
    if (verb == QLatin1String("append")) { // append A:p,q B:r
        QList<ListEditor::Rows> rows;
        for (const QString &part : w.mid(1)) {
            const QStringList listAndTitles = part.split(QLatin1Char(':'));
            rows.append({listNamed(listAndTitles[0]), favourites(listAndTitles.value(1).replace(
                                                          QLatin1Char(','), QLatin1Char(' ')))});
        }
        return editor()->append(rows);
    }
    // A misspelt command in a table ends the run, so it cannot be mistaken for a result of the
    // editor.
    qFatal("unknown command %s", qPrintable(command));
    return {};
}

// The first word of "made" does double duty: undoRedo() also takes from it which history to undo.
// Row -1 stands for a change that leaves no entry to point at, such as a removal or the undo of an
// addition.
void TestListEditor::undoRedo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("made");   // the spot the change leaves
    QTest::addColumn<QString>("undone"); // and its undo
    QTest::addColumn<QString>("saveOrder");
    QTest::addColumn<QString>("gaining");
    QTest::addColumn<QString>("gainingOnUndo");

    QTest::newRow("add") << "add B y"
                         << "A: a b c | B: x y | memo: 一 二"
                         << "B 1"
                         << "B -1"
                         << "B"
                         << ""
                         << "";
    QTest::newRow("insert at the top") << "insert A 0 y"
                                       << "A: y a b c | B: x | memo: 一 二"
                                       << "A 0"
                                       << "A -1"
                                       << "A"
                                       << ""
                                       << "";
    // Undo must put b back at row 1, between a and c, and not at the end.
    QTest::newRow("remove") << "remove A 1"
                            << "A: a c | B: x | memo: 一 二"
                            << "A -1"
                            << "A 1"
                            << "A"
                            << ""
                            << "";
    // Renaming changes the title alone. The entry keeps the address made for c, so state() prints
    // it after the "@".
    QTest::newRow("rename, the address stays") << "rename A 2 z"
                                               << "A: a b z@https://c.test/ | B: x | memo: 一 二"
                                               << "A 2"
                                               << "A 2"
                                               << "A"
                                               << ""
                                               << "";
    QTest::newRow("rename to nothing") << "rename B 0 "
                                       << "A: a b c | B: @https://x.test/ | memo: 一 二"
                                       << "B 0"
                                       << "B 0"
                                       << "B"
                                       << ""
                                       << "";
    QTest::newRow("clear a check flag") << "check A 0 off"
                                        << "A: a! b c | B: x | memo: 一 二"
                                        << "A 0"
                                        << "A 0"
                                        << "A"
                                        << ""
                                        << "";
    // The second number is the row where the entry ends up: a goes from 0 to 2 and the list reads
    // b c a. Qt's own row moves name the row to insert before, which would be 3 here.
    QTest::newRow("reorder down") << "reorder A 0 2"
                                  << "A: b c a | B: x | memo: 一 二"
                                  << "A 2"
                                  << "A 0"
                                  << "A"
                                  << ""
                                  << "";
    QTest::newRow("reorder up") << "reorder A 2 0"
                                << "A: c a b | B: x | memo: 一 二"
                                << "A 0"
                                << "A 2"
                                << "A"
                                << ""
                                << "";
    // A move saves the list that gains before the one that loses; its undo
    // moves the entry back, the other way.
    QTest::newRow("move A to B") << "move A 1 B"
                                 << "A: a c | B: x b | memo: 一 二"
                                 << "B 1"
                                 << "A 1"
                                 << "B A"
                                 << "B"
                                 << "A";
    QTest::newRow("move B to A") << "move B 0 A"
                                 << "A: a b c x | B:  | memo: 一 二"
                                 << "A 3"
                                 << "B 0"
                                 << "A B"
                                 << "A"
                                 << "B";
    QTest::newRow("move to an empty list") << "move A 0 E"
                                           << "A: b c | B: x | E: a | memo: 一 二"
                                           << "E 0"
                                           << "A 0"
                                           << "E A"
                                           << "E"
                                           << "A";
    // B grows, yet no list is named as gaining: that column is filled only for moves, where an
    // entry leaves one list for another.
    QTest::newRow("copy") << "copy A 0 B"
                          << "A: a b c | B: x a | memo: 一 二"
                          << "B 1"
                          << "B -1"
                          << "B"
                          << ""
                          << "";
    // Three rows in two lists are one change, so a single undo removes them all. The spot is the
    // first row added, A 3.
    QTest::newRow("append to two lists, one change") << "append A:p,q C:r"
                                                     << "A: a b c p q | B: x | C: r | memo: 一 二"
                                                     << "A 3"
                                                     << "A -1"
                                                     << "A C"
                                                     << ""
                                                     << "";
    // B was given no rows, so it is neither saved nor pointed at, and the spot comes from D.
    QTest::newRow("append, a list without rows left out") << "append B: D:s"
                                                          << "A: a b c | B: x | D: s | memo: 一 二"
                                                          << "D 0"
                                                          << "D -1"
                                                          << "D"
                                                          << ""
                                                          << "";
    QTest::newRow("paste a memo") << "add memo 三"
                                  << "A: a b c | B: x | memo: 一 二 三"
                                  << "memo 2"
                                  << "memo -1"
                                  << "memo"
                                  << ""
                                  << "";
    QTest::newRow("delete a memo") << "remove memo 0"
                                   << "A: a b c | B: x | memo: 二"
                                   << "memo -1"
                                   << "memo 0"
                                   << "memo"
                                   << ""
                                   << "";
    QTest::newRow("rename a memo") << "rename memo 1 弐"
                                   << "A: a b c | B: x | memo: 一 弐"
                                   << "memo 1"
                                   << "memo 1"
                                   << "memo"
                                   << ""
                                   << "";
}

// Each command changes the models as it says, tells which lists to save and
// in what order, and undo and redo take it back and make it again, as often
// as asked.
void TestListEditor::undoRedo()
{
    QFETCH(QString, command);
    QFETCH(QString, after);
    QFETCH(QString, made);
    QFETCH(QString, undone);
    QFETCH(QString, saveOrder);
    QFETCH(QString, gaining);
    QFETCH(QString, gainingOnUndo);

    // The lists are read before the spies below exist, so signals sent while loading are not
    // counted.
    open();
    const QString before = state();
    QSignalSpy changed(editor(), &ListEditor::changed);
    // Exactly one model signal for each list the change touches.
    QList<std::shared_ptr<QSignalSpy>> told;
    // QSignalSpy cannot be copied, hence the shared pointers in the list. Resets are counted too,
    // so a model that reset itself on top of a finer signal would push the total too high.
    for (int i = 0; i < ListCount; ++i) {
        auto *model = m_session->list(static_cast<ListId>(i));
        told << std::make_shared<QSignalSpy>(model, &QAbstractItemModel::rowsInserted)
             << std::make_shared<QSignalSpy>(model, &QAbstractItemModel::rowsRemoved)
             << std::make_shared<QSignalSpy>(model, &QAbstractItemModel::rowsMoved)
             << std::make_shared<QSignalSpy>(model, &QAbstractItemModel::dataChanged)
             << std::make_shared<QSignalSpy>(model, &QAbstractItemModel::modelReset);
    }
    const auto toldCount = [&] {
        qsizetype n = 0;
        for (const auto &spy : told)
            n += spy->size();
        return n;
    };

    const EditOutcome outcome = run(command);
    QVERIFY(outcome.done());
    QCOMPARE(state(), after);
    QCOMPARE(spotOf(outcome.spot), made);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(namesOf(changed.first().at(0).value<QList<ListId>>()), saveOrder);
    QCOMPARE(namesOf(changed.first().at(1).value<QList<ListId>>()), gaining);
    // The save order has one blank fewer than it has lists: "B A" holds one blank and expects two
    // signals, "B" holds none and expects one. The two titles appended to A thus have to arrive in
    // one insertion.
    QCOMPARE(toldCount(), saveOrder.count(QLatin1Char(' ')) + 1);

    const ListEditor::History history = ListEditor::historyOf(listNamed(made.section(' ', 0, 0)));
    // The second round shows that a redone change can be undone again and gives the same lists and
    // spots as the first time.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(editor()->canUndo(history));
        const EditOutcome back = editor()->undo(history);
        QVERIFY(back.done());
        QCOMPARE(state(), before);
        QCOMPARE(spotOf(back.spot), undone);
        QCOMPARE(namesOf(changed.last().at(1).value<QList<ListId>>()), gainingOnUndo);
        // The command was the only change, so undoing it empties the history. This also shows that
        // loading the files was not recorded.
        QVERIFY(!editor()->canUndo(history));

        const EditOutcome again = editor()->redo(history);
        QVERIFY(again.done());
        QCOMPARE(state(), after);
        QCOMPARE(spotOf(again.spot), made);
        QCOMPARE(namesOf(changed.last().at(0).value<QList<ListId>>()), saveOrder);
        QVERIFY(!editor()->canRedo(history));
    }
}

// A holds rows 0 to 2 and B only row 0. Each number lies just outside the valid range, or the
// command asks for what is already so.
void TestListEditor::nothingToDo_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("remove past the end") << "remove A 3";
    QTest::newRow("remove with no row") << "remove A -1";
    // Row 3 would still be valid, as it means after the last entry; 4 is the first row refused.
    QTest::newRow("insert past the end") << "insert A 4 y";
    QTest::newRow("rename past the end") << "rename B 1 y";
    QTest::newRow("rename to the same title") << "rename A 0 a";
    QTest::newRow("set a flag that is set") << "check A 0 on";
    QTest::newRow("reorder in place") << "reorder A 1 1";
    QTest::newRow("reorder past the end") << "reorder A 0 3";
    QTest::newRow("move with no row") << "move A -1 B";
    QTest::newRow("move onto its own list") << "move A 0 A";
    QTest::newRow("copy onto its own list") << "copy A 0 A";
    // Memos and favourites do not mix: a move between them has no effect in either direction.
    QTest::newRow("move into the memos") << "move A 0 memo";
    QTest::newRow("move a memo into a list") << "move memo 0 A";
    QTest::newRow("append no rows") << "append A: B:";
}

// A command with nothing to do changes nothing, records nothing and saves nothing.
void TestListEditor::nothingToDo()
{
    QFETCH(QString, command);
    open();
    const QString before = state();
    QSignalSpy changed(editor(), &ListEditor::changed);
    const EditOutcome outcome = run(command);
    // Unchanged is a different answer from a refusal, which a locked list gives.
    QCOMPARE(outcome.status, EditOutcome::Status::Unchanged);
    QCOMPARE(state(), before);
    QCOMPARE(changed.size(), 0);
    QVERIFY(!editor()->canUndo(ListEditor::History::Favourites));
    QVERIFY(!editor()->canUndo(ListEditor::History::Memos));
}

void TestListEditor::lockedListRefuses_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("refusedBy"); // empty: done
    QTest::newRow("add") << "add B y"
                         << "B";
    QTest::newRow("remove") << "remove B 0"
                            << "B";
    QTest::newRow("rename") << "rename B 0 y"
                            << "B";
    QTest::newRow("flag") << "check B 0 off"
                          << "B";
    QTest::newRow("reorder") << "reorder B 0 1"
                             << "B";
    QTest::newRow("move into it") << "move A 0 B"
                                  << "B";
    QTest::newRow("move out of it") << "move B 0 A"
                                    << "B";
    // A is free and B is locked. The whole append has to be refused, since undoRedo() treats it as
    // one change and p alone in A would be half of it.
    QTest::newRow("append to it and another") << "append A:p B:q"
                                              << "B";
    QTest::newRow("copy out of it") << "copy B 0 A"
                                    << "";
    QTest::newRow("the other lists change") << "move A 0 C"
                                            << "";
}

// A list whose files were not read whole refuses every change, and says it
// is the one; copying from it changes only the other list.
void TestListEditor::lockedListRefuses()
{
    QFETCH(QString, command);
    QFETCH(QString, refusedBy);
    // 81 opens a two-byte character and 20 cannot complete it, so the second title does not decode
    // and B has to be locked after loading.
    open("x\r\n\x81\x20\r\n"); // B: a byte that is no character
    QVERIFY(m_session->list(ListId::B)->isLocked());
    const QString before = state();
    const EditOutcome outcome = run(command);
    if (refusedBy.isEmpty()) {
        QVERIFY(outcome.done());
        // The blank after x matches whether another row or the separator follows, so the check
        // does not depend on how the damaged title is shown.
        QVERIFY(state().contains(QStringLiteral("B: x ")));
        return;
    }
    QVERIFY(outcome.refused());
    // The spot names the list that stood in the way and not the one the command started from: for
    // "move A 0 B" it is B.
    QCOMPARE(nameOf(outcome.spot.list), refusedBy);
    QCOMPARE(state(), before);
    QVERIFY(!editor()->canUndo(ListEditor::History::Favourites));
}

// Undo takes back the last change first; redo makes again what undo took
// back, in order; a new change forgets what was taken back.
void TestListEditor::undoOrderAndRedo()
{
    open();
    // This local name hides the function favourites() for the rest of the test.
    const auto favourites = ListEditor::History::Favourites;
    const QString start = state();
    QVERIFY(run("move A 0 B").done());
    const QString moved = state();
    QVERIFY(run("insert B 0 n").done());
    const QString inserted = state();
    QVERIFY(run("remove A 1").done());
    // The move gives A "b c" and B "x a", the insertion makes B "n x a", and removing row 1 of A
    // takes c away.
    QCOMPARE(state(), QStringLiteral("A: b | B: n x a | memo: 一 二"));

    QVERIFY(editor()->undo(favourites).done());
    QCOMPARE(state(), inserted);
    QVERIFY(editor()->undo(favourites).done());
    QCOMPARE(state(), moved);
    QVERIFY(editor()->undo(favourites).done());
    QCOMPARE(state(), start);
    QCOMPARE(editor()->undo(favourites).status, EditOutcome::Status::Unchanged);

    QVERIFY(editor()->redo(favourites).done());
    QCOMPARE(state(), moved);
    QVERIFY(editor()->redo(favourites).done());
    QCOMPARE(state(), inserted);
    // Two of the three undone changes have been made again, so the removal of c is still waiting
    // for redo. This new change discards it, and A therefore keeps b c in the last check.
    QVERIFY(run("reorder B 0 2").done());
    QVERIFY(!editor()->canRedo(favourites));
    QCOMPARE(editor()->redo(favourites).status, EditOutcome::Status::Unchanged);
    QCOMPARE(state(), QStringLiteral("A: b c | B: x a n | memo: 一 二"));
}

// The favourites lists share one history, the memo list has its own: undo
// of the memos never takes back a favourite's move, nor the other way.
void TestListEditor::historiesAreSeparate()
{
    open();
    QVERIFY(run("move A 0 B").done());
    QVERIFY(run("remove memo 1").done());
    QVERIFY(run("rename C 0 z").status == EditOutcome::Status::Unchanged); // C is empty

    // The memo was removed after the move, but undoing in the favourites history skips it and
    // takes back the move.
    QVERIFY(editor()->undo(ListEditor::History::Favourites).done());
    QCOMPARE(state(), QStringLiteral("A: a b c | B: x | memo: 一"));
    QVERIFY(!editor()->canUndo(ListEditor::History::Favourites));
    QVERIFY(editor()->undo(ListEditor::History::Memos).done());
    QCOMPARE(state(), QStringLiteral("A: a b c | B: x | memo: 一 二"));
    QVERIFY(editor()->redo(ListEditor::History::Memos).done());
    QCOMPARE(state(), QStringLiteral("A: a b c | B: x | memo: 一"));
    // Undoing and redoing a memo must leave the other history alone, so the move can still be made
    // again.
    QVERIFY(editor()->canRedo(ListEditor::History::Favourites));
}

void TestListEditor::historyKeepsTheLastHundred()
{
    open();
    // One addition more than the history holds pushes out the record of the oldest, e0.
    for (int i = 0; i < ListEditor::MostUndone + 1; ++i)
        QVERIFY(run(QStringLiteral("add D e%1").arg(i)).done());
    int undone = 0;
    // The loop ends when undo has nothing left to take back. e0 stays in the list, because its
    // addition is no longer recorded.
    while (editor()->undo(ListEditor::History::Favourites).done())
        ++undone;
    QCOMPARE(undone, ListEditor::MostUndone);
    QCOMPARE(m_session->list(ListId::D)->count(), 1);
    QCOMPARE(m_session->list(ListId::D)->entry(0).title, QStringLiteral("e0"));
}

QTEST_GUILESS_MAIN(TestListEditor)
#include "tst_listeditor.moc"
