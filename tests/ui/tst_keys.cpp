// Every command of the two windows by its key, pressed on the real windows
// with the keyboard where people have it: in the page, in the address box,
// on a list, in the find field. Each command's hint and menu item show its key.
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "../common/wiredwindows.h"
#include "ui/listview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using pelmora::ui::ListView;

namespace {

// Where the focus is put before the key is pressed. mainWindowCommand() turns each value into a
// setFocus() call, except that FindField is reached by typing into list A.
enum class Place { Page, AddressBox, List, MemoList, FindField };
// What one key press is expected to do. The switch in mainWindowCommand() has no default, so a
// value added here needs a case there: without one its row would check nothing but the two entry
// counts.
enum class Effect {
    AddsPage,
    TogglesFavouritesInMain,
    TogglesNewWindowsInMain,
    PastesMemo,
    OpensExtrasMenu,
    SearchesSelection,
    OpensHomePage,
    GoesBack,
    GoesForward,
    FocusesAddressBox,
    FocusesPage,
    OpensTypedAddress,
    OpensTypedAddressElsewhere,
    ShowsListC,
    OpensFind,
    OpensFavourite,
    DeletesFavourite,
    OpensListMenu,
    SearchesMemo,
    CopiesMemo,
    DeletesMemo,
    OpensMemoMenu,
};

const QString kHome = QStringLiteral("https://web.test");
const QString kShown = QStringLiteral("https://shown.test/");
// Serves as the entry in list A, and in subWindowCommand() as the page open in the sub window.
const QString kFavourite = QStringLiteral("https://favourite.test/");

// Gives the second half of a row's name, such as "Ctrl+D in the page". The return after the switch
// only satisfies the function's return type, since each enumerator returns earlier.
const char *placeName(Place place)
{
    switch (place) {
    case Place::Page:
        return "the page";
    case Place::AddressBox:
        return "the address box";
    case Place::List:
        return "a favourites list";
    case Place::MemoList:
        return "the memo list";
    case Place::FindField:
        return "the find field";
    }
    return "";
}

} // namespace

// Lets the two enums travel as typed test columns through addColumn() and QFETCH. The macro has to
// stand outside any namespace, so it follows the closing brace of the anonymous one.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Effect)

class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowCommand_data();
    void mainWindowCommand();
    void subWindowCommand_data();
    void subWindowCommand();
    void hintsAndMenuItemsShowTheKeys();
    void globeButtonIgnoresSpaceAndEnter();
    void listShowsWhereItsFocusIs_data();
    void listShowsWhereItsFocusIs();
};

// Builds 68 rows: 11 commands in 4 places (44), three keys to the address box from 4 places (12),
// F6 back to the page (1), and the keys belonging to the address box (2), the favourites list (4)
// and the memo list (5).
void TestKeys::mainWindowCommand_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<Place>("place");
    QTest::addColumn<Effect>("effect");

    // A key and a place occur together only once in the table, so the name made from them
    // identifies a single row, for instance when running just that one from the command line.
    const auto row = [](const char *keyName, QKeyCombination keys, Place place, Effect effect) {
        QTest::addRow("%s in %s", keyName, placeName(place)) << keys << place << effect;
    };
    // Anywhere in the window: the page, the address box, the lists, the find field.
    const struct
    {
        const char *name;
        QKeyCombination keys;
        Effect effect;
    } anywhere[] = {
        {"Ctrl+D", Qt::CTRL | Qt::Key_D, Effect::AddsPage},
        {"Ctrl+Shift+B", Qt::CTRL | Qt::SHIFT | Qt::Key_B, Effect::TogglesFavouritesInMain},
        {"Ctrl+Shift+N", Qt::CTRL | Qt::SHIFT | Qt::Key_N, Effect::TogglesNewWindowsInMain},
        {"Ctrl+Shift+M", Qt::CTRL | Qt::SHIFT | Qt::Key_M, Effect::PastesMemo},
        {"Alt+F", Qt::ALT | Qt::Key_F, Effect::OpensExtrasMenu},
        {"F10", QKeyCombination(Qt::Key_F10), Effect::OpensExtrasMenu},
        {"Ctrl+E", Qt::CTRL | Qt::Key_E, Effect::SearchesSelection},
        {"Alt+Home", Qt::ALT | Qt::Key_Home, Effect::OpensHomePage},
        {"Alt+Left", Qt::ALT | Qt::Key_Left, Effect::GoesBack},
        {"Alt+Right", Qt::ALT | Qt::Key_Right, Effect::GoesForward},
        {"Ctrl+3", Qt::CTRL | Qt::Key_3, Effect::ShowsListC},
    };
    for (const auto &command : anywhere)
        for (const Place place : {Place::Page, Place::AddressBox, Place::List, Place::FindField})
            row(command.name, command.keys, place, command.effect);
    // To the address box from anywhere but the box; F6 in the box to the page.
    for (const Place place : {Place::Page, Place::List, Place::MemoList, Place::FindField}) {
        row("Ctrl+L", Qt::CTRL | Qt::Key_L, place, Effect::FocusesAddressBox);
        row("Alt+D", Qt::ALT | Qt::Key_D, place, Effect::FocusesAddressBox);
        row("F6", QKeyCombination(Qt::Key_F6), place, Effect::FocusesAddressBox);
    }
    // F6 goes both ways: the loop above sends it to the address box from elsewhere, and this row
    // expects it to lead from the box to the page.
    row("F6", QKeyCombination(Qt::Key_F6), Place::AddressBox, Effect::FocusesPage);
    // The address box's own.
    row("Enter", QKeyCombination(Qt::Key_Return), Place::AddressBox, Effect::OpensTypedAddress);
    row("Shift+Enter", Qt::SHIFT | Qt::Key_Return, Place::AddressBox,
        Effect::OpensTypedAddressElsewhere);
    // A favourites list's.
    row("Ctrl+F", Qt::CTRL | Qt::Key_F, Place::List, Effect::OpensFind);
    // Enter means something different in each place: here it opens the current favourite, in the
    // address box the typed address, and in the memo list it starts a search.
    row("Enter", QKeyCombination(Qt::Key_Return), Place::List, Effect::OpensFavourite);
    row("Delete", QKeyCombination(Qt::Key_Delete), Place::List, Effect::DeletesFavourite);
    row("Shift+F10", Qt::SHIFT | Qt::Key_F10, Place::List, Effect::OpensListMenu);
    // The memo list's.
    row("Enter", QKeyCombination(Qt::Key_Return), Place::MemoList, Effect::SearchesMemo);
    row("Ctrl+C", Qt::CTRL | Qt::Key_C, Place::MemoList, Effect::CopiesMemo);
    // The same effect as Ctrl+Shift+M, so both keys are held to the same check.
    row("Ctrl+V", Qt::CTRL | Qt::Key_V, Place::MemoList, Effect::PastesMemo);
    row("Delete", QKeyCombination(Qt::Key_Delete), Place::MemoList, Effect::DeletesMemo);
    row("Shift+F10", Qt::SHIFT | Qt::Key_F10, Place::MemoList, Effect::OpensMemoMenu);
}

// Each row starts from the same state: a completed page with a selection, one favourite, one memo,
// a filled clipboard and a typed address. One key goes to the focused widget, then the switch
// checks its effect, and the counts at the end check that neither list changed otherwise.
void TestKeys::mainWindowCommand()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(Place, place);
    QFETCH(Effect, effect);

    // Has to exist before the key is pressed, because the confirmation comes up while the command
    // runs. Declared ahead of the windows, it is also destroyed after them.
    AnsweredBoxes boxes;
    boxes.answer(QStringLiteral("SearchConfirmation"), QMessageBox::Ok);
    WiredWindows<FakeWebView> w;
    pelmora::ui::MainWindow &form = w.mainWindow;
    QVERIFY(w.showMain());
    form.activateWindow();
    // Without an active window QApplication::focusWidget() would be null and shortcuts would not
    // fire, so the test waits here before it sets any focus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    w.main()->complete(kShown, QStringLiteral("Shown page"));
    // The search row expects these words percent-encoded, as "selected%20words".
    w.main()->selection = QStringLiteral("selected words");
    ListView *listA = control<ListView>(form, names::favouriteLists[0]);
    addEntry(listA, QStringLiteral("Favourite"), kFavourite);
    // Enter and Delete act on the current row, so one is chosen here; the memo list gets the same
    // below.
    listA->setCurrentRow(0);
    ListView *memos = control<ListView>(form, names::memoList);
    addEntry(memos, QStringLiteral("memo words"));
    memos->setCurrentRow(0);
    // Differs from the memo's text on purpose: Ctrl+C passes only if "memo words" has replaced it,
    // while the paste rows expect this very text as the new memo.
    QApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    auto *box = control<QComboBox>(form, names::addressBox);
    box->lineEdit()->setText(QStringLiteral("typed.test/x"));
    auto *favouritesInMain = control<QToolButton>(form, names::favouritesInMainButton);
    auto *newWindowsInMain = control<QToolButton>(form, names::newWindowsInMainButton);
    auto *find = control<QLineEdit>(form, "findFavourites");

    switch (place) {
    case Place::Page:
        w.main()->setFocus();
        break;
    case Place::AddressBox:
        box->lineEdit()->setFocus();
        break;
    case Place::List:
        listA->setFocus();
        break;
    case Place::MemoList:
        memos->setFocus();
        break;
    case Place::FindField:
        listA->setFocus();
        // "fav" matches the entry "Favourite". The focus may reach the field a little later, hence
        // the waiting check before the focused widget is read.
        QTest::keyClicks(listA, QStringLiteral("fav")); // opens the field, finds the favourite
        QTRY_VERIFY(find->hasFocus());
        break;
    }
    // Asks Qt who has the focus rather than reusing the widget chosen above, so the key arrives
    // where a real key press would.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    // Drops what the set-up recorded in both views. The checks below compare whole lists of calls,
    // so a leftover entry would fail them.
    w.main()->forget();
    w.sub()->forget();

    QTest::keyClick(focused, keys.key(), keys.keyboardModifiers());

    // True only if the view recorded exactly one navigation and it was this load; a second load,
    // or a step back as well, makes it false.
    const auto loadsIn = [](FakeWebView *view, const QString &address) {
        return view->navigations() == QStringList{QStringLiteral("load ") + address};
    };
    switch (effect) {
    case Effect::AddsPage:
        // The list began with one entry, so the added page is the second and stands at row 1,
        // after the existing one.
        QCOMPARE(countOf(listA), 2);
        QCOMPARE(urlAt(listA, 1), kShown);
        break;
    case Effect::TogglesFavouritesInMain:
        // Looks at both toggles, as the keys for them are alike: one must now be on and the other
        // still off.
        QVERIFY(favouritesInMain->isChecked());
        QVERIFY(!newWindowsInMain->isChecked());
        break;
    case Effect::TogglesNewWindowsInMain:
        QVERIFY(newWindowsInMain->isChecked());
        QVERIFY(!favouritesInMain->isChecked());
        break;
    case Effect::PastesMemo:
        QCOMPARE(countOf(memos), 2);
        QCOMPARE(titleAt(memos, 1), QStringLiteral("from the clipboard"));
        break;
    case Effect::OpensExtrasMenu: {
        auto *menu = control<QMenu>(form, names::extrasMenu);
        // The menu may appear after keyClick() has returned, so its visibility is waited for.
        QTRY_VERIFY(menu->isVisible());
        // With the first item already active, the menu can be used from the keyboard straight
        // away.
        QCOMPARE(menu->activeAction(), menu->actions().first());
        // Below its button (moved sideways as far as the screen needs).
        const QToolButton *extras = control<QToolButton>(form, names::extrasButton);
        // Only the top edge is compared. A button 24 pixels high whose top is at y = 10 on the
        // screen puts the menu's top at y = 34.
        QCOMPARE(menu->geometry().top(), extras->mapToGlobal(QPoint(0, extras->height())).y());
        // An open popup takes the keyboard and mouse, so it is closed before the windows go away.
        menu->close();
        break;
    }
    case Effect::SearchesSelection:
        // The search must have asked exactly once. The box was answered with Ok, so the load
        // follows in the sub window, possibly a moment later.
        QCOMPARE(boxes.seen.size(), 1);
        QTRY_VERIFY(loadsIn(w.sub(), kHome + QStringLiteral("/search?q=selected%20words")));
        break;
    case Effect::OpensHomePage:
        QVERIFY(loadsIn(w.main(), kHome));
        break;
    case Effect::GoesBack:
        QCOMPARE(w.main()->calls, QStringList{QStringLiteral("back")});
        break;
    case Effect::GoesForward:
        QCOMPARE(w.main()->calls, QStringList{QStringLiteral("forward")});
        break;
    case Effect::FocusesAddressBox:
        QVERIFY(box->lineEdit()->hasFocus());
        // The whole address is selected, so that typing replaces it.
        QCOMPARE(box->lineEdit()->selectedText(), box->lineEdit()->text());
        break;
    case Effect::FocusesPage:
        QVERIFY(w.main()->hasFocus());
        break;
    case Effect::OpensTypedAddress:
        QVERIFY(loadsIn(w.main(), QStringLiteral("https://typed.test/x")));
        // The other window must stay where it is; the Shift+Enter case checks the same with the
        // two windows exchanged.
        QVERIFY(w.sub()->navigations().isEmpty());
        break;
    case Effect::OpensTypedAddressElsewhere:
        QVERIFY(loadsIn(w.sub(), QStringLiteral("https://typed.test/x")));
        QVERIFY(w.main()->navigations().isEmpty());
        break;
    case Effect::ShowsListC:
        // Tabs count from 0, so Ctrl+3 shows index 2, and the focus has to move into that list as
        // well.
        QCOMPARE(control<QTabWidget>(form, names::listTabs)->currentIndex(), 2);
        QVERIFY(control<ListView>(form, names::favouriteLists[2])->hasFocus());
        break;
    case Effect::OpensFind:
        QVERIFY(find->isVisible());
        QVERIFY(find->hasFocus());
        break;
    case Effect::OpensFavourite:
        QVERIFY(loadsIn(w.sub(), kFavourite));
        break;
    case Effect::DeletesFavourite:
        QCOMPARE(countOf(listA), 0);
        break;
    case Effect::OpensListMenu:
    case Effect::OpensMemoMenu: {
        // Both menu rows share this code, and the effect decides which of the two menus must have
        // opened.
        auto *menu = control<QMenu>(form, effect == Effect::OpensListMenu ? names::favouriteMenu
                                                                          : names::memoMenu);
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        break;
    }
    case Effect::SearchesMemo:
        QVERIFY(loadsIn(w.sub(), kHome + QStringLiteral("/search?q=memo%20words")));
        break;
    case Effect::CopiesMemo:
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("memo words"));
        break;
    case Effect::DeletesMemo:
        QCOMPARE(countOf(memos), 0);
        break;
    }
    // One command, nothing besides.
    if (effect != Effect::AddsPage)
        QCOMPARE(countOf(listA), effect == Effect::DeletesFavourite ? 0 : 1);
    // Each list began with one entry. Delete in the memo list must leave 0 memos and still 1
    // favourite; the paste rows are left out because their count of 2 was checked in the switch.
    if (effect != Effect::PastesMemo)
        QCOMPARE(countOf(memos), effect == Effect::DeletesMemo ? 0 : 1);
}

void TestKeys::subWindowCommand_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<bool>("fromAddressLine"); // else from the page
    // "address line", "page" and "closed" each select a branch in subWindowCommand(). Other values
    // are compared as they stand with the view's recorded call, so "back" and "forward" must match
    // its spelling.
    QTest::addColumn<QString>("effect");
    QTest::newRow("Alt+Left") << (Qt::ALT | Qt::Key_Left) << false << "back";
    QTest::newRow("Alt+Right") << (Qt::ALT | Qt::Key_Right) << false << "forward";
    QTest::newRow("Ctrl+L") << (Qt::CTRL | Qt::Key_L) << false << "address line";
    QTest::newRow("Alt+D") << (Qt::ALT | Qt::Key_D) << false << "address line";
    QTest::newRow("F6 in the page") << QKeyCombination(Qt::Key_F6) << false << "address line";
    QTest::newRow("F6 in the address line") << QKeyCombination(Qt::Key_F6) << true << "page";
    QTest::newRow("Ctrl+W") << (Qt::CTRL | Qt::Key_W) << false << "closed";
    QTest::newRow("Ctrl+W in the address line") << (Qt::CTRL | Qt::Key_W) << true << "closed";
}

// Opens the sub window by way of the main one, puts the focus in its page or address line, and
// presses one key. The main view's calls are checked too, since the two windows share keys such as
// Alt+Left.
void TestKeys::subWindowCommand()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(bool, fromAddressLine);
    QFETCH(QString, effect);
    WiredWindows<FakeWebView> w;
    QVERIFY(w.showMain());
    pelmora::ui::SubWindow &sub = w.subWindow;
    w.mainWindow.subNavigateShow(QUrl(kFavourite));
    // The window must be on the screen before it can be activated, and active before a focus set
    // in it counts.
    QVERIFY(QTest::qWaitForWindowExposed(&sub));
    sub.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&sub));
    // Gives the page its address; the "address line" rows later expect exactly this text to be
    // selected.
    w.sub()->complete(kFavourite, QStringLiteral("Favourite"));
    auto *line = control<QLineEdit>(sub, names::subAddress);
    if (fromAddressLine)
        line->setFocus();
    else
        w.sub()->setFocus();
    w.sub()->forget();
    w.main()->forget();

    QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());

    if (effect == QLatin1String("address line")) {
        QVERIFY(line->hasFocus());
        QCOMPARE(line->selectedText(), kFavourite);
    } else if (effect == QLatin1String("page")) {
        QVERIFY(w.sub()->hasFocus());
    } else if (effect == QLatin1String("closed")) {
        // Closing may take a moment, so it is waited for. The page must have been asked to close
        // once, with no other call recorded.
        QTRY_VERIFY(!sub.isVisible());
        QCOMPARE(w.sub()->calls, QStringList{QStringLiteral("closePage")});
    } else {
        QCOMPARE(w.sub()->calls, QStringList{effect});
    }
    QVERIFY(w.main()->calls.isEmpty()); // the main window's keys stay its own
}

// Compares complete strings, so a changed hint or a changed key fails here. The windows are never
// shown: the texts have to be in place once they are constructed.
void TestKeys::hintsAndMenuItemsShowTheKeys()
{
    WiredWindows<FakeWebView> w;
    const pelmora::ui::MainWindow &form = w.mainWindow;
    // The designed hint stands as it is, followed by its key.
    const QList<QPair<const char *, QString>> hints = {
        {names::addFavouriteButton, QStringLiteral("現在のページをお気に入りへ追加 (Ctrl+D)")},
        {names::favouritesInMainButton,
         QStringLiteral("お気に入りを本体ウインドウで開くON/OFF (Ctrl+Shift+B)")},
        {"tbtnLinkHontai",
         QStringLiteral("別ウインドウで開くリンクを本体で開くON/OFF (Ctrl+Shift+N)")},
        {names::pasteMemoButton, QStringLiteral("クリップボードの文字列を追加 (Ctrl+Shift+M)")},
        {"ToolButton1",
         QStringLiteral("右クリック：バージョン情報 (Alt+F)\n日本標準時のページ、時刻設定、"
                        "お気に入りの読み込みと書き出しもここから")},
        {names::searchButton, QStringLiteral("選択文字列をGoogle検索する／右クリックGoogleのHP "
                                             "(Ctrl+E / Alt+Home)")},
        {names::backButton, QStringLiteral("戻る (Alt+Left)")},
        {names::forwardButton, QStringLiteral("進む (Alt+Right)")},
        {names::goButton, QStringLiteral("右記URLページ表示 (Enter)")},
        {names::openElsewhereButton, QStringLiteral("URLを別ウィンドウで開く (Shift+Enter)")},
    };
    for (const auto &[name, hint] : hints)
        QCOMPARE(control<QAbstractButton>(form, name)->toolTip(), hint);

    // Menu items show at their right the key that does the same on the list.
    const QList<QPair<const char *, QString>> items = {
        {names::deleteFavouriteItem, QStringLiteral("選択項目を削除(&X)\tDel")},
        {names::searchMemoWebItem, QStringLiteral("Google[ウェブ]検索(&W)\tEnter")},
        {names::copyMemoItem, QStringLiteral("クリップボードにコピー(&C)\tCtrl+C")},
        {names::deleteMemoItem, QStringLiteral("リストから削除(&X)\tDel")},
        {names::moveToListItems[1], QStringLiteral("リスト B へ移動(&B)")},
    };
    // A menu draws what follows the tab character in its shortcut column. The item that moves to
    // list B has no key, so its text must have no tab.
    for (const auto &[name, text] : items)
        QCOMPARE(control<QAction>(form, name)->text(), text);
}

// A focused push button normally reacts to Space, so a stray key press could start a search.
// Return and Enter are separate key codes, the second being the one on the keypad, and both are
// tried.
void TestKeys::globeButtonIgnoresSpaceAndEnter()
{
    AnsweredBoxes boxes;
    WiredWindows<FakeWebView> w;
    QVERIFY(w.showMain());
    auto *globe = control<QPushButton>(w.mainWindow, names::searchButton);
    globe->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(globe, key);
    // No confirmation may have come up, and neither view may have been asked to do anything.
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY(w.main()->calls.isEmpty());
    QVERIFY(w.sub()->calls.isEmpty());
}

// Covers a list with no row to mark, one with rows of which none is current, and one refilled
// after being emptied.
void TestKeys::listShowsWhereItsFocusIs_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("cleared"); // the list was emptied and filled again
    QTest::newRow("empty list") << 0 << false;
    QTest::newRow("rows, none current") << 3 << false;
    QTest::newRow("rows after the list was emptied") << 3 << true;
}

// Reaches the list with the Tab key as a keyboard user would, then compares pictures of it taken
// before and after, so it does not depend on how the focus is drawn.
void TestKeys::listShowsWhereItsFocusIs()
{
    QFETCH(int, rows);
    QFETCH(bool, cleared);
    WiredWindows<FakeWebView> w;
    QVERIFY(w.showMain());
    w.mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.mainWindow));
    ListView *list = control<ListView>(w.mainWindow, names::favouriteLists[1]);
    const auto fill = [list, rows] {
        for (int i = 0; i < rows; ++i)
            addEntry(list, QStringLiteral("Entry %1").arg(i),
                     QStringLiteral("https://e%1.test/").arg(i));
    };
    fill();
    // The order makes this case: the list is given the focus, emptied, left, and only then filled
    // again, so the new rows arrive while the focus is elsewhere.
    if (cleared) {
        list->setFocus(Qt::TabFocusReason);
        clearEntries(list);
        w.mainWindow.setFocus();
        fill();
    }
    // The list used is the second one, so its tab must be showing before it can be drawn or
    // reached with Tab.
    control<QTabWidget>(w.mainWindow, names::listTabs)->setCurrentIndex(1);
    // Taken after the last change to the rows and the tab, so that the focus accounts for the
    // difference from the later picture.
    const QImage unfocused = list->viewport()->grab().toImage();
    control<QTabWidget>(w.mainWindow, names::listTabs)->tabBar()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(list->hasFocus());
    if (rows > 0) {
        // The first row becomes current to show where the keys will act, while the selection stays
        // empty (-1). An empty list skips this, but its picture must still change.
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(list->selectedRow(), -1); // only the focus moved: nothing is selected
    }
    // What is drawn differs from the list without the focus.
    QVERIFY(list->viewport()->grab().toImage() != unfocused);
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
