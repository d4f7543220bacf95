// Adding, reordering, moving and deleting favourites and memos, and taking
// each back and making it again: by key, by menu and by dragging, on the real
// main window, down to the files. (The commands themselves, and their undo
// without any window: tests/store/tst_listeditor.)

#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "../common/wiredwindows.h"
#include "store/favourites.h"
#include "store/memos.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using pelmora::store::Favourite;
using pelmora::ui::ListView;

class TestListEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editUndoRedo_data();
    void editUndoRedo();
    void undoTakesBackInOrder();
    void memosHaveTheirOwnHistory();
    void reorderStepsOverHiddenRows();
    void lockedListRefusesEdits();
    void dragWithinList_data();
    void dragWithinList();
    void dragOntoTab_data();
    void dragOntoTab();
};

namespace {

using Windows = WiredWindows<FakeWebView>;

// A list's titles, to compare at a glance ("a b c").
QString titles(const QList<Favourite> &rows)
{
    QStringList out;
    for (const Favourite &row : rows)
        out << row.title;
    return out.join(QLatin1Char(' '));
}

QString titles(const ListView *list)
{
    return titles(rowsOf(list));
}

QList<Favourite> favourites(const QString &letters)
{
    QList<Favourite> out;
    for (const QString &title : letters.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append({title, QStringLiteral("https://") + title + QStringLiteral(".test/%20"), true});
    return out;
}

// The main window with list A "a b c" and list B "x" stored, shown.
struct Fixture
{
    Windows w;
    pelmora::ui::MainWindow &f = w.mainWindow;

    explicit Fixture(const QString &a = QStringLiteral("a b c"))
    {
        pelmora::store::DataFolder data(w.folder.path());
        data.ensureFolders();
        pelmora::store::saveFavourites(data.favouriteFiles(0), favourites(a));
        pelmora::store::saveFavourites(data.favouriteFiles(1), favourites(QStringLiteral("x")));
    }
    bool show() { return w.showMain(); }
    QList<Favourite> stored(int list) const
    {
        return pelmora::store::loadFavourites(
            pelmora::store::DataFolder(w.folder.path()).favouriteFiles(list));
    }
    void select(ListView *list, int row)
    {
        control<QTabWidget>(f, names::listTabs)
            ->setCurrentIndex(
                list == control<pelmora::ui::ListView>(f, names::favouriteLists[0]) ? 0 : 1);
        list->setFocus();
        list->selectRow(row);
    }
    void trigger(QAction *action)
    {
        emit control<QMenu>(f, names::favouriteMenu)->aboutToShow();
        QVERIFY(action->isVisible());
        action->trigger();
    }
};

// The offscreen platform drags nothing: drags are tried under a real X server.
#define SKIP_WITHOUT_DRAGS()                                                                       \
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))                             \
    QSKIP("drags need a real X server (tst_listedits_openbox)")

// Drags a row of list from its centre to a point of target (viewport
// coordinates, or the tab bar's), with the modifiers held at the drop. The
// drag runs its own event loop: the drop is sent from inside it.
void drag(ListView *list, int row, QWidget *target, QPoint at, Qt::KeyboardModifiers held = {})
{
    const QPoint from = list->rowRect(row).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    auto *dropper = new QTimer(list);
    QObject::connect(dropper, &QTimer::timeout, list, [=] {
        if (list->draggedRow() < 0)
            return; // not yet dragging
        dropper->stop();
        dropper->deleteLater();
        QTest::mouseMove(target, at);
        QTest::mouseMove(target, at + QPoint(0, 1));
        QTest::mouseRelease(target, Qt::LeftButton, held, at + QPoint(0, 1));
    });
    dropper->start(10);
    QTest::mouseMove(list->viewport(), from + QPoint(0, 2));
    QTest::mouseMove(list->viewport(), from + QPoint(0, 3 * QApplication::startDragDistance()));
}

} // namespace

void TestListEdits::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestListEdits::editUndoRedo_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("listA");
    QTest::addColumn<QString>("listB");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("redoByCtrlY"); // else Ctrl+Shift+Z
    const bool ctrlY = true;
    const bool ctrlShiftZ = false;

    QTest::newRow("Alt+Down") << "Alt+Down" << 0 << "b a c"
                              << "x"
                              << "" << ctrlY;
    QTest::newRow("Alt+Up") << "Alt+Up" << 2 << "a c b"
                            << "x"
                            << "" << ctrlShiftZ;
    QTest::newRow("Alt+Up on the first row: nothing") << "Alt+Up" << 0 << "a b c"
                                                      << "x"
                                                      << "" << ctrlY;
    QTest::newRow("Alt+Down on the last row: nothing") << "Alt+Down" << 2 << "a b c"
                                                       << "x"
                                                       << "" << ctrlY;
    QTest::newRow("Delete") << "Delete" << 1 << "a c"
                            << "x"
                            << "" << ctrlShiftZ;
    QTest::newRow("menu: delete") << QString(QLatin1String(names::deleteFavouriteItem)) << 0
                                  << "b c"
                                  << "x"
                                  << "" << ctrlY;
    QTest::newRow("menu: move to list B")
        << QString(QLatin1String(names::moveToListItems[1])) << 1 << "a c"
        << "x b"
        << "お気に入り B へ移動しました" << ctrlY;
    QTest::newRow("add the page") << QString(QLatin1String(names::addFavouriteAction)) << 0
                                  << "a b c page"
                                  << "x"
                                  << "お気に入り A に追加しました" << ctrlShiftZ;
}

// Each edit shows at once and reaches the files; Ctrl+Z takes it back, files
// too, and a redo key makes it again.
void TestListEdits::editUndoRedo()
{
    QFETCH(QString, edit);
    QFETCH(int, row);
    QFETCH(QString, listA);
    QFETCH(QString, listB);
    QFETCH(QString, said);
    QFETCH(bool, redoByCtrlY);

    Fixture t;
    QVERIFY(t.show());
    t.w.main()->complete(QStringLiteral("https://page.test/"), QStringLiteral("page"));
    ListView *a = control<pelmora::ui::ListView>(t.f, names::favouriteLists[0]);
    ListView *b = control<pelmora::ui::ListView>(t.f, names::favouriteLists[1]);
    QStatusBar *status = control<QStatusBar>(t.f, names::statusBar);
    t.select(a, row);
    if (edit == QLatin1String("Alt+Down"))
        QTest::keyClick(a, Qt::Key_Down, Qt::AltModifier);
    else if (edit == QLatin1String("Alt+Up"))
        QTest::keyClick(a, Qt::Key_Up, Qt::AltModifier);
    else if (edit == QLatin1String("Delete"))
        QTest::keyClick(a, Qt::Key_Delete);
    else if (edit.startsWith(QLatin1String("ac")))
        control<QAction>(t.f, qPrintable(edit))->trigger();
    else
        t.trigger(t.f.findChild<QAction *>(edit));

    QCOMPARE(titles(a), listA);
    QCOMPARE(titles(b), listB);
    if (!said.isEmpty())
        QCOMPARE(status->currentMessage(), said);
    const bool changed = listA != QLatin1String("a b c");
    if (changed && edit.startsWith(QLatin1String("Alt"))) // the entry moved stays selected
        QCOMPARE(titleAt(a, a->selectedRow()), titleAt(a, row + (edit.endsWith("Up") ? -1 : 1)));
    // The three files of each list follow the shown order.
    QTRY_COMPARE(titles(t.stored(0)), listA);
    QCOMPARE(t.stored(0), rowsOf(a));
    QTRY_COMPARE(titles(t.stored(1)), listB);

    control<QTabWidget>(t.f, names::listTabs)
        ->setCurrentIndex(1); // undo works from whichever favourites list shows
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(a), QStringLiteral("a b c"));
    QCOMPARE(titles(b), QStringLiteral("x"));
    if (changed) {
        QCOMPARE(control<QTabWidget>(t.f, names::listTabs)->currentIndex(),
                 0); // back where it came from
        if (edit != QLatin1String(names::addFavouriteAction))
            QCOMPARE(a->selectedRow(), row);
        QCOMPARE(status->currentMessage(), QStringLiteral("元に戻しました"));
    }
    QTRY_COMPARE(t.stored(0), favourites(QStringLiteral("a b c")));
    QTRY_COMPARE(titles(t.stored(1)), QStringLiteral("x"));
    if (!changed)
        return;

    // Made again: the change and its files.
    a->setFocus();
    if (redoByCtrlY)
        QTest::keyClick(a, Qt::Key_Y, Qt::ControlModifier);
    else
        QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(titles(a), listA);
    QCOMPARE(titles(b), listB);
    QCOMPARE(status->currentMessage(), QStringLiteral("やり直しました"));
    QTRY_COMPARE(titles(t.stored(0)), listA);
    QTRY_COMPARE(titles(t.stored(1)), listB);
}

// Undo takes back every change, the last first, whichever command made it;
// redo makes them again in order; a new change forgets what was taken back.
void TestListEdits::undoTakesBackInOrder()
{
    Fixture t;
    QVERIFY(t.show());
    ListView *a = control<pelmora::ui::ListView>(t.f, names::favouriteLists[0]);
    ListView *b = control<pelmora::ui::ListView>(t.f, names::favouriteLists[1]);
    t.select(a, 0);
    t.trigger(control<QAction>(t.f, names::moveToListItems[1])); // a → B
    insertEntry(b, 0, {QStringLiteral("new"), QStringLiteral("https://new.test/"), true});
    t.select(a, 1);
    QTest::keyClick(a, Qt::Key_Delete); // c
    QCOMPARE(titles(a), QStringLiteral("b"));
    QCOMPARE(titles(b), QStringLiteral("new x a"));

    QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(a), QStringLiteral("b c"));
    QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(b), QStringLiteral("x a"));
    QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(a), QStringLiteral("a b c"));
    QCOMPARE(titles(b), QStringLiteral("x"));
    QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier); // nothing left: nothing happens
    QCOMPARE(titles(a), QStringLiteral("a b c"));
    QCOMPARE(titles(b), QStringLiteral("x"));

    QTest::keyClick(a, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(titles(a), QStringLiteral("b c"));
    QCOMPARE(titles(b), QStringLiteral("x a"));
    QCOMPARE(b->selectedRow(), 1); // the moved entry, where it went
    t.select(b, 0);
    QTest::keyClick(b, Qt::Key_Delete); // a new change: nothing is left to redo
    QTest::keyClick(b, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(titles(a), QStringLiteral("b c"));
    QCOMPARE(titles(b), QStringLiteral("a"));
    QTRY_COMPARE(titles(t.stored(1)), QStringLiteral("a"));
}

// Undo in the memo list takes back memos only, and undo in a favourites list
// never touches a memo.
void TestListEdits::memosHaveTheirOwnHistory()
{
    Fixture t;
    pelmora::store::saveMemos(pelmora::store::DataFolder(t.w.folder.path()).memoFile(),
                              {QStringLiteral("一"), QStringLiteral("二")});
    QVERIFY(t.show());
    ListView *a = control<pelmora::ui::ListView>(t.f, names::favouriteLists[0]);
    ListView *memos = control<pelmora::ui::ListView>(t.f, names::memoList);
    t.select(a, 0);
    t.trigger(control<QAction>(t.f, names::moveToListItems[1])); // a → B
    QGuiApplication::clipboard()->setText(QStringLiteral("三"));
    control<QAction>(t.f, names::pasteMemoAction)->trigger();
    memos->setFocus();
    memos->selectRow(0);
    QTest::keyClick(memos, Qt::Key_Delete);
    QCOMPARE(titles(memos), QStringLiteral("二 三"));

    QTest::keyClick(memos, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(memos), QStringLiteral("一 二 三"));
    QCOMPARE(memos->selectedRow(), 0);
    QTest::keyClick(memos, Qt::Key_Z, Qt::ControlModifier); // the paste
    QCOMPARE(titles(memos), QStringLiteral("一 二"));
    QTest::keyClick(memos, Qt::Key_Z, Qt::ControlModifier); // nothing more here
    QCOMPARE(titles(memos), QStringLiteral("一 二"));
    QCOMPARE(titles(a), QStringLiteral("b c")); // the move stays

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(a), QStringLiteral("a b c"));
    QCOMPARE(titles(memos), QStringLiteral("一 二"));
    memos->setFocus();
    QTest::keyClick(memos, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(titles(memos), QStringLiteral("一 二 三"));
    QCOMPARE(titles(a), QStringLiteral("a b c"));
    QTRY_COMPARE(
        pelmora::store::loadMemos(pelmora::store::DataFolder(t.w.folder.path()).memoFile()),
        (QStringList{"一", "二", "三"}));
}

// While find shows some rows, Alt+Down moves an entry past the next row shown.
void TestListEdits::reorderStepsOverHiddenRows()
{
    Fixture t(QStringLiteral("ax b cx"));
    QVERIFY(t.show());
    ListView *a = control<pelmora::ui::ListView>(t.f, names::favouriteLists[0]);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_F, Qt::ControlModifier);
    auto *find = t.f.findChild<QLineEdit *>(QStringLiteral("findFavourites"));
    QVERIFY(find && find->isVisible());
    QTest::keyClicks(find, QStringLiteral("x"));
    QTRY_VERIFY(a->isRowHidden(1, QModelIndex()));
    t.select(a, 0);
    QTest::keyClick(a, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(titles(a), QStringLiteral("b cx ax"));
    QCOMPARE(titleAt(a, a->selectedRow()), QStringLiteral("ax"));
}

// A list whose files could not be read refuses every edit, and its files stay.
void TestListEdits::lockedListRefusesEdits()
{
    Fixture t;
    const pelmora::store::DataFolder data(t.w.folder.path());
    QFile damaged(data.favouriteFiles(1).titlePath);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("x\xff\n"); // B cannot be decoded: locked
    damaged.close();
    AnsweredBoxes boxes; // the start-up box that names the damaged file
    QVERIFY(t.show());
    QTRY_COMPARE(boxes.seen.size(), 1);
    ListView *a = control<pelmora::ui::ListView>(t.f, names::favouriteLists[0]);
    ListView *b = control<pelmora::ui::ListView>(t.f, names::favouriteLists[1]);
    QVERIFY(t.f.isLocked(b));

    t.select(a, 0);
    t.trigger(control<QAction>(t.f, names::moveToListItems[1])); // into the locked list: refused
    QCOMPARE(titles(a), QStringLiteral("a b c"));
    QVERIFY(control<QStatusBar>(t.f, names::statusBar)
                ->currentMessage()
                .contains(QStringLiteral("変更できません")));

    t.select(b, 0);
    QTest::keyClick(b, Qt::Key_Down, Qt::AltModifier);
    t.trigger(control<QAction>(t.f, names::moveToListItems[0])); // out of it: refused
    QTest::keyClick(b, Qt::Key_Delete);
    QCOMPARE(countOf(b), 1);
    QCOMPARE(titles(a), QStringLiteral("a b c"));
}

void TestListEdits::dragWithinList_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("ontoRow"); // -1: below the last row
    QTest::addColumn<bool>("upperEdge");
    QTest::addColumn<QString>("listA");

    QTest::newRow("first below the last") << 0 << -1 << false << "b c a";
    QTest::newRow("last above the first") << 2 << 0 << true << "c a b";
    QTest::newRow("first onto the middle of the second: after it") << 0 << 1 << false << "b a c";
    QTest::newRow("onto itself: nothing") << 1 << 1 << false << "a b c";
}

// A row dragged within its list is reordered, never opened; Ctrl+Z puts it back.
void TestListEdits::dragWithinList()
{
    SKIP_WITHOUT_DRAGS();
    QFETCH(int, row);
    QFETCH(int, ontoRow);
    QFETCH(bool, upperEdge);
    QFETCH(QString, listA);

    Fixture t;
    QVERIFY(t.show());
    ListView *a = control<pelmora::ui::ListView>(t.f, names::favouriteLists[0]);
    t.select(a, row);
    const QRect last = a->rowRect(2);
    QPoint at = last.bottomLeft() + QPoint(20, last.height());
    if (ontoRow >= 0) {
        const QRect onto = a->rowRect(ontoRow);
        at = upperEdge ? onto.topLeft() + QPoint(20, 1) : onto.center() + QPoint(0, 2);
    }
    drag(a, row, a->viewport(), at);
    QTRY_COMPARE(titles(a), listA);
    QVERIFY2(t.w.main()->calls.isEmpty(), qPrintable(t.w.main()->calls.join(", ")));
    QTRY_COMPARE(titles(t.stored(0)), listA);

    QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(a), QStringLiteral("a b c"));
}

void TestListEdits::dragOntoTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("listA");
    QTest::addColumn<QString>("listB");

    QTest::newRow("onto B: moved") << 1 << false << "a c"
                                   << "x b";
    QTest::newRow("onto B with Ctrl: copied") << 1 << true << "a b c"
                                              << "x b";
    QTest::newRow("onto its own tab: nothing") << 0 << false << "a b c"
                                               << "x";
}

// A favourite dropped on another list's tab goes there (with Ctrl, a copy).
void TestListEdits::dragOntoTab()
{
    SKIP_WITHOUT_DRAGS();
    QFETCH(int, tab);
    QFETCH(bool, ctrl);
    QFETCH(QString, listA);
    QFETCH(QString, listB);

    Fixture t;
    QVERIFY(t.show());
    ListView *a = control<pelmora::ui::ListView>(t.f, names::favouriteLists[0]);
    t.select(a, 1);
    QTabBar *tabs = control<QTabWidget>(t.f, names::listTabs)->tabBar();
    drag(a, 1, tabs, tabs->tabRect(tab).center(), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QTRY_COMPARE(titles(control<pelmora::ui::ListView>(t.f, names::favouriteLists[1])), listB);
    QCOMPARE(titles(a), listA);
    QTRY_COMPARE(titles(t.stored(0)), listA);
    QTRY_COMPARE(titles(t.stored(1)), listB);
    if (listB != QLatin1String("x")) {
        QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(titles(a), QStringLiteral("a b c"));
        QCOMPARE(titles(control<pelmora::ui::ListView>(t.f, names::favouriteLists[1])),
                 QStringLiteral("x"));
    }
}

QTEST_MAIN(TestListEdits)
#include "tst_listedits.moc"
