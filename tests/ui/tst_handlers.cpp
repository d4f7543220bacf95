/*
 * Works the controls of the main window and checks what they lead to: navigation, the favourites
 * and memo lists, the selected-text search, the version box, and import and export. Before each
 * test init builds a fresh pair of windows over a folder of its own, with web views that note the
 * calls made to them, and cleanup drops them. A test acts through the named controls and then
 * reads the noted calls, the rows, the status bar and the boxes collected. The clipboard is shared
 * by the whole run, so a test that checks it puts a known content there first. Answers to boxes
 * and file dialogs have to be set up before the action that asks.
 */
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "../common/modalanswerer.h"
#include "../common/wiredwindows.h"
#include "store/bookmarkfile.h"
#include "store/favourites.h"
#include "ui/aboutbox.h"
#include "ui/addressline.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/services.h"
#include "ui/subwindow.h"
#include "ui/texts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <sys/stat.h>

using pelmora::ui::AboutBox;
using pelmora::ui::ListView;
using pelmora::ui::MainWindow;
using pelmora::ui::SubWindow;

namespace {

// "<no text>" when the clipboard offers no text.
QString clipboardNow()
{
    // An empty text is kept apart from no text at all. leftReleaseSearchesSelection expects an
    // empty string here, so a clipboard that offers no text format would fail it.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() ? data->text() : QStringLiteral("<no text>");
}

// A fake that also notes what the clipboard held when it was asked to copy
// the page's selection.
class ScriptProbe : public FakeWebView
{
public:
    using FakeWebView::FakeWebView;

    // One entry for each call, so it also tells how often the copy was asked for.
    QStringList clipboardAtCopy;

    // Notes the clipboard before passing the call on, as the fake's own copy may put the selection
    // there.
    void copySelection() override
    {
        clipboardAtCopy << clipboardNow();
        FakeWebView::copySelection();
    }
};

// The two windows, with probes for both web views.
struct Windows : WiredWindows<ScriptProbe>
{
    // Also asks that the sub window is not showing: a window that came up without loading anything
    // counts as a failure too.
    bool nothingNavigated() const
    {
        return main()->navigations().isEmpty() && sub()->navigations().isEmpty() &&
               !subWindow.isVisible();
    }
};

// Makes the row current and returns its title index, for callers that go on to edit it.
QModelIndex select(ListView *list, int row)
{
    list->setCurrentRow(row);
    return list->model()->index(row, 0);
}

// In viewport coordinates, so clicks at this point go to list->viewport() and not to the list.
QPoint centreOf(ListView *list, int row)
{
    return list->rowRect(row).center();
}

// Types any text, one key event per character (keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit with an unknown key code, so the text alone decides what arrives. This
    // is how "名前" and the invisible U+202E get into an editor.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The import tests write it as ::titles, because in importIntoActiveList a fetched column of the
// same name hides it.
QStringList titles(const ListView *list)
{
    QStringList out;
    for (int i = 0; i < countOf(list); ++i)
        out << titleAt(list, i);
    return out;
}

// Used for the memo list, where the entry's only text stands in the place of a favourite's title.
QStringList texts(const ListView *list)
{
    QStringList out;
    for (int i = 0; i < countOf(list); ++i)
        out << titleAt(list, i);
    return out;
}

// In the order of the box, which for the address box is the order in which the pages were
// completed.
QStringList comboItems(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Counts key presses that reach a widget from its children.
class KeyCounter : public QObject
{
public:
    // Adds up over all the objects the filter is installed on, so one press that climbs through
    // two of them counts twice.
    int presses = 0;

protected:
    // Only counts, and lets the event go on. Qt hands a key press that a widget does not accept to
    // its parent, so a count of 0 on the parents says the press was consumed below them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// Cleared and ImageOnly are separate cases: the one leaves the clipboard with nothing, the other
// with data that has no text in it.
enum class ClipboardContent { Text, Cleared, ImageOnly };

// The word under which the fake notes a request to copy.
const QString copySelection = QStringLiteral("copySelection");

// Makes missing folders first, so a path such as okiniiri1/okini1.txt works in a fresh folder.
// True only if the file opened and took every byte; it is closed on return, so the program can
// read it straight after.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray bookmarks(const QByteArray &entries)
{
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<DL><p>\n" +
           entries + "</DL><p>\n";
}

// Answers the file dialogs of the window with path, noting what each asked.
struct FileChoices
{
    // Handed back for every dialog; when empty, the window takes it as a cancelled choice.
    QString path;
    QStringList asked; // "Open|caption|proposed|filters"

    // The window keeps a function that holds the address of this object, so the object has to
    // outlive every menu action that may ask for a file. Tests keep it as a local until their end.
    void answer(MainWindow &mainWindow)
    {
        mainWindow.setFileChoice([this](MainWindow::FileUse use, const QString &caption,
                                        const QString &proposed, const QString &filters) {
            // Joined into one string, so a single comparison covers the kind of dialog, its
            // caption, the proposed path and the filters.
            asked << QStringList{use == MainWindow::FileUse::Open ? "Open" : "Save", caption,
                                 proposed, filters}
                         .join('|');
            return path;
        });
    }
};

// Both the open and the save dialog are expected to offer exactly these.
const QString htmlFilters = QStringLiteral("HTML ファイル (*.html *.htm);;すべてのファイル (*)");

} // namespace

// Test data travels in QVariants, and the declaration lets one hold this type.
Q_DECLARE_METATYPE(ClipboardContent)
Q_DECLARE_METATYPE(QList<QList<pelmora::store::Favourite>>)

class TestHandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Every test starts with the windows shown over an empty folder of its own.
    void init();
    void cleanup();

    // navigation
    void goButtonSendsTextAsItStands();
    void enterInAddressBox_data();
    void enterInAddressBox();
    void choosingHistoryEntryOnlyFills();
    void backAndForward();
    void navigationCompleted();

    // favourites
    void addGoesToActiveList_data();
    void addGoesToActiveList();
    void addWithEmptyTexts();
    void deleteSelectedOfActiveList();
    void clickOpensEntry_data();
    void clickOpensEntry();
    void otherGesturesOpenNothing();
    void renameInPlace_data();
    void renameInPlace();
    void listACannotBeEdited();

    // memo list
    void addFromClipboard_data();
    void addFromClipboard();
    void memoSearch_data();
    void memoSearch();
    void memoSearchDoesNothing_data();
    void memoSearchDoesNothing();
    void memoSearchEscapes_data();
    void memoSearchEscapes();
    void copyMemo_data();
    void copyMemo();
    void deleteMemo();
    void noKeyOrDoubleClickActsOnMemo_data();
    void noKeyOrDoubleClickActsOnMemo();

    // selected-text search
    void leftReleaseSearchesSelection_data();
    void leftReleaseSearchesSelection();
    void otherInputsOnSearchButton_data();
    void otherInputsOnSearchButton();

    // extras
    void timePageAlwaysInMainView_data();
    void timePageAlwaysInMainView();
    void versionBoxIsModal();
    void versionBoxIsFreshEachTime();
    void importIntoActiveList_data();
    void importIntoActiveList();
    void importRefused_data();
    void importRefused();
    void importNotRegular_data();
    void importNotRegular();
    void importIntoLockedList_data();
    void importIntoLockedList();
    void exportImportRoundTrip_data();
    void exportImportRoundTrip();
    void exportFails();
    void cancelledChoiceDoesNothing();

private:
    // Held by pointer so that a test can drop the windows early and build its own, as
    // importIntoLockedList does; cleanup then resets a null pointer, which does nothing.
    std::unique_ptr<Windows> m_windows;
};

void TestHandlers::initTestCase()
{
    // Runs once, ahead of the first init, so no window is ever built while the standard locations
    // still point at the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

// Qt Test calls this before every data row, not just once per test. If the window cannot be shown,
// the check fails here and the test function itself is not run.
void TestHandlers::init()
{
    m_windows = std::make_unique<Windows>();
    QVERIFY(m_windows->showMain());
}

void TestHandlers::cleanup()
{
    // Runs after a failed test as well, so windows and lists do not carry over to the next one.
    m_windows.reset();
}

// ---- navigation ---------------------------------------------------------------------------

void TestHandlers::goButtonSendsTextAsItStands()
{
    Windows &w = *m_windows;
    // With this toggle up the memo and selection searches go to the sub window. The Go button must
    // keep to the main view all the same.
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(false);
    // An address with a scheme goes on untouched, blanks and all: with a
    // blank before its scheme it stands for no address, and nothing opens.
    control<QComboBox>(w.mainWindow, names::addressBox)
        ->setEditText(QStringLiteral(" https://example.com/a b "));
    QTest::mouseClick(control<QPushButton>(w.mainWindow, names::goButton), Qt::LeftButton);
    QCOMPARE(w.main()->navigations(), QStringList{QStringLiteral("load ")});
    QVERIFY(w.sub()->calls.isEmpty());
    QVERIFY(!w.subWindow.isVisible());
}

void TestHandlers::enterInAddressBox_data()
{
    QTest::addColumn<bool>("toLineEdit");
    QTest::addColumn<int>("key");
    QTest::newRow("return to the box") << false << int(Qt::Key_Return);
    QTest::newRow("return to its line edit") << true << int(Qt::Key_Return);
    QTest::newRow("keypad enter to the box") << false << int(Qt::Key_Enter);
}

void TestHandlers::enterInAddressBox()
{
    QFETCH(bool, toLineEdit);
    QFETCH(int, key);

    Windows &w = *m_windows;
    QComboBox *box = control<QComboBox>(w.mainWindow, names::addressBox);
    // The key may be delivered to the box or to the line edit inside it, and both ways must end
    // the same.
    QWidget *target = toLineEdit ? static_cast<QWidget *>(box->lineEdit()) : box;
    w.main()->complete(QStringLiteral("https://seen.test/"), QStringLiteral("Seen"));
    // Taken after one completed page, so the history is not empty and an added entry or a changed
    // one would show.
    const QStringList history = comboItems(box);

    // other keys edit the text and navigate nothing
    box->lineEdit()->clear();
    // The text goes through "typed.test/x" before the Backspace takes the last letter, which shows
    // that the handling of Enter leaves ordinary and editing keys alone.
    QTest::keyClicks(target, QStringLiteral("typed.test/x"));
    QTest::keyClick(target, Qt::Key_Backspace);
    QCOMPARE(box->currentText(), QStringLiteral("typed.test/"));
    QVERIFY(w.main()->navigations().isEmpty());

    KeyCounter parents;
    // These stand above the box in the parent chain, where a press that nobody accepted would
    // arrive.
    control<QFrame>(w.mainWindow, names::addressBoxFrame)->installEventFilter(&parents);
    w.mainWindow.installEventFilter(&parents);
    // The line edit emits this when it handles Enter itself. None is expected, so the key has to
    // be taken before the line edit acts on it.
    QSignalSpy returnPressed(box->lineEdit(), &QLineEdit::returnPressed);

    QTest::keyClick(target, Qt::Key(key));
    // a host name without a scheme is opened over https
    QCOMPARE(w.main()->navigations(), QStringList{QStringLiteral("load https://typed.test/")});
    // consumed: the list does not grow and nothing else reacts
    QCOMPARE(comboItems(box), history);
    QCOMPARE(box->currentText(), QStringLiteral("typed.test/"));
    QCOMPARE(returnPressed.count(), 0);
    QCOMPARE(parents.presses, 0);
    QVERIFY(w.sub()->calls.isEmpty());
}

void TestHandlers::choosingHistoryEntryOnlyFills()
{
    Windows &w = *m_windows;
    QComboBox *box = control<QComboBox>(w.mainWindow, names::addressBox);
    w.main()->complete(QStringLiteral("https://first.test/"), QStringLiteral("First"));
    w.main()->complete(QStringLiteral("https://second.test/"), QStringLiteral("Second"));
    // Belongs to no entry, so the choice has a text to replace even when the entry's index does
    // not change.
    box->setEditText(QStringLiteral("half typed"));

    box->showPopup();
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    // Row 0 is the page completed first.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());

    QCOMPARE(box->currentText(), QStringLiteral("https://first.test/"));
    // The entry's exact address stands behind its text, as Enter opens it,
    // though it was the box's current entry already.
    auto *line = qobject_cast<pelmora::ui::AddressLine *>(box->lineEdit());
    QVERIFY(line);
    QCOMPARE(line->shownAddress(), QStringLiteral("https://first.test/"));
    QVERIFY(w.main()->navigations().isEmpty());
    // Choosing an entry neither adds it again nor removes one.
    QCOMPARE(box->count(), 2);
}

void TestHandlers::backAndForward()
{
    Windows &w = *m_windows;
    // No page has been completed yet and the clicks still reach the view, so the buttons are not
    // disabled for want of a history.
    QTest::mouseClick(control<QPushButton>(w.mainWindow, names::backButton), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(w.mainWindow, names::forwardButton), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(w.mainWindow, names::backButton), Qt::LeftButton);
    QCOMPARE(w.main()->calls, (QStringList{QStringLiteral("back"), QStringLiteral("forward"),
                                           QStringLiteral("back")}));
    QVERIFY(w.sub()->calls.isEmpty());
}

void TestHandlers::navigationCompleted()
{
    Windows &w = *m_windows;
    QComboBox *box = control<QComboBox>(w.mainWindow, names::addressBox);
    const QString a = QStringLiteral("https://a.test/");
    const QString b = QStringLiteral("https://b.test/page");

    w.main()->complete(a, QStringLiteral("Page A"));
    QCOMPARE(w.mainWindow.windowTitle(), QStringLiteral("Page A"));
    QCOMPARE(box->currentText(), a);

    // text being typed is overwritten
    box->lineEdit()->clear();
    QTest::keyClicks(box, QStringLiteral("half typ"));
    w.main()->complete(a, QStringLiteral("Page A"));
    QCOMPARE(box->currentText(), a);

    // a failed navigation updates everything the same way
    w.main()->complete(b, QStringLiteral("Page B"), false);
    QCOMPARE(w.mainWindow.windowTitle(), QStringLiteral("Page B"));
    QCOMPARE(box->currentText(), b);

    // about:blank: no address; an empty title leaves an empty caption
    w.main()->complete(QString(), QString());
    QCOMPARE(w.mainWindow.windowTitle(), QString());
    QCOMPARE(box->currentText(), QString());

    // Four completions give four entries: the repeated address, the failed page and the empty
    // address each add one, in order and without merging.
    QCOMPARE(comboItems(box), (QStringList{a, a, b, QString()}));
    // Writing the address into the box must not be taken as a wish to go there.
    QVERIFY(w.main()->navigations().isEmpty());
    QVERIFY(w.sub()->calls.isEmpty());
}

// ---- favourites ---------------------------------------------------------------------------

void TestHandlers::addGoesToActiveList_data()
{
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("title"); // as it enters the list
    QTest::newRow("a title") << QStringLiteral("Shown page") << QStringLiteral("Shown page");
    // The controls that reorder text are dropped, as from a download's name.
    QTest::newRow("a title that shows reordered")
        << QStringLiteral("T01 bidi \u202Egnp.exe") << QStringLiteral("T01 bidi gnp.exe");
    QTest::newRow("isolates and marks")
        << QStringLiteral("\u2067abc\u2069 \u200Fx\u200E\u061C") << QStringLiteral("abc x");
}

void TestHandlers::addGoesToActiveList()
{
    QFETCH(QString, pageTitle);
    QFETCH(QString, title);
    Windows &w = *m_windows;
    // Set on the view directly, with no completed navigation, so the entry can only come from
    // asking the view at the moment of the click.
    w.main()->location = QStringLiteral("https://shown.test/");
    w.main()->pageTitle = pageTitle;
    // what the sub window shows plays no part
    w.sub()->location = QStringLiteral("https://other.test/");
    w.sub()->pageTitle = QStringLiteral("Other");
    // Tab 2 holds favouriteLists[2], the list that both clicks have to go to.
    control<QTabWidget>(w.mainWindow, names::listTabs)->setCurrentIndex(2);

    QTest::mouseClick(control<QToolButton>(w.mainWindow, names::addFavouriteButton),
                      Qt::LeftButton);
    // The same page a second time is not held back as a duplicate; two equal rows are expected.
    QTest::mouseClick(control<QToolButton>(w.mainWindow, names::addFavouriteButton),
                      Qt::LeftButton);

    ListView *c = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[2]);
    QCOMPARE(countOf(c), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(titleAt(c, row), title);
        QCOMPARE(urlAt(c, row), QStringLiteral("https://shown.test/"));
        QVERIFY(checkedAt(c, row));
    }
    QCOMPARE(c->selectedRow(), 1); // the entry added last, shown where it went
    // The other four lists are checked as well, since an entry that went to two lists would leave
    // the count in list C right.
    for (ListView *other : {control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]),
                            control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]),
                            control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[3]),
                            control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[4])})
        QCOMPARE(countOf(other), 0);
    // Asking for the address and title of the page makes the view do nothing.
    QVERIFY(w.main()->calls.isEmpty());
}

void TestHandlers::addWithEmptyTexts()
{
    Windows &w = *m_windows;
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]),
             QStringLiteral("Kept"), QStringLiteral("https://k.test/"));
    // An earlier selection, so that its move to the new row can be seen.
    select(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]), 0);

    QTest::mouseClick(control<QToolButton>(w.mainWindow, names::addFavouriteButton),
                      Qt::LeftButton);

    ListView *a = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]);
    QCOMPARE(countOf(a), 2);
    // The view has no page, and the entry goes in all the same, with both texts empty and its flag
    // set.
    QCOMPARE(titleAt(a, 1), QString());
    QCOMPARE(urlAt(a, 1), QString());
    QVERIFY(checkedAt(a, 1));
    // the added entry is selected, so the user sees where it went
    QCOMPARE(a->selectedRow(), 1);
}

void TestHandlers::deleteSelectedOfActiveList()
{
    Windows &w = *m_windows;
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    ListView *c = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[2]);
    // Both lists get the same titles, but list C has addresses of its own and cleared flags, so a
    // deletion in the wrong list or a row put together from two others would show.
    for (const char *name : {"one", "two", "three"}) {
        addEntry(b, QString::fromLatin1(name), QStringLiteral("https://b.test/") + name);
        addEntry(c, QString::fromLatin1(name), QStringLiteral("https://c.test/") + name, false);
    }
    control<QTabWidget>(w.mainWindow, names::listTabs)->setCurrentIndex(2);

    // nothing selected in the active list: nothing happens, also to other lists
    select(b, 0);
    // Row 0 of list B is selected while list C is shown. A deletion that looked for any selection,
    // not the shown list's, would take "one" out of B.
    control<QAction>(w.mainWindow, names::deleteFavouriteItem)->trigger();
    QCOMPARE(titles(b), (QStringList{"one", "two", "three"}));
    QCOMPARE(titles(c), (QStringList{"one", "two", "three"}));

    select(c, 1);
    control<QAction>(w.mainWindow, names::deleteFavouriteItem)->trigger();
    QCOMPARE(titles(c), (QStringList{"one", "three"}));
    // After row 1 is gone "three" has moved up to it, and its address and cleared flag must have
    // come along.
    QCOMPARE(urlAt(c, 1), QStringLiteral("https://c.test/three"));
    QVERIFY(!checkedAt(c, 1));
    QCOMPARE(titles(b), (QStringList{"one", "two", "three"}));
    QVERIFY(w.nothingNavigated());
}

void TestHandlers::clickOpensEntry_data()
{
    QTest::addColumn<bool>("okiniBetu");
    QTest::newRow("okini up: sub window") << false;
    QTest::newRow("okini down: main view") << true;
}

void TestHandlers::clickOpensEntry()
{
    QFETCH(bool, okiniBetu);
    Windows &w = *m_windows;
    // the search toggle plays no part
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(okiniBetu);
    control<QToolButton>(w.mainWindow, names::favouritesInMainButton)->setChecked(okiniBetu);
    ListView *a = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]);
    addEntry(a, QStringLiteral("First"), QStringLiteral("https://first.test/"));
    // The blanks around it are part of the address. The entry can still be clicked; what matters
    // is which view gets asked, and how often.
    addEntry(a, QStringLiteral("Second"), QStringLiteral(" not a url "));

    QTest::mouseClick(a->viewport(), Qt::LeftButton, {}, centreOf(a, 1));
    QCOMPARE(a->selectedRow(), 1);
    // clicking the selected entry opens it again
    QTest::mouseClick(a->viewport(), Qt::LeftButton, {}, centreOf(a, 1));

    // " not a url " stands for no address: the view is asked for none.
    const QStringList expected(2, QStringLiteral("load "));
    // For each click one request goes to the view the toggle names, so two in the target and none
    // in the other.
    FakeWebView *target = okiniBetu ? w.main() : w.sub();
    FakeWebView *other = okiniBetu ? w.sub() : w.main();
    QCOMPARE(target->navigations(), expected);
    QVERIFY(other->navigations().isEmpty());
    // The sub window comes up only when it is the one that opens the entry.
    QCOMPARE(w.subWindow.isVisible(), !okiniBetu);
}

void TestHandlers::otherGesturesOpenNothing()
{
    Windows &w = *m_windows;
    ListView *a = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]);
    for (const char *name : {"one", "two", "three"})
        addEntry(a, QString::fromLatin1(name), QStringLiteral("https://a.test/") + name);
    // 30 pixels under the last row. The two checks that follow make sure the point lies inside the
    // viewport and on no row; otherwise the click would miss the empty space it is meant for.
    const QPoint below(centreOf(a, 2).x(), a->rowRect(2).bottom() + 30);
    QVERIFY(a->viewport()->rect().contains(below));
    QVERIFY(!a->indexAt(below).isValid());

    // a click on empty space leaves nothing selected and opens nothing
    select(a, 0);
    QTest::mouseClick(a->viewport(), Qt::LeftButton, {}, below);
    // -1 stands for no selection.
    QCOMPARE(a->selectedRow(), -1);

    // The right and middle buttons hit a real row here, so it is the button and not the place that
    // keeps the entry from opening.
    QTest::mouseClick(a->viewport(), Qt::RightButton, {}, centreOf(a, 1));
    QTest::mouseClick(a->viewport(), Qt::MiddleButton, {}, centreOf(a, 1));

    select(a, 0);
    a->setFocus();
    // From row 0 two steps down lead to 2, and one up to 1. The selection passes over three
    // entries without opening one.
    QTest::keyClick(a, Qt::Key_Down);
    QTest::keyClick(a, Qt::Key_Down);
    QCOMPARE(a->selectedRow(), 2);
    QTest::keyClick(a, Qt::Key_Up);
    QCOMPARE(a->selectedRow(), 1);

    // The right click may have left a menu open. A popup takes input for itself, so it is closed
    // before the test ends.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QVERIFY(w.nothingNavigated());
}

void TestHandlers::renameInPlace_data()
{
    QTest::addColumn<bool>("byKey");    // F2, else the list's own editItem
    QTest::addColumn<bool>("confirm");  // Enter, else Escape
    QTest::addColumn<QString>("typed"); // replaces the whole title
    QTest::addColumn<QString>("title");
    const QString old = QStringLiteral("Old title");
    QTest::newRow("F2, Enter") << true << true << QStringLiteral("Renamed")
                               << QStringLiteral("Renamed");
    QTest::newRow("editItem, Enter")
        << false << true << QStringLiteral("名前") << QStringLiteral("名前");
    // An empty title is accepted as a rename and does not fall back to the old one.
    QTest::newRow("F2, Enter on empty") << true << true << QString() << QString();
    // Every Escape row expects the old title. The test uses that further down to skip the undo
    // part.
    QTest::newRow("F2, Escape") << true << false << QStringLiteral("Dropped") << old;
    QTest::newRow("editItem, Escape") << false << false << QStringLiteral("x") << old;
    QTest::newRow("F2, Enter, a title that shows reordered")
        << true << true << QStringLiteral("T01 bidi \u202Egnp.exe")
        << QStringLiteral("T01 bidi gnp.exe");
}

void TestHandlers::renameInPlace()
{
    QFETCH(bool, byKey);
    QFETCH(bool, confirm);
    QFETCH(QString, typed);
    QFETCH(QString, title);

    Windows &w = *m_windows;
    control<QTabWidget>(w.mainWindow, names::listTabs)->setCurrentIndex(1);
    ListView *b = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]);
    addEntry(b, QStringLiteral("Other"), QStringLiteral("https://other.test/"));
    // The flag is cleared here because set is what a new entry normally has: a rename that rebuilt
    // the row from scratch would set it.
    addEntry(b, QStringLiteral("Old title"), QStringLiteral("https://old.test/"), false);
    const QModelIndex item = select(b, 1);
    b->setFocus();

    if (byKey)
        QTest::keyClick(b, Qt::Key_F2);
    else
        b->edit(item);
    const QModelIndex titleIndex = b->model()->index(1, 0);
    // The open editor is found as the widget the view has placed on the title cell; the cast gives
    // null if there is none.
    auto *editor = qobject_cast<QLineEdit *>(b->indexWidget(titleIndex));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Old title"));
    editor->selectAll();
    // Typing an empty text would send no key at all and leave the old title selected, so Delete
    // clears it.
    if (typed.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        typeText(editor, typed);
    QCOMPARE(editor->text(), typed); // as typed: the list decides what it keeps
    QTest::keyClick(editor, confirm ? Qt::Key_Return : Qt::Key_Escape);

    // The editor may be closed and removed only after the key event has returned, so its going is
    // waited for before the title is read.
    QTRY_VERIFY(!b->indexWidget(titleIndex));
    QCOMPARE(titleAt(b, 1), title);
    QCOMPARE(urlAt(b, 1), QStringLiteral("https://old.test/"));
    QVERIFY(!checkedAt(b, 1));
    QCOMPARE(titleAt(b, 0), QStringLiteral("Other"));
    QVERIFY(w.nothingNavigated());
    // After Escape there is nothing to take back, so the undo steps do not apply.
    if (title == QLatin1String("Old title"))
        return;
    // A rename is taken back and made again like any other change.
    QTest::keyClick(b, Qt::Key_Z, Qt::ControlModifier);
    // Undo brings the title back and selects the row it changed, so the user sees what happened.
    QCOMPARE(titleAt(b, 1), QStringLiteral("Old title"));
    QCOMPARE(b->selectedRow(), 1);
    // Redo gives the title as the list had stored it. For the reordering row that is "T01 bidi
    // gnp.exe" and not the text as typed.
    QTest::keyClick(b, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(titleAt(b, 1), title);
    QVERIFY(!checkedAt(b, 1));
}

void TestHandlers::listACannotBeEdited()
{
    Windows &w = *m_windows;
    ListView *a = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]);
    addEntry(a, QStringLiteral("Fixed"), QStringLiteral("https://fixed.test/"));
    const QModelIndex item = select(a, 0);
    a->setFocus();

    QTest::keyClick(a, Qt::Key_F2);
    a->edit(item);
    // The address column is tried as well as the title, since each cell decides for itself whether
    // it can be edited.
    a->edit(item.siblingAtColumn(1));
    QVERIFY(!a->indexWidget(a->model()->index(0, 0)));
    QVERIFY(!a->indexWidget(a->model()->index(0, 1)));
    // Looks for a line edit anywhere in the viewport, in case one was opened without being
    // attached to either cell.
    QVERIFY(!a->viewport()->findChild<QLineEdit *>());
    QCOMPARE(titleAt(a, 0), QStringLiteral("Fixed"));
}

// ---- memo list ----------------------------------------------------------------------------

void TestHandlers::addFromClipboard_data()
{
    // The third column is what the list should hold afterwards. A carriage return with its line
    // feed counts as one break: "line1\r\nline2" becomes "line1 line2" with a single space.
    QTest::addColumn<ClipboardContent>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");
    QTest::newRow("text") << ClipboardContent::Text << QStringLiteral("memo text")
                          << QStringLiteral("memo text");
    QTest::newRow("kept as it is")
        << ClipboardContent::Text << QStringLiteral("  ＡＢ c  ") << QStringLiteral("  ＡＢ c  ");
    // One entry stays one entry across restarts: breaks become spaces.
    QTest::newRow("several lines")
        << ClipboardContent::Text << QStringLiteral("line1\r\nline2\nline3\rline4")
        << QStringLiteral("line1 line2 line3 line4");
    // The text is cut at the NUL, so "def" is lost and the entry is "abc". The character is joined
    // in as a QChar to make it part of the string.
    QTest::newRow("up to a NUL") << ClipboardContent::Text
                                 << QStringLiteral("abc") + QChar(0) + QStringLiteral("def")
                                 << QStringLiteral("abc");
    // Here and in the two rows after it the click still adds an entry, an empty one, rather than
    // doing nothing.
    QTest::newRow("empty text") << ClipboardContent::Text << QString() << QString();
    QTest::newRow("cleared") << ClipboardContent::Cleared << QString() << QString();
    QTest::newRow("image only") << ClipboardContent::ImageOnly << QString() << QString();
}

void TestHandlers::addFromClipboard()
{
    QFETCH(ClipboardContent, content);
    QFETCH(QString, text);
    QFETCH(QString, entry);

    Windows &w = *m_windows;
    ListView *memos = control<pelmora::ui::ListView>(w.mainWindow, names::memoList);
    // Two equal entries beforehand, so a paste that merged or dropped repeats would show in the
    // count.
    addEntry(memos, QStringLiteral("first"));
    addEntry(memos, QStringLiteral("first"));

    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (content) {
    case ClipboardContent::Text:
        clipboard->setText(text);
        break;
    case ClipboardContent::Cleared:
        clipboard->clear();
        break;
    case ClipboardContent::ImageOnly: {
        // The clipboard takes ownership in setMimeData, so the object is not deleted here. It
        // holds an image and no text format.
        auto *data = new QMimeData;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
        clipboard->setMimeData(data);
        break;
    }
    }

    QTest::mouseClick(control<QToolButton>(w.mainWindow, names::pasteMemoButton), Qt::LeftButton);
    QCOMPARE(texts(memos), (QStringList{"first", "first", entry}));
    // Unlike an added favourite, a pasted memo is not selected.
    QCOMPARE(memos->selectedRow(), -1);

    // the same text again gives a second equal entry
    QTest::mouseClick(control<QToolButton>(w.mainWindow, names::pasteMemoButton), Qt::LeftButton);
    QCOMPARE(texts(memos), (QStringList{"first", "first", entry, entry}));
}

void TestHandlers::memoSearch_data()
{
    // Held as bytes because the control names are plain C strings; the test passes them on with
    // constData.
    QTest::addColumn<QByteArray>("menuItem");
    QTest::addColumn<bool>("linkHontai");
    QTest::addColumn<QString>("address");
    // The three menu items differ in the host and path they go to; the query is the same, its
    // blank written as %20.
    const QString web = QStringLiteral("https://web.test/search?q=memo%20text");
    const QString image = QStringLiteral("https://img.test/images?q=memo%20text");
    const QString map = QStringLiteral("https://map.test/maps?q=memo%20text");
    QTest::newRow("web/link up") << QByteArray(names::searchMemoWebItem) << false << web;
    QTest::newRow("web/link down") << QByteArray(names::searchMemoWebItem) << true << web;
    QTest::newRow("image/link up") << QByteArray(names::searchMemoImagesItem) << false << image;
    QTest::newRow("image/link down") << QByteArray(names::searchMemoImagesItem) << true << image;
    QTest::newRow("map/link up") << QByteArray(names::searchMemoMapItem) << false << map;
    QTest::newRow("map/link down") << QByteArray(names::searchMemoMapItem) << true << map;
}

void TestHandlers::memoSearch()
{
    QFETCH(QByteArray, menuItem);
    QFETCH(bool, linkHontai);
    QFETCH(QString, address);

    Windows &w = *m_windows;
    // The two toggles are set to opposite states. If the search went by the wrong one, it would
    // end up in the other view.
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(linkHontai);
    // the favourites toggle plays no part
    control<QToolButton>(w.mainWindow, names::favouritesInMainButton)->setChecked(!linkHontai);
    ListView *memos = control<pelmora::ui::ListView>(w.mainWindow, names::memoList);
    addEntry(memos, QStringLiteral("other"));
    addEntry(memos, QStringLiteral("memo text"));
    // The second row is selected, so a search that took the first entry would ask for "other".
    select(memos, 1);

    control<QAction>(w.mainWindow, menuItem.constData())->trigger();

    FakeWebView *target = linkHontai ? w.main() : w.sub();
    FakeWebView *other = linkHontai ? w.sub() : w.main();
    QCOMPARE(target->navigations(), QStringList{QStringLiteral("load ") + address});
    QVERIFY(other->navigations().isEmpty());
    // The sub window opens only for a search that goes to it.
    QCOMPARE(w.subWindow.isVisible(), !linkHontai);
    // searching does not change the list
    QCOMPARE(texts(memos), (QStringList{"other", "memo text"}));
}

void TestHandlers::memoSearchDoesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("selectIt");
    QTest::addColumn<bool>("linkHontai");
    // Both reasons to do nothing are tried with the toggle either way, since the two targets might
    // check the text at different points.
    QTest::newRow("no selection/link up") << QStringLiteral("memo") << false << false;
    QTest::newRow("no selection/link down") << QStringLiteral("memo") << false << true;
    QTest::newRow("empty text/link up") << QString() << true << false;
    QTest::newRow("empty text/link down") << QString() << true << true;
}

void TestHandlers::memoSearchDoesNothing()
{
    QFETCH(QString, entry);
    QFETCH(bool, selectIt);
    QFETCH(bool, linkHontai);

    Windows &w = *m_windows;
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(linkHontai);
    // There is an entry in every case; in the first two it is just not selected.
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::memoList), entry);
    if (selectIt)
        select(control<pelmora::ui::ListView>(w.mainWindow, names::memoList), 0);

    // All three items are triggered before anything is checked, as each of them has to stay
    // silent.
    for (const char *menuItem :
         {names::searchMemoWebItem, names::searchMemoImagesItem, names::searchMemoMapItem})
        control<QAction>(w.mainWindow, menuItem)->trigger();
    QVERIFY(w.nothingNavigated());
    QVERIFY(w.sub()->calls.isEmpty());
    // No complaint is expected either: a box left open would still be the active modal widget.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestHandlers::memoSearchEscapes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("query");
    // Left as it is, "#" would start the fragment of the address, and the search would be for "C"
    // alone.
    QTest::newRow("hash") << QStringLiteral("C#") << QStringLiteral("C%23");
    // An open "&" would end the value after "AT" and begin another parameter.
    QTest::newRow("ampersand") << QStringLiteral("AT&T") << QStringLiteral("AT%26T");
    // Many servers read a bare plus in a query as a blank, so it has to go out as %2B.
    QTest::newRow("plus") << QStringLiteral("a+b") << QStringLiteral("a%2Bb");
    QTest::newRow("spaces kept") << QStringLiteral(" lead and trail ")
                                 << QStringLiteral("%20lead%20and%20trail%20");
    // Each character is three bytes in UTF-8 and each byte becomes one escape, so three characters
    // give nine.
    QTest::newRow("japanese") << QStringLiteral("日本語")
                              << QStringLiteral("%E6%97%A5%E6%9C%AC%E8%AA%9E");
    QTest::newRow("two lines") << QStringLiteral("line1\nline2") << QStringLiteral("line1%0Aline2");
    // The percent sign is escaped too, as %25; otherwise a memo that looks like an escape would be
    // decoded into something else.
    QTest::newRow("query characters")
        << QStringLiteral("q=1?x/y%") << QStringLiteral("q%3D1%3Fx%2Fy%25");
}

void TestHandlers::memoSearchEscapes()
{
    QFETCH(QString, entry);
    QFETCH(QString, query);

    Windows &w = *m_windows;
    // Down sends the search to the main view, which is then the one place to look.
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(true);
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::memoList), entry);
    select(control<pelmora::ui::ListView>(w.mainWindow, names::memoList), 0);

    control<QAction>(w.mainWindow, names::searchMemoWebItem)->trigger();
    QCOMPARE(w.main()->navigations(),
             QStringList{QStringLiteral("load https://web.test/search?q=") + query});
}

void TestHandlers::copyMemo_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("selectIt");
    QTest::addColumn<QString>("clipboard");
    // The entry is put into the list directly and not pasted, so it still has its line break, and
    // the copy must keep it.
    QTest::newRow("selected") << QStringLiteral("copy me\nnext line") << true
                              << QStringLiteral("copy me\nnext line");
    // A selected entry without text does replace the clipboard, with an empty text. With no
    // selection the clipboard keeps what it held: the two cases must not be treated alike.
    QTest::newRow("selected empty entry") << QString() << true << QString();
    QTest::newRow("no selection") << QStringLiteral("copy me") << false
                                  << QStringLiteral("held before");
}

void TestHandlers::copyMemo()
{
    QFETCH(QString, entry);
    QFETCH(bool, selectIt);
    QFETCH(QString, clipboard);

    Windows &w = *m_windows;
    ListView *memos = control<pelmora::ui::ListView>(w.mainWindow, names::memoList);
    addEntry(memos, entry);
    if (selectIt)
        select(memos, 0);
    // A known content to start from, so "not touched" can be told from "emptied".
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));

    control<QAction>(w.mainWindow, names::copyMemoItem)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(texts(memos), QStringList{entry});
}

void TestHandlers::deleteMemo()
{
    Windows &w = *m_windows;
    ListView *memos = control<pelmora::ui::ListView>(w.mainWindow, names::memoList);
    for (const char *text : {"one", "two", "three"})
        addEntry(memos, QString::fromLatin1(text));

    // Nothing is selected yet, and the item must not fall back to the first or the last row.
    control<QAction>(w.mainWindow, names::deleteMemoItem)->trigger();
    QCOMPARE(texts(memos), (QStringList{"one", "two", "three"}));

    select(memos, 1);
    control<QAction>(w.mainWindow, names::deleteMemoItem)->trigger();
    // Only the selected row goes; the entries around it keep their order.
    QCOMPARE(texts(memos), (QStringList{"one", "three"}));
    QVERIFY(w.nothingNavigated());
}

void TestHandlers::noKeyOrDoubleClickActsOnMemo_data()
{
    QTest::addColumn<int>("key"); // 0: a double click on the entry
    QTest::addColumn<int>("modifiers");
    // Delete and the copy keys act as the menu items do (tst_browsing listsAtHand),
    // and so does Enter, the web search (tst_keys).
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("double click") << 0 << int(Qt::NoModifier);
}

void TestHandlers::noKeyOrDoubleClickActsOnMemo()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    Windows &w = *m_windows;
    // Lets a search that should not happen go to the main view; the check at the end looks at both
    // views.
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(true);
    ListView *memos = control<pelmora::ui::ListView>(w.mainWindow, names::memoList);
    addEntry(memos, QStringLiteral("keep me"));
    addEntry(memos, QStringLiteral("second"));
    select(memos, 0);
    memos->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));

    // Key 0 stands for the double click, which goes to the viewport, since row positions are given
    // in its coordinates.
    if (key)
        QTest::keyClick(memos, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        QTest::mouseDClick(memos->viewport(), Qt::LeftButton, {}, centreOf(memos, 0));

    QCOMPARE(texts(memos), (QStringList{"keep me", "second"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("held before"));
    QVERIFY(w.nothingNavigated());
}

// ---- selected-text search -----------------------------------------------------------------

void TestHandlers::leftReleaseSearchesSelection_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("pageCopies");
    QTest::addColumn<bool>("linkHontai");
    QTest::addColumn<QString>("address"); // empty: no search
    const QString found = QStringLiteral("https://web.test/search?q=selected%20words");
    // With nothing selected the user may still press OK. The search then goes out with an empty
    // query and is not dropped.
    const QString bare = QStringLiteral("https://web.test/search?q=");
    QTest::newRow("OK/selection/link up") << true << true << false << found;
    QTest::newRow("OK/selection/link down") << true << true << true << found;
    QTest::newRow("OK/nothing selected/link up") << true << false << false << bare;
    QTest::newRow("OK/nothing selected/link down") << true << false << true << bare;
    // A selection is present in both Cancel rows, so only the answer can be what stops the search.
    QTest::newRow("Cancel/link up") << false << true << false << QString();
    QTest::newRow("Cancel/link down") << false << true << true << QString();
}

void TestHandlers::leftReleaseSearchesSelection()
{
    QFETCH(bool, ok);
    QFETCH(bool, pageCopies);
    QFETCH(bool, linkHontai);
    QFETCH(QString, address);

    Windows &w = *m_windows;
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(linkHontai);
    // Set opposite to the other toggle, so a search that went by the favourites toggle would land
    // in the wrong view.
    control<QToolButton>(w.mainWindow, names::favouritesInMainButton)->setChecked(!linkHontai);
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    // The text the fake has to give when it is asked to copy. Without it the page has nothing
    // selected.
    if (pageCopies)
        w.main()->selection = QStringLiteral("selected words");

    QStringList callsWhileOpen;
    QString clipboardWhileOpen;
    // The function runs when a box is asked for, which is the only time to see the state in
    // between: the copy has been made, the search not yet. It fills the two locals above it, which
    // therefore have to be declared first.
    AnsweredBoxes boxes([&](const AnsweredBoxes::Seen &) {
        callsWhileOpen = w.main()->calls;
        clipboardWhileOpen = clipboardNow();
    });
    // Answers go by the name of the box, so this one does not apply to a different box.
    boxes.answer(QStringLiteral("SearchConfirmation"), ok ? QMessageBox::Ok : QMessageBox::Cancel);

    QTest::mouseClick(control<QPushButton>(w.mainWindow, names::searchButton), Qt::LeftButton);

    QCOMPARE(boxes.seen.size(), 1);
    const pelmora::web::BoxRequest &box = boxes.seen.first().request;
    QCOMPARE(box.name, QStringLiteral("SearchConfirmation"));
    QCOMPARE(box.text, QStringLiteral("選択文字列をGoogle検索します"));
    QCOMPARE(box.title, QStringLiteral("情報"));
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.defaultButton, QMessageBox::Ok);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    // The cast only brings both sides to one pointer type, as QCOMPARE needs.
    QCOMPARE(box.parent, static_cast<QWidget *>(&w.mainWindow));
    // the clipboard was emptied to an empty text before the copy, and holds
    // the selection when the box appears
    QCOMPARE(callsWhileOpen, QStringList{copySelection});
    QCOMPARE(w.main()->clipboardAtCopy, QStringList{QString()});
    // With nothing selected the clipboard stays empty at this point. The old "held before" must
    // not be there, or the search would be for a text the user never marked.
    QCOMPARE(clipboardWhileOpen, pageCopies ? QStringLiteral("selected words") : QString());

    // An empty address marks the Cancel rows. They end here, before the checks on where the search
    // went.
    if (address.isEmpty()) {
        QVERIFY(w.nothingNavigated());
        QVERIFY(w.sub()->calls.isEmpty());
        return;
    }
    FakeWebView *target = linkHontai ? w.main() : w.sub();
    FakeWebView *other = linkHontai ? w.sub() : w.main();
    QCOMPARE(target->navigations(), QStringList{QStringLiteral("load ") + address});
    QVERIFY(other->navigations().isEmpty());
    QCOMPARE(w.subWindow.isVisible(), !linkHontai);
    // the clipboard keeps what the copy left there
    QCOMPARE(QGuiApplication::clipboard()->text(),
             pageCopies ? QStringLiteral("selected words") : QString());
}

void TestHandlers::otherInputsOnSearchButton_data()
{
    QTest::addColumn<int>("button"); // 0: a key with the focus on the button
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("mainCalls");
    // The right button leads straight to the search page, with no confirmation and without a copy
    // of the selection, so the load is the only call.
    QTest::newRow("right release: home page")
        << int(Qt::RightButton) << 0 << QStringList{QStringLiteral("load https://web.test")};
    QTest::newRow("middle release") << int(Qt::MiddleButton) << 0 << QStringList();
    // The three keys that commonly press a focused button must do nothing here; only the mouse
    // starts a search.
    QTest::newRow("space") << 0 << int(Qt::Key_Space) << QStringList();
    QTest::newRow("return") << 0 << int(Qt::Key_Return) << QStringList();
    QTest::newRow("enter") << 0 << int(Qt::Key_Enter) << QStringList();
}

void TestHandlers::otherInputsOnSearchButton()
{
    QFETCH(int, button);
    QFETCH(int, key);
    QFETCH(QStringList, mainCalls);

    Windows &w = *m_windows;
    // the home page goes to the main view also with the toggle up
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    // Set up though none is expected: a box that does come up is recorded and can be named in the
    // failure.
    AnsweredBoxes boxes;

    if (button) {
        QTest::mouseClick(control<QPushButton>(w.mainWindow, names::searchButton),
                          Qt::MouseButton(button));
    } else {
        control<QPushButton>(w.mainWindow, names::searchButton)->setFocus();
        QTest::keyClick(control<QPushButton>(w.mainWindow, names::searchButton), Qt::Key(key));
    }

    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(w.main()->calls, mainCalls);
    QVERIFY(w.sub()->calls.isEmpty());
    QVERIFY(!w.subWindow.isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("held before"));
    // A button left drawn as pressed would show that a press was handled without its release.
    QVERIFY(!control<QPushButton>(w.mainWindow, names::searchButton)->isDown());
}

// ---- extras -------------------------------------------------------------------------------

void TestHandlers::timePageAlwaysInMainView_data()
{
    QTest::addColumn<bool>("okiniBetu");
    QTest::addColumn<bool>("linkHontai");
    QTest::newRow("both up") << false << false;
    QTest::newRow("okini down") << true << false;
    QTest::newRow("link down") << false << true;
    QTest::newRow("both down") << true << true;
}

void TestHandlers::timePageAlwaysInMainView()
{
    QFETCH(bool, okiniBetu);
    QFETCH(bool, linkHontai);

    Windows &w = *m_windows;
    control<QToolButton>(w.mainWindow, names::favouritesInMainButton)->setChecked(okiniBetu);
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(linkHontai);

    // One call to the main view in all four settings: neither toggle has a say in where this page
    // opens.
    control<QAction>(w.mainWindow, names::timePageItem)->trigger();
    QCOMPARE(w.main()->calls, QStringList{QStringLiteral("load https://time.test/JST/JST5.html")});
    QVERIFY(w.sub()->calls.isEmpty());
    QVERIFY(!w.subWindow.isVisible());
}

void TestHandlers::versionBoxIsModal()
{
    Windows &w = *m_windows;
    control<QComboBox>(w.mainWindow, names::addressBox)
        ->setEditText(QStringLiteral("https://go.test/"));
    // a click as the window system delivers it, so a modal box can block it
    QWindow *window = w.mainWindow.windowHandle();
    QVERIFY(window);
    QPushButton *go = control<QPushButton>(w.mainWindow, names::goButton);
    // The click goes to the window and not to the button, so the centre of the button is worked
    // out in the window's coordinates.
    const QPoint onGo = go->mapTo(&w.mainWindow, go->rect().center());

    // Turns null if the box is deleted, so it can be looked at after the action returns.
    QPointer<AboutBox> shown;
    bool mainBlocked = false;
    // Runs while the box is open and the triggering call has not returned. Everything that
    // concerns the blocked main window has to be tried in here.
    ModalAnswerer answer([&](QWidget *modal) {
        shown = qobject_cast<AboutBox *>(modal);
        QTest::mouseClick(window, Qt::LeftButton, {}, onGo);
        mainBlocked = w.main()->navigations().isEmpty();
        // If the button is not found the box is closed another way. It has to end in any case, or
        // the action would never return and the test would hang.
        if (auto *okButton = modal->findChild<QPushButton *>(QLatin1String(names::aboutOkButton)))
            okButton->click();
        else
            modal->close();
    });
    control<QAction>(w.mainWindow, names::aboutItem)->trigger();

    QCOMPARE(answer.answered(), 1);
    // The box still exists when the action returns, hidden and not yet deleted; the two checks
    // after this one read from it.
    QVERIFY(shown);
    QVERIFY(!shown->isVisible());
    QCOMPARE(shown->parentWidget(), &w.mainWindow);
    QVERIFY(mainBlocked);

    // once it is closed the main window takes input again
    QTest::mouseClick(window, Qt::LeftButton, {}, onGo);
    // Exactly one load: the click made while the box was open was dropped, not kept and delivered
    // later.
    QCOMPARE(w.main()->navigations(), QStringList{QStringLiteral("load https://go.test/")});
}

void TestHandlers::versionBoxIsFreshEachTime()
{
    Windows &w = *m_windows;
    // the first box may already be gone while the second is open, so the
    // objects are told apart by their address while both existed
    QList<const void *> seen;
    // Each pointer turns null when its box is deleted, which is how the end of the test tells that
    // both were freed.
    QList<QPointer<AboutBox>> boxes;
    for (int i = 0; i < 2; ++i) {
        // Built anew on each pass, so answered() counts only the box of that pass.
        ModalAnswerer answer([&](QWidget *modal) {
            seen << modal;
            boxes << qobject_cast<AboutBox *>(modal);
            modal->close(); // the close box: the same as OK
        });
        control<QAction>(w.mainWindow, names::aboutItem)->trigger();
        QCOMPARE(answer.answered(), 1);
        // Still alive right after closing: deletion is put off until the event loop gets to it.
        QVERIFY(boxes.last());
        QVERIFY(!boxes.last()->isVisible());
        if (i == 0)
            QVERIFY(boxes[0]); // not freed while its handler ran
    }
    QCOMPARE(seen.size(), 2);
    QVERIFY(seen[0] != seen[1]);
    QVERIFY(!QApplication::activeModalWidget());

    // Carries out the deletions that are waiting. The test runs outside an event loop at this
    // point, so without this call both boxes would still be there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(boxes[0].isNull());
    QVERIFY(boxes[1].isNull());
}

// ---- favourites file ------------------------------------------------------------------------

void TestHandlers::importIntoActiveList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("status");

    // The list holds have.test already. Of the file's six entries one.test and two.test go in, the
    // first with its folder's name added to the title. The second one.test counts as known beside
    // have.test, which makes 2; the script and the FTP address make one each.
    QTest::newRow("known, repeated and script entries skipped")
        << bookmarks("<DT><A HREF=\"https://have.test/\">Have again</A>\n"
                     "<DT><H3>フォルダ</H3><DL><p>\n"
                     "<DT><A HREF=\"https://one.test/\">一つ目</A>\n"
                     "<DT><A HREF=\"javascript:alert(1)\">Script</A>\n"
                     "<DT><A HREF=\"ftp://files.test/\">Files</A>\n"
                     "</DL><p>\n"
                     "<DT><A HREF=\"https://two.test/\">Two</A>\n"
                     "<DT><A HREF=\"https://one.test/\">One again</A>\n")
        << QStringList{"Have", "一つ目 ‹フォルダ›", "Two"}
        << QStringLiteral("お気に入り A に 2 件を読み込みました（飛ばしたもの: 登録済み 2 件、"
                          "ブックマークレット 1 件、FTP のアドレス 1 件）");
    QTest::newRow("nothing skipped")
        << bookmarks("<DT><A HREF=\"https://one.test/\">One</A>\n") << QStringList{"Have", "One"}
        << QStringLiteral("お気に入り A に 1 件を読み込みました");
    // With nothing to add the message still comes, with 0 and the reason, so the user sees that
    // the file was read.
    QTest::newRow("nothing new")
        << bookmarks("<DT><A HREF=\"https://have.test/\">Have</A>\n") << QStringList{"Have"}
        << QStringLiteral("お気に入り A に 0 件を読み込みました（飛ばしたもの: 登録済み 1 件）");
}

// Another browser's file goes into the list on the shown tab, in file order,
// and is saved soon after. It is read on a thread of its own: the window
// goes on meanwhile.
void TestHandlers::importIntoActiveList()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, titles);
    QFETCH(QString, status);
    Windows &w = *m_windows;
    ListView *a = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]);
    addEntry(a, QStringLiteral("Have"), QStringLiteral("https://have.test/"));
    control<QTabWidget>(w.mainWindow, names::listTabs)->setCurrentIndex(0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Names a file in a folder of the test's own, which is removed at the end.
    FileChoices choices{dir.filePath("bookmarks.html"), {}};
    QVERIFY(writeFile(choices.path, file));
    choices.answer(w.mainWindow);
    // Made after "Have" was added, so it sees the import's insertions only.
    QSignalSpy inserted(a->model(), &QAbstractItemModel::rowsInserted);
    AnsweredBoxes boxes;
    QStatusBar *statusBar = control<QStatusBar>(w.mainWindow, names::statusBar);

    control<QAction>(w.mainWindow, names::importItem)->trigger();

    // The open dialog starts in the home folder and offers no file name; the caption is the one
    // the boxes on failure carry too.
    QCOMPARE(choices.asked,
             QStringList{"Open|お気に入りの読み込み|" + QDir::homePath() + '|' + htmlFilters});
    // Under way, not yet in the list.
    QCOMPARE(statusBar->currentMessage(),
             QDir::toNativeSeparators(choices.path) + QStringLiteral(" を読み込んでいます…"));
    // The result can only come in through the event loop, which has not run since the trigger. The
    // count is therefore certain to be the old one here, and the wait comes after it.
    QCOMPARE(countOf(a), 1);
    QTRY_COMPARE(statusBar->currentMessage(), status);
    QCOMPARE(::titles(a), titles);
    // With "nothing new" the list ends at one title, the old one, and no insertion at all is
    // expected.
    QCOMPARE(inserted.size(), titles.size() > 1 ? 1 : 0); // one insertion, however many
    // Row 0 is the entry from before. The file says nothing of flags, and what it brings in has
    // them set.
    for (int row = 1; row < countOf(a); ++row)
        QVERIFY(checkedAt(a, row));
    QVERIFY(boxes.seen.isEmpty());
    for (ListView *other : {control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1]),
                            control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[2]),
                            control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[3]),
                            control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[4])})
        QCOMPARE(countOf(other), 0);
    QVERIFY(w.nothingNavigated());

    // saved soon, as any other change
    const pelmora::store::FavouriteFiles stored =
        pelmora::store::DataFolder(w.folder.path()).favouriteFiles(0);
    // Waited for, up to five seconds, since the save follows the change after a while. The files
    // must then read back as exactly the rows of the list.
    QTRY_COMPARE_WITH_TIMEOUT(pelmora::store::loadFavourites(stored), rowsOf(a), 5000);
}

void TestHandlers::importRefused_data()
{
    // A null array means no file is written, while QByteArray("") is empty but not null and gives
    // a file of 0 bytes. The two cases end in different reasons.
    QTest::addColumn<QByteArray>("file"); // none: no file there
    QTest::addColumn<QString>("reason");  // empty: any, as long as there is one

    QTest::newRow("a plain page")
        << QByteArray("<!DOCTYPE html><html><body><dl><dt><a href=\"https://x.test/\">x</a></dl>")
        << pelmora::ui::texts::noBookmarkDeclaration;
    QTest::newRow("empty file") << QByteArray("") << pelmora::ui::texts::noBookmarkDeclaration;
    QTest::newRow("bytes that do not decode")
        << bookmarks("<DT><A HREF=\"https://y.test/\">y</A>\n"
                     "<DT><A HREF=\"https://x.test/\">\xFF\xFE</A>\n")
        << QStringLiteral("5 行目に、ファイルの文字コードでは読み取れないバイトがあります。");
    QTest::newRow("no charset, neither UTF-8 nor Shift_JIS")
        << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                      "<DT><A HREF=\"https://x.test/\">\x82\xa8\x82\x20</A>\n</DL><p>\n")
        << QStringLiteral("文字コードの宣言がなく、3 行目に UTF-8 としても Shift_JIS "
                          "としても読み取れないバイトがあります。");
    // The reason depends on the system, so the test asks only that there is one.
    QTest::newRow("no such file") << QByteArray() << QString();
}

// Nothing of a file that can't be read as bookmarks goes in, and a box says why.
void TestHandlers::importRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    Windows &w = *m_windows;
    ListView *c = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[2]);
    addEntry(c, QStringLiteral("Have"), QStringLiteral("https://have.test/"));
    control<QTabWidget>(w.mainWindow, names::listTabs)->setCurrentIndex(2);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileChoices choices{dir.filePath("page.html"), {}};
    // isNull, not isEmpty: the empty file does have to be written.
    if (!file.isNull())
        QVERIFY(writeFile(choices.path, file));
    choices.answer(w.mainWindow);
    AnsweredBoxes boxes;

    control<QAction>(w.mainWindow, names::importItem)->trigger();

    QTRY_COMPARE(boxes.seen.size(), 1);
    const AnsweredBoxes::Seen &box = boxes.seen.first();
    QCOMPARE(box.caption, QStringLiteral("お気に入りの読み込み"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    const QStringList lines = box.text.split('\n');
    // The first line names the file and says that nothing was taken in, the second gives the
    // reason.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QDir::toNativeSeparators(choices.path) +
                           QStringLiteral(" はお気に入りの HTML ファイルとして読めませんでした。"
                                          "何も読み込んでいません。"));
    if (reason.isEmpty())
        QVERIFY(!lines[1].isEmpty());
    else
        QCOMPARE(lines[1], reason);
    QCOMPARE(::titles(c), QStringList{"Have"});
    // The "reading" message of the start must be gone again once the box has told the outcome.
    QVERIFY(control<QStatusBar>(w.mainWindow, names::statusBar)->currentMessage().isEmpty());
}

void TestHandlers::importNotRegular_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Opening a FIFO for reading normally blocks until someone writes to it. No one does here, so
    // an attempt to open it in the plain way would never come back.
    QTest::newRow("a FIFO") << "fifo"
                            << QStringLiteral("通常のファイルではありません（名前付きパイプ）。");
    // This one opens at once but has no end, so reading it whole would go on until memory ran out.
    QTest::newRow("/dev/zero") << "device"
                               << QStringLiteral("通常のファイルではありません（デバイス）。");
    QTest::newRow("a sparse file of 1 GB")
        << "sparse"
        << QStringLiteral(
               "64 MB を超えるファイルは、お気に入りの HTML ファイルとして読み込みません。");
}

// What is not a regular file, and what is larger than any bookmarks file,
// is refused unread: the window never waits on it, and says why.
void TestHandlers::importNotRegular()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Windows &w = *m_windows;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileChoices choices{dir.filePath("bookmarks.html"), {}};
    if (kind == "fifo") {
        // Readable and writable by the owner, so access rights cannot be the reason for the
        // refusal.
        QVERIFY(::mkfifo(QFile::encodeName(choices.path).constData(), 0600) == 0);
    } else if (kind == "device") {
        choices.path = QStringLiteral("/dev/zero");
    } else {
        QFile sparse(choices.path);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // Starts as a proper bookmarks file, so that its size is the only thing to refuse it for.
        QVERIFY(sparse.write(bookmarks("<DT><A HREF=\"https://big.test/\">big</A>\n")) > 0);
        // 1 shifted by 30 is 1,073,741,824 bytes, far above the 64 MB of the message. The file is
        // only extended, so the test does not have to write that much.
        QVERIFY(sparse.resize(qint64(1) << 30));
    }
    choices.answer(w.mainWindow);
    AnsweredBoxes boxes;

    control<QAction>(w.mainWindow, names::importItem)->trigger();

    QTRY_COMPARE(boxes.seen.size(), 1);
    // value(1) gives an empty string when there is no second line, so a shorter message fails the
    // comparison and does not end the program.
    QCOMPARE(boxes.seen.first().text.split('\n').value(1), reason);
    QCOMPARE(countOf(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0])), 0);
    // The path must still be there and still not be a regular file, so it was neither removed nor
    // written over.
    if (kind == "fifo") // left as it was
        QVERIFY(QFileInfo(choices.path).exists() && !QFileInfo(choices.path).isFile());
}

void TestHandlers::importIntoLockedList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("listB"); // the titles of list B after

    // Such a file goes to the shown list, which is the locked one, so none of it can be taken.
    QTest::newRow("another browser's file, for the locked list shown")
        << bookmarks("<DT><A HREF=\"https://one.test/\">One</A>\n")
        << pelmora::ui::texts::lockedList(pelmora::store::ListId::A, pelmora::ui::texts::undecoded)
        << QStringList{};
    // Here the file names its lists itself. "Two" for list B could be added, but A is locked, so B
    // stays empty as well: a file is taken whole or not at all.
    QTest::newRow("the program's own, for the locked list among others")
        << pelmora::store::encodeBookmarks(
               {{{"One", "https://one.test/", true}}, {{"Two", "https://two.test/", true}}})
        << pelmora::ui::texts::lockedList(pelmora::store::ListId::A, pelmora::ui::texts::undecoded)
        << QStringList{};
    // Nothing in the file concerns list A, so its lock does not stand in the way, though A is the
    // list on view.
    QTest::newRow("the program's own, for other lists only")
        << pelmora::store::encodeBookmarks({{}, {{"Two", "https://two.test/", true}}})
        << QStringLiteral("お気に入り B に 1 件を読み込みました") << QStringList{"Two"};
}

// A file that would change a locked list is not taken at all; one that
// leaves it alone is, whichever list is shown.
void TestHandlers::importIntoLockedList()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, status);
    QFETCH(QStringList, listB);
    // The windows from init have read their folder already, while a lock needs the damaged file to
    // be there at the start. cleanup finds the pointer null later, which is fine.
    m_windows.reset(); // this one starts from files of its own
    Windows w;
    // list A's title file has a byte that does not decode: shown, but locked
    QVERIFY(writeFile(w.folder.filePath("okiniiri1/okini1.txt"), "Stored\r\n\x81\r\n"));
    {
        // Lives only for the start, so its one box does not count among those of the import.
        AnsweredBoxes startBox;
        QVERIFY(w.showMain());
        QTRY_COMPARE(startBox.seen.size(), 1);
    }
    ListView *a = control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]);
    // A precondition: if the file had been read without trouble, the refusals below would have no
    // cause.
    QVERIFY(w.mainWindow.isLocked(a));
    const QStringList before = ::titles(a);
    // List A is shown in all three cases, also in the one that changes only list B.
    control<QTabWidget>(w.mainWindow, names::listTabs)->setCurrentIndex(0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileChoices choices{dir.filePath("bookmarks.html"), {}};
    QVERIFY(writeFile(choices.path, file));
    choices.answer(w.mainWindow);
    AnsweredBoxes boxes;

    control<QAction>(w.mainWindow, names::importItem)->trigger();

    QTRY_COMPARE(control<QStatusBar>(w.mainWindow, names::statusBar)->currentMessage(), status);
    QCOMPARE(::titles(a), before);
    QCOMPARE(::titles(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[1])),
             listB);
    // The refusal is told in the status bar alone, without a box to answer.
    QVERIFY(boxes.seen.isEmpty());
}

void TestHandlers::exportImportRoundTrip_data()
{
    using Lists = QList<QList<pelmora::store::Favourite>>;
    QTest::addColumn<Lists>("copy"); // what the copy's lists hold before

    // Five lists without an entry: nothing is known, so every exported entry goes in.
    QTest::newRow("into an empty copy") << Lists(5);
    // Chosen so that each list meets a different case. tenki.test is known in list A but not in C,
    // which gets it although A has it. List D knows the one entry it is offered, and list E holds
    // an entry with both texts empty.
    QTest::newRow("into a filled copy") << Lists{
        {{"Own A", "https://own.test/a", true}, {"天気 (copy)", "https://tenki.test/", false}},
        {},
        {{"Own C", "https://own.test/c", true}},
        {{"😀 한국어", "https://emoji.test/", true}},
        {{"", "", false}}};
}

// Five filled lists are exported through the menu and read back, through the
// menu, by the program over another folder. Every list file there then holds
// byte for byte what a program that never exported would hold: the lists as
// they went out (repeats, cleared flags, empty texts and all), appended to
// what the copy held, less the addresses each of its lists held already.
void TestHandlers::exportImportRoundTrip()
{
    using pelmora::store::Favourite;
    QFETCH(QList<QList<Favourite>>, copy);
    // Each entry has something that could be lost on the way: characters that HTML must escape, a
    // text that looks like an escape already, blanks at the ends, a path that is not ASCII, empty
    // texts, and one address twice with different flags.
    const QList<QList<Favourite>> lists{
        {{"「天気 / 予報」", "https://tenki.test/", true},
         {"a & b <c> \"d\"", "https://q.test/?a=1&b=2", false},
         {"", "", true},
         {"Twice", "https://twice.test/", true},
         {"Twice", "https://twice.test/", false}},
        {{"日本語の題名 ～①", "https://nihongo.test/パス", true},
         {" spaced ", "https://spaced.test/", true},
         {"&amp; as typed", "file:///tmp/a%20b.html", false}},
        {{"In A and C", "https://tenki.test/", true}},
        {{"😀 한국어", "https://emoji.test/", true}},
        {{"Five", "https://five.test/", false}, {"Google", "https://www.google.co.jp/", true}},
    };
    Windows &w = *m_windows;
    for (int i = 0; i < 5; ++i)
        addEntries(w.mainWindow.favouriteLists()[i], lists[i]);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileChoices choices{dir.filePath("exported"), {}}; // no suffix typed
    choices.answer(w.mainWindow);
    AnsweredBoxes boxes;
    control<QAction>(w.mainWindow, names::exportItem)->trigger();
    // The name was given without a suffix, and the program is expected to add .html.
    const QString exported = dir.filePath("exported.html");
    QCOMPARE(choices.asked,
             QStringList{"Save|お気に入りの書き出し|" + QDir::home().filePath("bookmarks.html") +
                         '|' + htmlFilters});
    QCOMPARE(control<QStatusBar>(w.mainWindow, names::statusBar)->currentMessage(),
             "お気に入りを " + QDir::toNativeSeparators(exported) + " に書き出しました");

    // What a program that never exported would hold, saved as it saves.
    QList<QList<Favourite>> expected = copy;
    QList<std::pair<pelmora::store::ListId, qsizetype>> added;
    int known = 0;
    for (int i = 0; i < 5; ++i) {
        // Filled from the copy alone and not added to in the loop, so both entries for twice.test
        // go in. Repeats inside the program's own file are kept, unlike those in another
        // browser's.
        QSet<QString> held;
        for (const Favourite &entry : copy[i])
            held.insert(entry.url);
        // For the filled copy this finds two known entries, tenki.test in A and emoji.test in D.
        // Four go to A, three to B, one to C, none to D and two to E.
        for (const Favourite &entry : lists[i]) {
            if (held.contains(entry.url))
                ++known;
            else
                expected[i].append(entry);
        }
        // A list that gained nothing is left out, as the message is built from this: with the
        // filled copy D is missing from it.
        if (expected[i].size() > copy[i].size())
            added.append({pelmora::store::favouriteList(i), expected[i].size() - copy[i].size()});
    }
    // The yardstick: the expected lists saved straight to a folder that no window ever opens.
    QTemporaryDir never;
    QVERIFY(never.isValid());
    const pelmora::store::DataFolder neverFolder(never.path());
    neverFolder.ensureFolders();
    for (int i = 0; i < 5; ++i)
        pelmora::store::saveFavourites(neverFolder.favouriteFiles(i), expected[i]);

    Windows other;
    // The copy's files are written before its window is shown, so it starts with them as its own
    // data.
    const pelmora::store::DataFolder otherFolder(other.folder.path());
    otherFolder.ensureFolders();
    for (int i = 0; i < 5; ++i)
        pelmora::store::saveFavourites(otherFolder.favouriteFiles(i), copy[i]);
    QVERIFY(other.showMain());
    // The lists in the program's own file go back where they came from, so the shown tab, C, must
    // not draw them to itself.
    control<QTabWidget>(other.mainWindow, names::listTabs)->setCurrentIndex(2);
    FileChoices importChoice{exported, {}};
    importChoice.answer(other.mainWindow);
    control<QAction>(other.mainWindow, names::importItem)->trigger();
    pelmora::store::BookmarkSkips skipped;
    // Repeated addresses are the one kind of skip expected; the other kinds stay as the object
    // starts.
    skipped[pelmora::store::BookmarkSkip::Known] = known;
    QTRY_COMPARE(control<QStatusBar>(other.mainWindow, names::statusBar)->currentMessage(),
                 pelmora::ui::texts::imported(added, skipped));
    // The files are compared only after the window has closed, so what is read is the state the
    // program leaves behind.
    QVERIFY(other.mainWindow.close());
    QVERIFY(boxes.seen.isEmpty());

    for (int i = 0; i < 5; ++i) {
        const pelmora::store::FavouriteFiles got = otherFolder.favouriteFiles(i);
        const pelmora::store::FavouriteFiles want = neverFolder.favouriteFiles(i);
        // A list is kept in three files, for flags, titles and addresses, and each is compared
        // with its counterpart.
        for (const auto &[gotPath, wantPath] :
             {std::pair{got.flagPath, want.flagPath}, std::pair{got.titlePath, want.titlePath},
              std::pair{got.urlPath, want.urlPath}}) {
            QFile gotFile(gotPath);
            QFile wantFile(wantPath);
            QVERIFY(gotFile.open(QIODevice::ReadOnly) && wantFile.open(QIODevice::ReadOnly));
            // Bytes and not parsed entries, so a difference in line ends or encoding counts too.
            // The path is printed, as the loops would otherwise not tell which file differs.
            QVERIFY2(gotFile.readAll() == wantFile.readAll(), qPrintable(gotPath));
        }
    }
}

void TestHandlers::exportFails()
{
    Windows &w = *m_windows;
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]),
             QStringLiteral("One"), QStringLiteral("https://one.test/"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder "missing" does not exist, so no file can be made there.
    FileChoices choices{dir.filePath("missing/bookmarks.html"), {}};
    choices.answer(w.mainWindow);
    AnsweredBoxes boxes;

    control<QAction>(w.mainWindow, names::exportItem)->trigger();

    // Looked at without waiting: the export has ended, one way or the other, by the time the
    // action returns.
    QCOMPARE(boxes.seen.size(), 1);
    const AnsweredBoxes::Seen &box = boxes.seen.first();
    QCOMPARE(box.caption, QStringLiteral("お気に入りの書き出し"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    const QStringList lines = box.text.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], "お気に入りを " + QDir::toNativeSeparators(choices.path) +
                           " に書き出せませんでした。");
    // The wording of the reason is left open; it only has to name the file.
    QVERIFY2(lines[1].contains(QDir::toNativeSeparators(choices.path)), qPrintable(lines[1]));
    QVERIFY(control<QStatusBar>(w.mainWindow, names::statusBar)->currentMessage().isEmpty());
    // The export must not make the folder in order to succeed.
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
}

void TestHandlers::cancelledChoiceDoesNothing()
{
    Windows &w = *m_windows;
    FileChoices choices; // no path: cancelled
    choices.answer(w.mainWindow);
    AnsweredBoxes boxes;

    // The two actions run one after the other on the same empty choice, and the checks below cover
    // both.
    control<QAction>(w.mainWindow, names::importItem)->trigger();
    control<QAction>(w.mainWindow, names::exportItem)->trigger();

    // Both dialogs were really asked for, so it is the empty path that stopped the actions and not
    // a menu item that did nothing.
    QCOMPARE(choices.asked.size(), 2);
    QCOMPARE(countOf(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0])), 0);
    QVERIFY(control<QStatusBar>(w.mainWindow, names::statusBar)->currentMessage().isEmpty());
    QVERIFY(boxes.seen.isEmpty());
}

QTEST_MAIN(TestHandlers)
#include "tst_handlers.moc"
