// The list that drops down from the address box as the user types: the
// favourites of all five lists that match as the lists' find matches, then
// chosen with the keys or the mouse and opened where a favourite opens.
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "../common/wiredwindows.h"
#include "ui/listview.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using pelmora::ui::ListView;

namespace {

const QString kGuide = QStringLiteral("https://onsen.example/guide");
const QString kHakone = QStringLiteral("https://hakone.example/%E6%B8%A9%E6%B3%89");
const QString kNews = QStringLiteral("https://abc.example/news");
const QString kMap = QStringLiteral("https://map.example/?q=onsen");

// Types any text, one key event per character (keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    // Each QChar is one UTF-16 unit, so a character outside the Basic Multilingual Plane would
    // arrive as two events. The texts typed in these tests need one unit per character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The main window with a known set of favourites. Every test builds its own, so entries changed in
// one test don't reach the next.
struct Fixture : WiredWindows<FakeWebView>
{
    Fixture()
    {
        const auto add = [this](int list, const QString &title, const QString &url) {
            addEntry(mainWindow.favouriteLists()[list], title, url);
        };
        // The order of these calls is part of the expectations: matches are offered list by list,
        // each in its own order. Typing 温泉 thus gives the typed text as row 0, kGuide as row 1 and
        // kHakone as row 2, which the key and click tests count on.
        add(0, QStringLiteral("温泉ガイド"), kGuide);
        // Matches 温泉 neither by title nor by address until followsTheLists renames it, by its
        // index 1 in this list.
        add(0, QStringLiteral("天気予報"), QStringLiteral("https://weather.example/"));
        add(0, QStringLiteral("ＡＢＣ ニュース"), kNews);
        add(1, QStringLiteral("箱根の温泉"), kHakone);
        add(1, QStringLiteral("温泉ガイド（写し）"), kGuide); // the same page again
        add(2, QStringLiteral("Onsen map"), kMap);
        // Ten entries matching レシピ, two more than the list may offer.
        for (int i = 0; i < 10; ++i)
            add(4, QStringLiteral("レシピ %1").arg(i),
                QStringLiteral("https://recipe.example/%1").arg(i));
    }

    // Returns false if the window can't be shown or made active; tests must stop then, since a
    // widget has the keyboard focus only in an active window. On success the box's text is
    // selected, so the first character typed replaces it.
    bool show()
    {
        if (!showMain())
            return false;
        mainWindow.activateWindow();
        if (!QTest::qWaitForWindowActive(&mainWindow))
            return false;
        box()->setFocus();
        box()->selectAll();
        return true;
    }
    QLineEdit *box() const { return control<QComboBox>(mainWindow, names::addressBox)->lineEdit(); }
    // Looked up by object name at each call and null if there is no such widget, which isOpen()
    // counts as closed.
    QWidget *popup() const
    {
        return mainWindow.findChild<QWidget *>(QStringLiteral("addressSuggestions"));
    }
    // Null if no such widget exists. cell(), offered() and currentRow() use the result unchecked,
    // so call them only once the list is known to have been opened.
    QTreeWidget *rows() const
    {
        return mainWindow.findChild<QTreeWidget *>(QStringLiteral("addressSuggestionRows"));
    }
    bool isOpen() const { return popup() && popup()->isVisible(); }
    // A row's cell as it reads: each text stands isolated, as in the lists.
    QString cell(int row, int column) const
    {
        QString text = rows()->topLevelItem(row)->text(column);
        // U+2068 and U+2069 are the Unicode marks that open and close an isolated run of text. One
        // pair is taken off, so that expectations can be written as plain text.
        if (text.startsWith(QChar(0x2068)) && text.endsWith(QChar(0x2069)))
            text = text.mid(1, text.size() - 2);
        return text;
    }
    // The addresses offered, as their rows read.
    QStringList offered() const
    {
        QStringList out;
        // Starts at 1 because row 0 stands for the typed text and is no favourite.
        for (int i = 1; i < rows()->topLevelItemCount(); ++i)
            out << cell(i, 2);
        return out;
    }
    // Gives -1 when no row is current.
    int currentRow() const { return rows()->indexOfTopLevelItem(rows()->currentItem()); }
};

} // namespace

class TestSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void offered_data();
    void offered();
    void chosen_data();
    void chosen();
    void escapeKeepsTheText();
    void clickOpensTheRow();
    void closesWhenTheBoxIsDoneWith();
    void inputMethodText();
    void followsTheLists();
};

void TestSuggestions::offered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("typedRow"); // the first row's caption; empty: no list
    QTest::addColumn<QStringList>("addresses");

    // kGuide is stored in lists 0 and 1 but expected once, at its first place.
    QTest::newRow("Japanese word, one page in two lists")
        << "温泉"
        << "「温泉」をウェブで検索"
        << QStringList{kGuide, QStringLiteral("https://hakone.example/温泉")};
    QTest::newRow("width and case aside") << "abc"
                                          << "「abc」をウェブで検索" << QStringList{kNews};
    // kGuide has "onsen" only in its address, kMap in its title as well.
    QTest::newRow("in a title or an address")
        << "ONSEN"
        << "「ONSEN」をウェブで検索" << QStringList{kGuide, kMap};
    // The words may stand in another order than typed: the title 箱根の温泉 has both, 温泉ガイド only one.
    QTest::newRow("every word") << "温泉 箱根"
                                << "「温泉 箱根」をウェブで検索"
                                << QStringList{QStringLiteral("https://hakone.example/温泉")};
    QTest::newRow("a host name") << "onsen.example/g"
                                 << "https://onsen.example/g を開く" << QStringList{kGuide};
    // Row 0 alone is enough for the list to open.
    QTest::newRow("nothing matches") << "zzz"
                                     << "「zzz」をウェブで検索" << QStringList();
    QStringList eight;
    for (int i = 0; i < 8; ++i)
        eight << QStringLiteral("https://recipe.example/%1").arg(i);
    QTest::newRow("at most eight") << "レシピ"
                                   << "「レシピ」をウェブで検索" << eight;
    QTest::newRow("blanks only") << "   "
                                 << "" << QStringList();
}

void TestSuggestions::offered()
{
    QFETCH(QString, typed);
    QFETCH(QString, typedRow);
    QFETCH(QStringList, addresses);
    Fixture w;
    QVERIFY(w.show());
    typeText(w.box(), typed);
    // Offering matches must not complete or otherwise alter what was typed.
    QCOMPARE(w.box()->text(), typed);
    QVERIFY(w.box()->hasFocus()); // the keys stay in the box
    if (typedRow.isEmpty()) {
        QVERIFY(!w.isOpen());
        return;
    }
    QVERIFY(w.isOpen());
    QCOMPARE(w.cell(0, 0), typedRow);
    QCOMPARE(w.offered(), addresses);
    QCOMPARE(w.currentRow(), 0);
    // Below the box, as wide as it.
    const QWidget *combo = control<QComboBox>(w.mainWindow, names::addressBox);
    // The geometry is compared in screen coordinates: the list's left edge lines up with the
    // box's, and its top is the first pixel row beneath it.
    QCOMPARE(w.popup()->geometry().topLeft(), combo->mapToGlobal(QPoint(0, combo->height())));
    // A box 250 wide gets a list 320 wide, one of 600 a list of 600.
    QCOMPARE(w.popup()->width(), qMax(combo->width(), 320));
    // As tall as its rows, each shown whole, with no empty row below them.
    QTreeWidget *rows = w.rows();
    const QRect last = rows->visualItemRect(rows->topLevelItem(rows->topLevelItemCount() - 1));
    QVERIFY(rows->viewport()->rect().contains(last));
    // The space left must be less than one row. With three rows of 20 pixels the last ends at 59:
    // a viewport 60 high leaves 1 and passes, one of 80 leaves 21 and fails.
    QVERIFY2(rows->viewport()->height() - last.bottom() < last.height(),
             qPrintable(QStringLiteral("%1 high, the last row ends at %2")
                            .arg(rows->viewport()->height())
                            .arg(last.bottom())));
    QVERIFY(w.main()->navigations().isEmpty());
}

void TestSuggestions::chosen_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("favouritesInMain");
    QTest::addColumn<QString>("main"); // what each view was asked to load; empty: nothing
    QTest::addColumn<QString>("sub");

    const QString search = QStringLiteral("https://web.test/search?q=%E6%B8%A9%E6%B3%89");
    const QList<int> downDownEnter = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return};
    QTest::newRow("Enter on the typed text searches")
        << QList<int>{Qt::Key_Return} << false << search << QString();
    QTest::newRow("a favourite opens as favourites do: the sub window")
        << downDownEnter << false << QString() << kHakone;
    QTest::newRow("a favourite opens as favourites do: the main window")
        << downDownEnter << true << kHakone << QString();
    // Key and modifier travel as one int, 0x01000004 for Return and 0x02000000 for Shift, giving
    // 0x03000004; chosen() takes them apart again with the modifier mask.
    QTest::newRow("Shift+Enter: the sub window whatever the toggle")
        << QList<int>{Qt::Key_Down, (Qt::SHIFT | Qt::Key_Return).toCombined()} << true << QString()
        << kGuide;
    // Four presses with only two favourites: the current row goes 1, 2 and then stays at 2,
    // kHakone, rather than wrapping round to the typed text.
    QTest::newRow("Down stops at the last row")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
        << true << kHakone << QString();
    QTest::newRow("Up stops at the typed text")
        << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return} << true << search
        << QString();
    // The two page keys must end on row 0, so that Down then reaches row 1, kGuide.
    QTest::newRow("Page Down, Page Up")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Return} << true
        << kGuide << QString();
}

void TestSuggestions::chosen()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, favouritesInMain);
    QFETCH(QString, main);
    QFETCH(QString, sub);
    AnsweredBoxes boxes;
    Fixture w;
    control<QToolButton>(w.mainWindow, names::favouritesInMainButton)->setChecked(favouritesInMain);
    QVERIFY(w.show());
    // Gives the main view a page, whose address the box can return to once a favourite is chosen.
    w.main()->complete(QStringLiteral("https://shown.test/"), QStringLiteral("Shown"));
    w.main()->forget();
    // The completed page has put its address in the box, so it is selected anew for 温泉 to replace
    // it.
    w.box()->setFocus();
    w.box()->selectAll();
    typeText(w.box(), QStringLiteral("温泉"));
    for (const int key : keys)
        QTest::keyClick(w.box(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    QVERIFY(!w.isOpen());
    const QStringList none;
    QCOMPARE(w.main()->navigations(),
             main.isEmpty() ? none : QStringList{QStringLiteral("load ") + main});
    // Both views are compared in every case, so a page opened in the wrong window, or in both,
    // fails.
    QCOMPARE(w.sub()->navigations(),
             sub.isEmpty() ? none : QStringList{QStringLiteral("load ") + sub});
    // A favourite chosen, the box shows the page's address again.
    if (main != QStringLiteral("https://web.test/search?q=%E6%B8%A9%E6%B3%89"))
        QCOMPARE(w.box()->text(), QStringLiteral("https://shown.test/"));
}

void TestSuggestions::escapeKeepsTheText()
{
    Fixture w;
    QVERIFY(w.show());
    typeText(w.box(), QStringLiteral("温泉"));
    // Moves off the typed text first, so the check below also shows that a row passed over leaves
    // no trace in the box.
    QTest::keyClick(w.box(), Qt::Key_Down);
    QTest::keyClick(w.box(), Qt::Key_Escape);
    QVERIFY(!w.isOpen());
    QCOMPARE(w.box()->text(), QStringLiteral("温泉"));
    QVERIFY(w.box()->hasFocus());
    QVERIFY(w.main()->navigations().isEmpty());
    QVERIFY(w.sub()->navigations().isEmpty());
    // Typing on offers again.
    typeText(w.box(), QStringLiteral(" 箱根"));
    QVERIFY(w.isOpen());
    QCOMPARE(w.offered().size(), 1);
}

void TestSuggestions::clickOpensTheRow()
{
    Fixture w;
    QVERIFY(w.show());
    typeText(w.box(), QStringLiteral("ONSEN"));
    QTreeWidget *rows = w.rows();
    // Sent to the viewport because visualItemRect() is in its coordinates. For ONSEN the rows are
    // the typed text, kGuide and kMap, so row 2 is kMap.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(rows->topLevelItem(2)).center());
    QVERIFY(!w.isOpen());
    QCOMPARE(w.sub()->navigations(), QStringList{QStringLiteral("load ") + kMap});
    QVERIFY(w.main()->navigations().isEmpty());
}

void TestSuggestions::closesWhenTheBoxIsDoneWith()
{
    Fixture w;
    QVERIFY(w.show());
    // The text erased.
    typeText(w.box(), QStringLiteral("温泉"));
    QVERIFY(w.isOpen());
    QTest::keyClick(w.box(), Qt::Key_Backspace);
    // 温泉 is two characters, so the second Backspace empties the box.
    QTest::keyClick(w.box(), Qt::Key_Backspace);
    QVERIFY(!w.isOpen());
    // A page's address put in the box.
    typeText(w.box(), QStringLiteral("温泉"));
    QVERIFY(w.isOpen());
    w.main()->complete(QStringLiteral("https://shown.test/"), QStringLiteral("Shown"));
    QVERIFY(!w.isOpen());
    // The keyboard taken elsewhere.
    w.box()->setFocus();
    // Nothing is selected beforehand, but the list opens whether or not a favourite matches, and
    // that is all this step needs.
    typeText(w.box(), QStringLiteral("温泉"));
    QVERIFY(w.isOpen());
    QTest::keyClick(w.box(), Qt::Key_Tab);
    QVERIFY(!w.isOpen());
}

void TestSuggestions::inputMethodText()
{
    Fixture w;
    QVERIFY(w.show());
    w.box()->clear();
    // Text being composed is only displayed by the line edit and isn't part of its text() until
    // committed.
    QInputMethodEvent composing(QStringLiteral("おんせん"), {});
    QApplication::sendEvent(w.box(), &composing);
    QVERIFY(!w.isOpen()); // nothing is offered for a composition under way
    // With no composing text of its own, this event ends the composition and puts the commit
    // string in the box.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("温泉"));
    QApplication::sendEvent(w.box(), &committed);
    QVERIFY(w.isOpen());
    QCOMPARE(w.offered().size(), 2);
}

void TestSuggestions::followsTheLists()
{
    Fixture w;
    QVERIFY(w.show());
    typeText(w.box(), QStringLiteral("温泉"));
    QCOMPARE(w.offered().size(), 2);
    // Changed while the box is in use: added, renamed, removed.
    ListView *d = w.mainWindow.favouriteLists()[3];
    addEntry(d, QStringLiteral("温泉宿"), QStringLiteral("https://yado.example/"));
    renameEntry(w.mainWindow.favouriteLists()[0], 1, QStringLiteral("温泉の天気"));
    removeEntry(w.mainWindow.favouriteLists()[2], 0);
    // A blank adds no word to the search but changes the text, so the matches are looked up
    // afresh. The renamed entry now comes second, by its place in list 0, and the one added to
    // list 3 comes last.
    typeText(w.box(), QStringLiteral(" "));
    QCOMPARE(w.offered(), (QStringList{kGuide, QStringLiteral("https://weather.example/"),
                                       QStringLiteral("https://hakone.example/温泉"),
                                       QStringLiteral("https://yado.example/")}));
}

QTEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
