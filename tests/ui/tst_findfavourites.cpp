/*
 * Drives the find field of the favourites column in a shown main window over fake web views, and
 * checks which rows stay on view, where the focus goes and what gets opened. A test builds its own
 * Windows, shows and activates it, usually fills list B from the shared fixture, sends key or
 * input method events to the list or the field, and reads the list back. Filtering shows up as
 * hidden rows, so shownTitles reads what is on view and allTitles the whole list; together they
 * tell a filter from a deletion. The window has to be active before keys are sent, as focus and
 * shortcuts depend on it.
 */
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "../common/wiredwindows.h"
#include "store/datafolder.h"
#include "store/entrylist.h"
#include "store/favourites.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/services.h"
#include "ui/subwindow.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using pelmora::ui::ListView;

namespace {

// The lookups go by object name and give null when no child bears it; hiddenUntilUsed checks the
// field for that before it reads from it.
struct Windows : WiredWindows<FakeWebView>
{
    QLineEdit *field() const
    {
        return mainWindow.findChild<QLineEdit *>(QStringLiteral("findFavourites"));
    }
    QWidget *bar() const
    {
        return mainWindow.findChild<QWidget *>(QStringLiteral("findFavouritesBar"));
    }
    QLabel *count() const
    {
        return mainWindow.findChild<QLabel *>(QStringLiteral("findFavouritesCount"));
    }

    // Looks at both views, so a test need not know which of them a favourite would have opened in.
    bool nothingNavigated() const
    {
        return main()->navigations().isEmpty() && sub()->navigations().isEmpty();
    }

    // Shown, active (the column's shortcut needs the focus), list B on view.
    bool showActive()
    {
        // Showing comes first: a window that is not on screen cannot become the active one.
        if (!showMain())
            return false;
        mainWindow.activateWindow();
        // activateWindow only asks the window system, so the test waits until the window really is
        // active. Without this, setFocus would leave QApplication::focusWidget() unset and the
        // focus checks would fail now and then.
        if (!QTest::qWaitForWindowActive(&mainWindow))
            return false;
        // Tab 1 holds favouriteLists[1], list B. A list on a tab that is not current is hidden and
        // could not take the focus.
        control<QTabWidget>(mainWindow, names::listTabs)->setCurrentIndex(1);
        return true;
    }
};

// Titles and addresses that differ in width, case and script.
const QList<pelmora::store::Favourite> fixture = {
    {QStringLiteral("Pelmora ABC News"), QStringLiteral("https://news.example.com/"), true},
    {QStringLiteral("ＡＢＣ商事"), QStringLiteral("https://shoji.test/"), true},
    {QStringLiteral("ｶﾀｶﾅのページ"), QStringLiteral("https://kana.test/"), true},
    {QStringLiteral("ガイドブック"), QStringLiteral("https://guide.test/"), true},
    {QStringLiteral("ｶﾞｲﾄﾞ"), QStringLiteral("https://hankaku.test/"), true},
    {QStringLiteral("経費精算"), QStringLiteral("https://keihi.example.jp/expenses"), true},
};

// Appends in order, so in a list that was empty the row numbers equal the indices into the
// fixture. Tests lean on that: row 3 is fixture[3], row 5 is fixture[5].
void fill(ListView *list, const QList<pelmora::store::Favourite> &rows = fixture)
{
    for (const pelmora::store::Favourite &row : rows)
        addEntry(list, row.title, row.url, row.checked);
}

// Goes by the hidden flag of each row, not by what fits the viewport: a row scrolled out of sight
// still counts as shown. The closing test, with 306 rows, needs it so.
QStringList shownTitles(const ListView *list)
{
    QStringList out;
    for (int i = 0; i < countOf(list); ++i)
        if (!list->isRowHidden(i, QModelIndex()))
            out << titleAt(list, i);
    return out;
}

// Includes the hidden rows, so the result stays the same while a filter comes and goes.
QStringList allTitles(const ListView *list)
{
    QStringList out;
    for (int i = 0; i < countOf(list); ++i)
        out << titleAt(list, i);
    return out;
}

QStringList titlesOf(const QList<pelmora::store::Favourite> &rows)
{
    QStringList out;
    for (const pelmora::store::Favourite &row : rows)
        out << row.title;
    return out;
}

// Types any text, one key event per character (keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit. The half-width "ｶﾞｲﾄﾞ" is five of them, each voiced mark a character of
    // its own, so the field passes through "ｶ" before "ｶﾞ". The key code is unknown on purpose:
    // only the text says what was typed.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds. The class
// keeps no state, so rows and tests do not lean on one another.
class TestFindFavourites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void hiddenUntilUsed();
    void filters_data();
    void filters();
    void opens_data();
    void opens();
    void listKeysKeepTheirMeaning_data();
    void listKeysKeepTheirMeaning();
    void inputMethodComposesIntoField();
    void enterOpensFirstMatch_data();
    void enterOpensFirstMatch();
    void downMovesIntoList();
    void closing_data();
    void closing();
    void switchingTabsFiltersShownList();
    void followsRowChanges_data();
    void followsRowChanges();
    void followsListEmptied();
    void lockedListCanBeFound();
    void savingWritesEveryRow();
    void pageKeepsItsCtrlF();
};

void TestFindFavourites::initTestCase()
{
    // Done before any window exists, so that standard locations resolve to Qt's test folders and
    // not to the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestFindFavourites::hiddenUntilUsed()
{
    Windows w;
    QVERIFY(w.showActive());
    QVERIFY(w.field());
    // isHidden is true only for a widget hidden in its own right. A bar that is merely out of
    // sight because a parent is not shown would fail here.
    QVERIFY(w.bar()->isHidden());
    QCOMPARE(w.field()->placeholderText(), QStringLiteral("お気に入りを検索"));
    // The tabs reach the foot of the column, as without find.
    QCOMPARE(control<QTabWidget>(w.mainWindow, names::listTabs)->geometry().bottom(),
             control<QFrame>(w.mainWindow, names::favouritesColumn)->rect().bottom());
}

void TestFindFavourites::filters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown");
    const QString news = fixture[0].title, shoji = fixture[1].title, kana = fixture[2].title,
                  guide = fixture[3].title, guideHalf = fixture[4].title, keihi = fixture[5].title;
    // The same two rows must answer to "abc", "ＡＢＣ" and "aBc": one title has narrow capitals and
    // the other wide ones, so both the query and the titles have to be folded in width and case.
    QTest::newRow("case") << "abc" << QStringList{news, shoji};
    QTest::newRow("full-width query") << "ＡＢＣ" << QStringList{news, shoji};
    QTest::newRow("mixed case") << "aBc" << QStringList{news, shoji};
    QTest::newRow("full-width katakana query") << "カタカナ" << QStringList{kana};
    QTest::newRow("half-width katakana query") << "ｶﾀｶﾅ" << QStringList{kana};
    // Three wide characters here stand against five narrow ones in "ｶﾞｲﾄﾞ". A comparison that
    // widens character by character, without joining the voiced marks, would find only the first
    // of the two rows.
    QTest::newRow("voiced, full-width") << "ガイド" << QStringList{guide, guideHalf};
    QTest::newRow("voiced, half-width") << "ｶﾞｲﾄﾞ" << QStringList{guide, guideHalf};
    QTest::newRow("kanji") << "経費" << QStringList{keihi};
    // No title holds the word. It is found in news.example.com and keihi.example.jp, in the other
    // case; the remaining addresses end in .test.
    QTest::newRow("address") << "EXAMPLE" << QStringList{news, keihi};
    // The words are looked for one by one: "経費" stands in the title, "expenses" only in the
    // address.
    QTest::newRow("every word") << "経費 expenses" << QStringList{keihi};
    // Order plays no part, as the title has ABC before News. "abc" alone would also show the
    // second row, which "news" rules out.
    QTest::newRow("words in title and address") << "news abc" << QStringList{news};
    QTest::newRow("no match") << "zzz" << QStringList{};
    // The third title ends in "ページ" and its address starts with "https", so this would match if
    // the two were simply run together.
    QTest::newRow("not across title and address") << "ページhttps" << QStringList{};
    // A query of blanks alone counts as no query, so every row stays.
    QTest::newRow("blanks") << "  " << titlesOf(fixture);
}

void TestFindFavourites::filters()
{
    QFETCH(QString, query);
    QFETCH(QStringList, shown);
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_F, Qt::ControlModifier);
    typeText(w.field(), query);
    QCOMPARE(shownTitles(b), shown);
    // The number is expected only for a real query; with blanks alone the label is hidden and its
    // text is not looked at.
    if (!query.trimmed().isEmpty())
        QCOMPARE(w.count()->text(), QStringLiteral("%1 件").arg(shown.size()));
    // isVisibleTo asks whether the label would show whenever the bar does, which leaves out the
    // state of the window around them.
    QCOMPARE(w.count()->isVisibleTo(w.bar()), !query.trimmed().isEmpty());

    // Erased back to nothing: every row again.
    w.field()->selectAll();
    // With everything selected one Backspace empties the field in a single change, with no shorter
    // query in between.
    QTest::keyClick(w.field(), Qt::Key_Backspace);
    QCOMPARE(shownTitles(b), titlesOf(fixture));
    // Filtering must neither drop nor reorder rows, so the whole list is compared as well as what
    // is shown.
    QCOMPARE(allTitles(b), titlesOf(fixture));
}

void TestFindFavourites::opens_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("inField");
    QTest::addColumn<QStringList>("shown");
    // The Latin "g" is in no title: it finds fixture[3] through its address, guide.test. The kana
    // row below finds two, as "ｶﾞ" in fixture[4] folds to "ガ", while the "ｶ" of fixture[2] does
    // not.
    const QStringList guide = {fixture[3].title};
    QTest::newRow("ctrl+f") << int(Qt::Key_F) << QString() << int(Qt::ControlModifier) << QString()
                            << titlesOf(fixture);
    QTest::newRow("letter") << int(Qt::Key_G) << "g" << int(Qt::NoModifier) << "g" << guide;
    QTest::newRow("shifted") << int(Qt::Key_G) << "G" << int(Qt::ShiftModifier) << "G" << guide;
    QTest::newRow("kana") << int(Qt::Key_unknown) << "ガ" << int(Qt::NoModifier) << "ガ"
                          << QStringList{fixture[3].title, fixture[4].title};
}

void TestFindFavourites::opens()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, inField);
    QFETCH(QStringList, shown);
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    b->setFocus();
    // A row without text is a key combination. The others go out with their text spelled out,
    // which is the only way to deliver "ガ" or to keep "G" apart from "g".
    if (text.isEmpty())
        QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        QTest::sendKeyEvent(QTest::Click, b, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QVERIFY(!w.bar()->isHidden());
    QCOMPARE(QApplication::focusWidget(), w.field());
    QCOMPARE(w.field()->text(), inField);
    QCOMPARE(shownTitles(b), shown);
    // Typing on in the list adds to what the field holds.
    if (!inField.isEmpty()) {
        // The focus is put back by hand, as the first key moved it to the field. "g" then "z" must
        // give "gz", not a field started afresh.
        b->setFocus();
        typeText(b, QStringLiteral("z"));
        QCOMPARE(w.field()->text(), inField + QStringLiteral("z"));
        QCOMPARE(QApplication::focusWidget(), w.field());
    }
}

void TestFindFavourites::listKeysKeepTheirMeaning_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier);
    // Space carries a printable text as letters do, yet it must not start a find.
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("copy") << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("f2") << int(Qt::Key_F2) << int(Qt::NoModifier);
    QTest::newRow("ctrl+3") << int(Qt::Key_3) << int(Qt::ControlModifier);
}

void TestFindFavourites::listKeysKeepTheirMeaning()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    // Row 1 is made current so that each key has something to act on: Down goes on to 2, Enter
    // opens fixture[1], Delete takes one row away.
    b->setCurrentRow(1);
    b->setFocus();
    QSignalSpy copies(b, &ListView::copyPressed);
    QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Checked for every key before its own effect, since a key that opened find could still have
    // done its usual work.
    QVERIFY(w.bar()->isHidden());
    switch (key) {
    case Qt::Key_Down:
        QCOMPARE(b->selectedRow(), 2);
        break;
    case Qt::Key_Return:
        // The toggle that sends favourites to the main view is left as it starts, so the entry
        // opens in the sub view.
        QCOMPARE(w.sub()->navigations(), QStringList{"load " + fixture[1].url});
        break;
    case Qt::Key_Delete:
        QCOMPARE(countOf(b), fixture.size() - 1);
        break;
    case Qt::Key_C:
        QCOMPARE(copies.size(), 1);
        break;
    case Qt::Key_F2: {
        // Typing goes on in the editor, not in find.
        auto *editor = qobject_cast<QLineEdit *>(b->indexWidget(b->model()->index(1, 0)));
        QVERIFY(editor);
        editor->selectAll();
        typeText(editor, QStringLiteral("renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Polled, so that the test does not depend on the new title being taken over within the
        // key event itself.
        QTRY_COMPARE(titleAt(b, 1), QStringLiteral("renamed"));
        QVERIFY(w.bar()->isHidden());
        break;
    }
    case Qt::Key_3:
        QCOMPARE(control<QTabWidget>(w.mainWindow, names::listTabs)->currentIndex(), 2);
        break;
    default:
        // Space ends here: the rows must be as they were filled in.
        QCOMPARE(allTitles(b), titlesOf(fixture));
    }
}

void TestFindFavourites::inputMethodComposesIntoField()
{
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    b->setFocus();
    // Qt delivers input method events only to a widget with this attribute. The events below are
    // sent directly and would arrive without it, so it is checked on its own.
    QVERIFY(b->testAttribute(Qt::WA_InputMethodEnabled));

    // Only a composition, with nothing committed yet. This alone has to bring up the bar, though
    // the text is not final.
    QInputMethodEvent composing(QStringLiteral("けいひ"), {});
    QCoreApplication::sendEvent(b, &composing);
    QVERIFY(!w.bar()->isHidden());
    // The composition goes on where it started until it ends.
    QCOMPARE(QApplication::focusWidget(), b);
    // This is the query by which an input method learns where to put its candidate window. The
    // list is asked, as it still holds the focus.
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(b, &query);
    const QRect cursor = query.value(Qt::ImCursorRectangle).toRect();
    // The list answers in its own coordinates, so the field's rectangle is taken to the screen and
    // back into the list before the two are compared. They must meet, or the candidates would
    // appear away from the field.
    QVERIFY(QRect(b->mapFromGlobal(w.field()->mapToGlobal(QPoint())), w.field()->size())
                .intersects(cursor));

    // An event with a commit string and no composition ends the composing: the text goes into the
    // field, and only now does the focus follow.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("経費"));
    QCoreApplication::sendEvent(b, &committed);
    QCOMPARE(w.field()->text(), QStringLiteral("経費"));
    QCOMPARE(QApplication::focusWidget(), w.field());
    QCOMPARE(shownTitles(b), QStringList{fixture[5].title});
}

void TestFindFavourites::enterOpensFirstMatch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("opened");
    // Rows 3 and 4 both match, and row 4 is the exact text typed. Row 3 is still the one opened,
    // since the order of the list decides and not the closeness of the match.
    QTest::newRow("first of two") << "ｶﾞｲﾄﾞ" << 3;
    QTest::newRow("by address") << "keihi" << 5;
    QTest::newRow("no match") << "zzz" << -1;
}

void TestFindFavourites::enterOpensFirstMatch()
{
    QFETCH(QString, query);
    QFETCH(int, opened);
    Windows w;
    QVERIFY(w.showActive());
    control<QToolButton>(w.mainWindow, names::favouritesInMainButton)
        ->setChecked(true); // favourites open in the main view
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    // Gives the list a selection that the query then hides. Enter without a match must not open
    // it, and Escape must find it still selected.
    b->setCurrentRow(0);
    b->setFocus();
    typeText(b, query);
    QTest::keyClick(w.field(), Qt::Key_Return);
    if (opened < 0) {
        QVERIFY(w.nothingNavigated());
        QTest::keyClick(w.field(), Qt::Key_Escape);
        QCOMPARE(b->selectedRow(), 0);
        return;
    }
    // Enter also moves the selection to the row it opened, away from row 0.
    QCOMPARE(b->selectedRow(), opened);
    QCOMPARE(w.main()->navigations(), QStringList{"load " + fixture[opened].url});
    QVERIFY(w.sub()->navigations().isEmpty());
    QCOMPARE(QApplication::focusWidget(), w.field()); // ready for the next search
}

void TestFindFavourites::downMovesIntoList()
{
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    b->setFocus();
    typeText(b, QStringLiteral("abc"));
    QTest::keyClick(w.field(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), b);
    // The first Down only enters the list, at its first shown row; it does not step past it.
    QCOMPARE(b->selectedRow(), 0);
    QTest::keyClick(b, Qt::Key_Down);
    QCOMPARE(b->selectedRow(), 1); // the next match
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(w.sub()->navigations(), QStringList{"load " + fixture[1].url});
    // Opening an entry from the list leaves find open, so the next match is still at hand.
    QVERIFY(!w.bar()->isHidden());
}

void TestFindFavourites::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("escape in the field") << "field";
    QTest::newRow("close button") << "button";
    QTest::newRow("escape in the list") << "list";
}

void TestFindFavourites::closing()
{
    QFETCH(QString, how);
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    QList<pelmora::store::Favourite> many = fixture;
    // With these the list has 306 rows, far more than fit the viewport, so a scroll position that
    // was lost on closing shows.
    for (int i = 0; i < 300; ++i)
        many.append(
            {QStringLiteral("Page %1").arg(i), QStringLiteral("https://p%1.test/").arg(i), true});
    fill(b, many);
    // Row 250 is "Page 244", six places after its number because of the fixture rows. The query
    // hides it, and closing has to bring it back both as the selection and into view.
    b->selectRow(250);
    b->setFocus();
    typeText(b, QStringLiteral("カタカナ"));
    QCOMPARE(shownTitles(b), QStringList{fixture[2].title});

    if (how == QLatin1String("field")) {
        QTest::keyClick(w.field(), Qt::Key_Escape);
    } else if (how == QLatin1String("button")) {
        // The button is an action inside the line edit and is triggered without a mouse event. The
        // focus check further down leaves this way of closing out.
        auto *button = w.field()->findChild<QAction *>(QStringLiteral("findFavouritesClose"));
        QVERIFY(button);
        button->trigger();
    } else {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Escape);
    }
    QVERIFY(w.bar()->isHidden());
    QVERIFY(w.field()->text().isEmpty());
    QCOMPARE(shownTitles(b), titlesOf(many));
    QCOMPARE(b->selectedRow(), 250);
    // Row rectangles are in viewport coordinates. Top at or below 0 and bottom above the
    // viewport's height mean the whole row is in sight.
    const QRect row = b->rowRect(250);
    QVERIFY(row.top() >= 0 && row.bottom() < b->viewport()->height());
    if (how != QLatin1String("button"))
        QCOMPARE(QApplication::focusWidget(), b);
    QVERIFY(w.nothingNavigated());
    // Opened again, it starts empty.
    QTest::keyClick(b, Qt::Key_F, Qt::ControlModifier);
    // The old query must not come back: with "カタカナ" still in the field only one row would show.
    QVERIFY(w.field()->text().isEmpty());
    QCOMPARE(shownTitles(b), titlesOf(many));
}

void TestFindFavourites::switchingTabsFiltersShownList()
{
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]),
             *c = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[2]);
    fill(b);
    addEntry(c, QStringLiteral("abc in C"), QStringLiteral("https://c.test/"));
    addEntry(c, QStringLiteral("other"), QStringLiteral("https://other.test/"));
    b->setFocus();
    typeText(b, QStringLiteral("abc"));
    QCOMPARE(shownTitles(b).size(), 2);

    // Sent to the field, which has the focus while searching, so the tab keys have to work from
    // there too.
    QTest::keyClick(w.field(), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(control<QTabWidget>(w.mainWindow, names::listTabs)->currentIndex(), 2);
    QCOMPARE(shownTitles(c), QStringList{QStringLiteral("abc in C")});
    // The list left behind loses its filter; only the list on view is filtered.
    QCOMPARE(shownTitles(b), titlesOf(fixture));
    // The number is counted anew for list C, where one of two rows matches; list B had two.
    QCOMPARE(w.count()->text(), QStringLiteral("1 件"));

    // Closed there, list C is whole too.
    QTest::keyClick(c, Qt::Key_Escape);
    QCOMPARE(shownTitles(c).size(), 2);
}

void TestFindFavourites::followsRowChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("erasing");
    QTest::addColumn<QStringList>("shown");
    // The expected titles hold for both final queries, "ab" and "abc", as every row that has the
    // one has the other. In the moved case row 0 goes to place 2, behind the wide "ＡＢＣ" title, so
    // the two matches swap.
    const struct
    {
        const char *name;
        QString change;
        QStringList shown;
    } changes[] = {
        {"renamed to match", "rename", {fixture[0].title, fixture[1].title, "abcガイド"}},
        {"renamed away", "rename away", {fixture[1].title}},
        {"added", "add", {fixture[0].title, fixture[1].title, "ABC added"}},
        {"removed", "remove", {fixture[1].title}},
        {"moved", "move", {fixture[1].title, fixture[0].title}},
    };
    // Typing on narrows what is shown, erasing widens it: either way by the
    // rows as they now stand.
    for (const auto &c : changes) {
        QTest::addRow("%s, typing on", c.name) << c.change << false << c.shown;
        QTest::addRow("%s, erasing", c.name) << c.change << true << c.shown;
    }
}

// The list is changed with a query in place, and then the query is changed by one character: "ab"
// to "abc", or "abc" back to "ab". The second step is where a comparison key kept from before the
// change would give the wrong rows.
void TestFindFavourites::followsRowChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, erasing);
    QFETCH(QStringList, shown);
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    b->setFocus();
    // Every comparison key is made.
    typeText(b, erasing ? QStringLiteral("abc") : QStringLiteral("ab"));
    QCOMPARE(shownTitles(b).size(), 2);

    if (change == QLatin1String("rename"))
        renameEntry(b, 3, QStringLiteral("abcガイド"));
    else if (change == QLatin1String("rename away"))
        renameEntry(b, 0, QStringLiteral("Pelmora News"));
    else if (change == QLatin1String("add"))
        addEntry(b, QStringLiteral("ABC added"), QStringLiteral("https://added.test/"));
    else if (change == QLatin1String("remove"))
        removeEntry(b, 0);
    else
        w.mainWindow.editor()->reorder(pelmora::store::ListId::B, 0, 2);

    // The keys made while idle (the list had the focus again) change nothing.
    b->prepareFind();
    QCoreApplication::processEvents();
    if (erasing)
        QTest::keyClick(w.field(), Qt::Key_Backspace);
    else
        typeText(w.field(), QStringLiteral("c"));
    QCOMPARE(shownTitles(b), shown);
    // The rows as data and the titles as the view gives them must still agree, hidden rows
    // included.
    QCOMPARE(titlesOf(rowsOf(b)), allTitles(b));
}

// Every row deleted while find is open, and rows added again: find follows
// the list down to nothing and back.
void TestFindFavourites::followsListEmptied()
{
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    b->setFocus();
    typeText(b, QStringLiteral("ab"));
    QCOMPARE(shownTitles(b).size(), 2);
    clearEntries(b);
    QCOMPARE(countOf(b), 0);
    QVERIFY(shownTitles(b).isEmpty());
    // The rows come in with "ab" still in the field. The "c" typed next must search the new rows
    // and not remember the empty list.
    fill(b);
    typeText(w.field(), QStringLiteral("c"));
    QCOMPARE(shownTitles(b), (QStringList{fixture[0].title, fixture[1].title}));
    QVERIFY(!w.bar()->isHidden());
}

void TestFindFavourites::lockedListCanBeFound()
{
    Windows w;
    // List B's title file holds a byte that is no character: B is shown as
    // read, and locked.
    const pelmora::store::DataFolder data(w.folder.path());
    data.ensureFolders();
    // Written before the window is shown, so that the program finds these files when it starts.
    pelmora::store::saveFavourites(data.favouriteFiles(1), fixture);
    QFile titles(data.favouriteFiles(1).titlePath);
    QVERIFY(titles.open(QIODevice::Append));
    titles.write("\x81\x20\r\n");
    titles.close();
    // In place before the window is shown, since the box comes up during the start.
    AnsweredBoxes boxes; // the start-up box that names the file
    QVERIFY(w.showActive());
    QCOMPARE(boxes.seen.size(), 1);
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    QVERIFY(b->isLocked());
    b->setFocus();
    typeText(b, QStringLiteral("ｶﾞｲﾄﾞ"));
    QCOMPARE(shownTitles(b), (QStringList{fixture[3].title, fixture[4].title}));
    QTest::keyClick(w.field(), Qt::Key_Return);
    QCOMPARE(w.sub()->navigations(), QStringList{"load " + fixture[3].url});
    // Only the first six rows are compared: the line added to the title file comes after them.
    QCOMPARE(titlesOf(rowsOf(b).mid(0, fixture.size())), titlesOf(fixture));
    QVERIFY(control<QStatusBar>(w.mainWindow, names::statusBar)
                ->currentMessage()
                .isEmpty()); // nothing was refused
}

void TestFindFavourites::savingWritesEveryRow()
{
    Windows w;
    QVERIFY(w.showActive());
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    fill(b);
    b->setFocus();
    typeText(b, QStringLiteral("経費"));
    QCOMPARE(shownTitles(b).size(), 1);
    // Five of the six rows are hidden now, and reading the rows as data must still give all six.
    QCOMPARE(rowsOf(b), fixture);

    QVERIFY(w.mainWindow.saveBeforeSessionEnds());
    const pelmora::store::DataFolder data(w.folder.path());
    // Read back from disk with find still filtering: a save that went by what is shown would have
    // written one entry.
    QCOMPARE(pelmora::store::loadFavourites(data.favouriteFiles(1)), fixture);
    QVERIFY(!w.bar()->isHidden()); // saving leaves find as it was
}

void TestFindFavourites::pageKeepsItsCtrlF()
{
    Windows w;
    QVERIFY(w.showActive());
    // The page's find is the engine view's own; a shortcut of the same kind
    // on the fake view stands in for it.
    FakeWebView *page = w.main();
    page->setFocusPolicy(Qt::StrongFocus);
    // This scope limits the shortcut to the time when the focus is in the page, so the column's
    // Ctrl+F must be limited in the same way for both to live in one window.
    QShortcut pageFind(QKeySequence(Qt::CTRL | Qt::Key_F), page, nullptr, nullptr,
                       Qt::WidgetWithChildrenShortcut);
    QSignalSpy pageFinds(&pageFind, &QShortcut::activated);
    // Qt emits this instead of activated when two shortcuts claim the same key at once. It would
    // fire if the column's Ctrl+F also answered while the page has the focus.
    QSignalSpy ambiguous(&pageFind, &QShortcut::activatedAmbiguously);

    page->setFocus();
    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(pageFinds.size(), 1);
    QVERIFY(w.bar()->isHidden());

    control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1])->setFocus();
    QTest::keyClick(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]),
                    Qt::Key_F, Qt::ControlModifier);
    // Still one from before: the second press belonged to the list and did not reach the page.
    QCOMPARE(pageFinds.size(), 1);
    QVERIFY(!w.bar()->isHidden());
    QCOMPARE(ambiguous.size(), 0);
}

QTEST_MAIN(TestFindFavourites)
#include "tst_findfavourites.moc"
