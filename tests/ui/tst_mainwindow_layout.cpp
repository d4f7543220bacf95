/*
 * Checks the main window from outside: where its controls stand, how they look when it opens, and
 * how they answer the mouse and the keyboard. A test makes a fresh window over an empty temporary
 * folder, brings it to the design size and finds controls by object name, mostly taking that name
 * from the tag of the current data row. The expected numbers are pixels in the window's client
 * area. The web views are fakes, so no browser engine takes part. Tests share the window pair and
 * its folder through members that are rebuilt around each data row, so the rows do not depend on
 * one another.
 */
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/pictures.h"
#include "ui/subwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRubberBand>
#include <QSizeGrip>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <memory>

using pelmora::ui::ImageList;
using pelmora::ui::ListView;
using pelmora::ui::MainWindow;
using pelmora::ui::SubWindow;

namespace {

// The columns add up to this width: 145 + 7 + 802 + 7 + 100 = 1061. The heights are 647 for the
// columns and 19 for the status bar, together 666.
constexpr QSize DesignSize(1061, 666);

// Factory given to both windows in place of one that makes a real browser. The caller passes the
// parent, which owns the view, so nobody here deletes it.
pelmora::web::WebView *makeFake(QWidget *parent)
{
    return new FakeWebView(parent);
}

// The names the window's controls carry; a control's parent is the nearest
// ancestor among them (containers of the toolkit in between do not count).
const QStringList ControlNames = {
    "Form1",         "StatusBar1",       "Panel1",       "ToolBar2",     "tbtnListTuika",
    "tbtnOkiniBetu", "tbtnLinkHontai",   "PageControl1", "TabSheet1",    "TabSheet2",
    "TabSheet3",     "TabSheet4",        "TabSheet5",    "ListView1",    "ListView2",
    "ListView3",     "ListView4",        "ListView5",    "Splitter1",    "Panel2",
    "ToolBar3",      "tbtnClipHarituke", "ToolButton1",  "Panel6",       "ListViewMojiretu",
    "Splitter2",     "Panel3",           "Panel4",       "Panel8",       "bbtnGoogle",
    "bbtnModoru",    "bbtnSusumu",       "bbtnYomu",     "Panel9",       "ComboBox1",
    "Panel10",       "bbtnLinkView",     "Panel5",       "EdgeBrowser1", "PopupMenu1",
    "PopupMenu2",    "PopupMenu3"};

// The controls that carry a hint. noOtherControlShowsAHint leaves these out and demands silence
// from the rest, so a new button with a hint has to be added here as well as to buttons_data.
const QStringList ButtonNames = {
    "tbtnListTuika", "tbtnOkiniBetu", "tbtnLinkHontai", "tbtnClipHarituke", "ToolButton1",
    "bbtnGoogle",    "bbtnModoru",    "bbtnSusumu",     "bbtnYomu",         "bbtnLinkView"};

// Follows the chain of focus proxies to the widget that really receives the keys. A QTabWidget,
// for example, hands its focus to its tab bar, so PageControl1 and the focused tab bar both end at
// the same widget. Null goes in and comes out as null.
QWidget *focusTarget(QWidget *w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

// Brings both sides of a comparison to one pixel format, because QImage treats images of different
// formats as unequal. Premultiplying also sets the colour of fully transparent pixels to zero, so
// colours nobody can see do not count.
QImage comparable(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Counts the widgets put into a list's item area: an in-place editor is one.
class EditorWatch : public QObject
{
public:
    explicit EditorWatch(QWidget *viewport) { viewport->installEventFilter(this); }
    // Goes up with an editor and never down, so one that opened and closed again between two
    // checks still shows.
    int opened = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // ChildAdded can arrive while the child is still under construction, when a cast to a
        // widget class would fail; isWidgetType() already answers correctly then.
        if (event->type() == QEvent::ChildAdded &&
            static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++opened;
        // The event is passed on, so watching does not change what the list does.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots: initTestCase once, then init, the test and cleanup for each data
// row. A slot ending in _data fills the table for the test of the same name, and the test reads
// the row with QFETCH. A slot must stay private and without arguments to be picked up as a test.
class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlTree_data();
    void controlTree();
    void favouriteListsFillTheirSheets_data();
    void favouriteListsFillTheirSheets();
    void resizingChangesOnlyTheCentre_data();
    void resizingChangesOnlyTheCentre();

    void lists_data();
    void lists();
    void titleColumnFollowsTheList();
    void inPlaceEditing_data();
    void inPlaceEditing();

    void startState();
    void buttons_data();
    void buttons();
    void noOtherControlShowsAHint();
    void menus_data();
    void menus();
    void listContextMenus_data();
    void listContextMenus();
    void toolButton1OpensItsMenuOnRightClickOnly();

    void splitterDrag_data();
    void splitterDrag();
    void splitterEscapeCancels_data();
    void splitterEscapeCancels();
    void columnWidthsAreNotStored();

    void statusBar();
    void tabOrder_data();
    void tabOrder();
    void font();

private:
    void createForms();
    bool showAtDesignSize();
    // Looks in the current window and gives null for an unknown name, so callers check the result
    // before using it.
    QWidget *widget(const QString &name) const { return widget(*m_form, name); }
    static QWidget *widget(MainWindow &form, const QString &name);
    // A widget's rectangle in client coordinates of the form, however deeply the widget is nested.
    // This is what lets the tables give one coordinate system for all controls.
    QRect inForm(QWidget *w) const { return QRect(w->mapTo(m_form.get(), QPoint()), w->size()); }
    QString focusedControl() const;
    void rightClick(QWidget *w, QPoint pos);
    // Drags a splitter handle so that its edge goes to `position` in the
    // splitter; without `release` the button stays down.
    void dragHandle(QWidget *handle, int position, bool release = true);
    // A hidden widget keeps its last size in Qt, so width() alone could report the old width of a
    // closed column. Here a column that is not visible counts as 0.
    static int visibleWidth(QWidget *w) { return w->isVisible() ? w->width() : 0; }

    // The order matters for destruction, which runs from the last member to the first: sub window,
    // main window, folder. It is the same order as in cleanup().
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<MainWindow> m_form;
    std::unique_ptr<SubWindow> m_subWindow;
};

// Test mode points the standard folders at separate test locations, so a run leaves the user's own
// settings alone. It has to be on before the first window is made.
void TestMainWindowLayout::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// A new folder for each data row means that no placement or list written by one row is found by
// the next.
void TestMainWindowLayout::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    createForms();
}

// Kept apart from init() because columnWidthsAreNotStored calls it a second time over the same
// folder to play a restart. Both old windows must be gone by then.
void TestMainWindowLayout::createForms()
{
    m_form = std::make_unique<MainWindow>(pelmora::store::DataFolder(m_folder->path()), makeFake);
    // As in the program: the sub window is owned by the main window.
    m_subWindow = std::make_unique<SubWindow>(makeFake, m_form.get());
    m_form->setSubWindow(m_subWindow.get());
}

// Runs after each data row, also when a check failed halfway, so it has to cope with a menu or
// hint left open and with windows already released.
void TestMainWindowLayout::cleanup()
{
    // A hint still on the screen would make the next row's check for a visible hint pass at once,
    // or its check for no hint fail.
    QToolTip::hideText();
    // Closing one popup can uncover another, so this goes on until none is active.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // The sub window goes first. It is a child of the main window as well as held by a unique_ptr,
    // and a dying child takes itself off its parent's list; the other way round it would be
    // deleted twice. The folder outlives both windows because the main window works on its path.
    m_subWindow.reset();
    m_form.reset();
    m_folder.reset();
}

// Returns a bool instead of using QVERIFY itself, because a failed QVERIFY would leave just this
// helper and the test would run on. Callers wrap the call in QVERIFY.
bool TestMainWindowLayout::showAtDesignSize()
{
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        return false;
    // The show sequence applies the stored placement; bring the client area
    // to the size the layout is given for.
    m_form->resize(DesignSize);
    // The window system may grant a resize late, so the size is waited for; geometry read earlier
    // could still belong to the stored placement.
    return QTest::qWaitFor([this] { return m_form->size() == DesignSize; });
}

// Finds a control by object name. The form itself is not among its own children, so "Form1" gives
// null here.
QWidget *TestMainWindowLayout::widget(MainWindow &form, const QString &name)
{
    // The sub window has controls of the same names: stay in this window.
    const QList<QWidget *> found = form.findChildren<QWidget *>(name);
    for (QWidget *w : found) {
        // A menu is a window of its own, so window() does not lead from it to the form; menus are
        // therefore let through by their type.
        if (w->window() == &form || qobject_cast<QMenu *>(w))
            return w;
    }
    return nullptr;
}

// Names the control that has the focus, comparing the ends of both proxy chains. The first match
// in ControlNames wins. Where none matches, the text gives class and object name, so that a failed
// comparison tells where the focus went.
QString TestMainWindowLayout::focusedControl() const
{
    QWidget *focused = focusTarget(QApplication::focusWidget());
    if (!focused)
        return QStringLiteral("(nothing)");
    for (const QString &name : ControlNames) {
        // Null for "Form1", and for a control that is not in this window; such names are passed
        // over.
        QWidget *w = widget(name);
        if (w && focusTarget(w) == focused)
            return name;
    }
    return QStringLiteral("%1 '%2'").arg(focused->metaObject()->className(), focused->objectName());
}

// `pos` is in the coordinates of `w`. The window handle exists once the form has been shown, so
// call showAtDesignSize() first.
void TestMainWindowLayout::rightClick(QWidget *w, QPoint pos)
{
    // Through the window, as the platform delivers it, so that the context
    // menu event is generated as for a real click.
    QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {}, w->mapTo(m_form.get(), pos));
}

void TestMainWindowLayout::dragHandle(QWidget *handle, int position, bool release)
{
    // Takes hold in the middle of the handle, which is 7 pixels wide (0 to 6).
    const QPoint grab(3, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    // Mouse positions are relative to the handle, so the target is the way to go plus the grab
    // offset. With the handle at 145 and an aim of 200 this is 200 - 145 + 3 = 58, which puts the
    // handle's left edge at 200.
    const QPoint to(position - handle->x() + grab.x(), grab.y());
    QTest::mouseMove(handle, to);
    // A caller that keeps the button down must send the release itself, with the same offset of 3
    // pixels.
    if (release)
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
}

// ---- layout ------------------------------------------------------------------------------

void TestMainWindowLayout::controlTree_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    // Place and size in the window at a client area of 1061 x 666; -1: not fixed.
    QTest::addColumn<QRect>("rect");
    // -1: not a panel; 0: no bevel; 1: raised bevel.
    QTest::addColumn<int>("bevel");

    // The row's tag is the object name under which controlTree looks the control up, so it has to
    // match exactly.
    const auto row = [](const char *name, const char *kind, const char *parent, QRect rect,
                        int bevel = -1) {
        QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(parent) << rect
                            << bevel;
    };
    // A width of -1 makes controlTree skip visibility and place altogether, as the menus are
    // closed and have no place in the window.
    const QRect any(-1, -1, -1, -1);
    row("StatusBar1", "QStatusBar", "Form1", QRect(0, 647, 1061, 19));
    row("Panel1", "QFrame", "Form1", QRect(0, 0, 145, 647), 0);
    row("ToolBar2", "QWidget", "Panel1", QRect(0, 0, 145, 20));
    // The tool buttons fix x and width and leave y and height open: three buttons of 23 pixels
    // stand at 0, 23 and 46.
    row("tbtnListTuika", "QToolButton", "ToolBar2", QRect(0, -1, 23, -1));
    row("tbtnOkiniBetu", "QToolButton", "ToolBar2", QRect(23, -1, 23, -1));
    row("tbtnLinkHontai", "QToolButton", "ToolBar2", QRect(46, -1, 23, -1));
    row("PageControl1", "QTabWidget", "Panel1", QRect(0, 20, 145, 627));
    // TabSheet1..5 and ListView1..5: favouriteListsFillTheirSheets.
    row("Splitter1", "QSplitterHandle", "Form1", QRect(145, 0, 7, 647));
    row("Panel3", "QFrame", "Form1", QRect(152, 0, 802, 647), 0);
    row("Panel4", "QFrame", "Panel3", QRect(152, 0, 802, 27), 1);
    // The raised bevel of Panel4 takes one pixel on each side, so its contents start at 153,1 and
    // are 27 - 2 = 25 high.
    row("Panel8", "QFrame", "Panel4", QRect(153, 1, 100, 25), 1);
    // The four buttons are 25 wide but stand 24 apart (153, 177, 201, 225), so neighbours share
    // one pixel column.
    row("bbtnGoogle", "QPushButton", "Panel8", QRect(153, 1, 25, 25));
    row("bbtnModoru", "QPushButton", "Panel8", QRect(177, 1, 25, 25));
    row("bbtnSusumu", "QPushButton", "Panel8", QRect(201, 1, 25, 25));
    row("bbtnYomu", "QPushButton", "Panel8", QRect(225, 1, 25, 25));
    // Takes what the two fixed frames leave of the address bar: 802 - 2 - 100 - 25 = 675. Panel10
    // follows at 253 + 675 = 928.
    row("Panel9", "QFrame", "Panel4", QRect(253, 1, 675, 25), 1);
    row("ComboBox1", "QComboBox", "Panel9", QRect(254, 2, 673, 21));
    row("Panel10", "QFrame", "Panel4", QRect(928, 1, 25, 25), 1);
    row("bbtnLinkView", "QPushButton", "Panel10", QRect(929, 2, 23, 23));
    row("Panel5", "QFrame", "Panel3", QRect(152, 27, 802, 620), 1);
    // Panel5 less its bevel: 802 - 2 = 800 wide and 620 - 2 = 618 high.
    row("EdgeBrowser1", "pelmora::web::WebView", "Panel5", QRect(153, 28, 800, 618));
    row("Splitter2", "QSplitterHandle", "Form1", QRect(954, 0, 7, 647));
    row("Panel2", "QFrame", "Form1", QRect(961, 0, 100, 647), 0);
    row("ToolBar3", "QWidget", "Panel2", QRect(961, 0, 100, 25));
    row("tbtnClipHarituke", "QToolButton", "ToolBar3", QRect(961, -1, 23, -1));
    row("ToolButton1", "QToolButton", "ToolBar3", QRect(984, -1, 23, -1));
    row("Panel6", "QFrame", "Panel2", QRect(961, 25, 100, 622), 1);
    row("ListViewMojiretu", "pelmora::ui::ListView", "Panel6", QRect(962, 26, 98, 620));
    row("PopupMenu1", "QMenu", "Form1", any);
    row("PopupMenu2", "QMenu", "Form1", any);
    row("PopupMenu3", "QMenu", "Form1", any);
}

// Checks one control against its table row: type, nearest named ancestor, place, then bevel. A
// value of -1 switches off the check it belongs to.
void TestMainWindowLayout::controlTree()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QFETCH(int, bevel);
    QVERIFY(showAtDesignSize());
    QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_form->size(), DesignSize);

    QWidget *w = widget(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // inherits() follows the whole class chain, so the fake view passes as a pelmora::web::WebView
    // and a subclass passes for its base.
    QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());

    QWidget *up = w->parentWidget();
    // Climbs over unnamed containers, such as the stacked widget a QTabWidget puts between itself
    // and its pages. If no known name turns up, `up` ends as null and the next check fails.
    while (up && !ControlNames.contains(up->objectName()))
        up = up->parentWidget();
    QVERIFY(up);
    QCOMPARE(up->objectName(), parent);

    if (rect.width() >= 0) {
        QVERIFY(w->isVisible());
        const QRect actual = inForm(w);
        // With all four values given, the rectangles are compared whole, so a failure prints both.
        // The single checks below serve the rows with open values: QRect(23, -1, 23, -1) tests x
        // and width and nothing else.
        if (rect.x() >= 0 && rect.y() >= 0 && rect.height() >= 0)
            QCOMPARE(actual, rect);
        if (rect.x() >= 0)
            QCOMPARE(actual.x(), rect.x());
        if (rect.y() >= 0)
            QCOMPARE(actual.y(), rect.y());
        QCOMPARE(actual.width(), rect.width());
        if (rect.height() >= 0)
            QCOMPARE(actual.height(), rect.height());
    }

    if (bevel >= 0) {
        auto *frame = qobject_cast<QFrame *>(w);
        QVERIFY(frame);
        // Without a bevel the frame must take no pixels; its shape is left open.
        if (bevel == 0) {
            QCOMPARE(frame->frameWidth(), 0);
        } else {
            QCOMPARE(frame->frameShape(), QFrame::Panel);
            QCOMPARE(frame->frameShadow(), QFrame::Raised);
            QCOMPARE(frame->frameWidth(), 1);
        }
    }
}

void TestMainWindowLayout::favouriteListsFillTheirSheets_data()
{
    QTest::addColumn<int>("tab");
    for (int i = 0; i < 5; ++i)
        QTest::addRow("ListView%d", i + 1) << i;
}

// Separate from controlTree because a list can be seen only while its tab is the current one, and
// controlTree demands visible controls without switching tabs.
void TestMainWindowLayout::favouriteListsFillTheirSheets()
{
    QFETCH(int, tab);
    QVERIFY(showAtDesignSize());
    control<QTabWidget>(*m_form, names::listTabs)->setCurrentIndex(tab);
    QWidget *sheet = widget(QStringLiteral("TabSheet%1").arg(tab + 1));
    QWidget *list = widget(QStringLiteral("ListView%1").arg(tab + 1));
    QVERIFY(sheet && list);
    QVERIFY(list->inherits("pelmora::ui::ListView"));
    // Here the sheet must be the direct parent, which is stricter than the nearest named ancestor
    // of controlTree.
    QCOMPARE(list->parentWidget(), sheet);
    QCOMPARE(control<QTabWidget>(*m_form, names::listTabs)->widget(tab), sheet);
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->geometry(), sheet->rect());
    // The sheet takes the page control's whole width below the tabs.
    const QRect page = inForm(sheet);
    // Ten pixels of play leave room for the frame a style draws around a page. The sheet has to be
    // wider than 135 and reach below 637.
    QVERIFY(page.width() > 145 - 10);
    QVERIFY(page.bottom() > 647 - 10);
    QVERIFY(page.top() > control<QTabWidget>(*m_form, names::listTabs)->tabBar()->geometry().top());
}

void TestMainWindowLayout::resizingChangesOnlyTheCentre_data()
{
    // The window passes through the sizes one after another and is checked at each, so an error
    // that appears only on the way back or after shrinking is caught too.
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::newRow("wider") << QList<QSize>{{1400, 900}};
    QTest::newRow("narrower") << QList<QSize>{{800, 500}};
    QTest::newRow("narrower, then wider") << QList<QSize>{{800, 500}, {1400, 900}};
    QTest::newRow("wider, then back") << QList<QSize>{{1400, 900}, DesignSize};
}

// The side columns keep 145 and 100 pixels and the bars keep their heights; the centre column
// absorbs the whole difference in width.
void TestMainWindowLayout::resizingChangesOnlyTheCentre()
{
    QFETCH(QList<QSize>, sizes);
    QVERIFY(showAtDesignSize());
    MainWindow &f = *m_form;
    for (const QSize &size : sizes) {
        f.resize(size);
        QTRY_COMPARE(f.size(), size);
        const int w = size.width();
        const int h = size.height();
        const int columns = h - 19;
        // 1400 x 900 gives a centre of 1400 - 259 = 1141 and columns of 900 - 19 = 881; 800 x 500
        // gives 541 and 481. The design size gives 802 and 647, the numbers of controlTree_data.
        const int centre = w - 145 - 7 - 7 - 100;
        QCOMPARE(inForm(control<QStatusBar>(f, names::statusBar)), QRect(0, columns, w, 19));
        QCOMPARE(inForm(control<QFrame>(f, names::favouritesColumn)), QRect(0, 0, 145, columns));
        QCOMPARE(inForm(control<QFrame>(f, names::centreColumn)), QRect(152, 0, centre, columns));
        QCOMPARE(inForm(control<QFrame>(f, names::memoColumn)), QRect(w - 100, 0, 100, columns));
        QCOMPARE(control<QTabWidget>(f, names::listTabs)->size(), QSize(145, columns - 20));
        QCOMPARE(control<QFrame>(f, names::memoListFrame)->size(), QSize(100, columns - 25));
        // The list lies inside a one-pixel bevel and below a tool bar of 25, hence 100 - 2 and
        // columns - 25 - 2.
        QCOMPARE(control<pelmora::ui::ListView>(f, names::memoList)->size(),
                 QSize(98, columns - 27));
        QCOMPARE(control<QFrame>(f, names::addressBar)->size(), QSize(centre, 27));
        QCOMPARE(control<QFrame>(f, names::addressButtons)->size(), QSize(100, 25));
        // Sticks to the right end of the address bar: 25 pixels of its own and 1 of bevel. For a
        // centre of 802 that is 152 + 802 - 26 = 928.
        QCOMPARE(inForm(control<QFrame>(f, names::elsewhereFrame)),
                 QRect(152 + centre - 26, 1, 25, 25));
        // The address box is the one part of the bar that stretches. Off the centre go 2 pixels of
        // bevel and the fixed frames of 100 and 25; the box loses 2 more to its own frame's bevel.
        QCOMPARE(control<QFrame>(f, names::addressBoxFrame)->size(), QSize(centre - 2 - 125, 25));
        QCOMPARE(control<QComboBox>(f, names::addressBox)->width(), centre - 2 - 125 - 2);
        QCOMPARE(control<pelmora::web::WebView>(f, names::mainView)->size(),
                 QSize(centre - 2, columns - 27 - 2));
    }
}

// ---- the lists ---------------------------------------------------------------------------

void TestMainWindowLayout::lists_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("widths");

    const QStringList favourites = {QStringLiteral("タイトル"), QStringLiteral("URL")};
    QTest::newRow("ListView1") << QColor(0xD0, 0xFF, 0xFF) << favourites << QList<int>{120, 50};
    QTest::newRow("ListView2") << QColor(0xDD, 0xFF, 0xDD) << favourites << QList<int>{120, 50};
    QTest::newRow("ListView3") << QColor(0xFF, 0xDD, 0xFF) << favourites << QList<int>{120, 50};
    QTest::newRow("ListView4") << QColor(0xFF, 0xFF, 0xD9) << favourites << QList<int>{120, 50};
    QTest::newRow("ListView5") << QColor(0xD9, 0xD9, 0xFF) << favourites << QList<int>{120, 50};
    QTest::newRow("ListViewMojiretu")
        << QColor(0xFF, 0xE6, 0xCC) << QStringList{QStringLiteral("文字列")} << QList<int>{90};
}

// Goes through one list from the empty state to three entries. The order counts: the background is
// sampled before any row could cover it, and the clicks need the rows.
void TestMainWindowLayout::lists()
{
    QFETCH(QColor, colour);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, widths);
    QVERIFY(showAtDesignSize());
    // Favourites open in the main view, so clicks stay in this window.
    control<QToolButton>(*m_form, names::favouritesInMainButton)->setChecked(true);

    auto *list = qobject_cast<ListView *>(widget(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(list);
    const auto favourites = m_form->favouriteLists();
    // For the memo list std::find returns the end, so `tab` becomes the number of favourites lists
    // and no tab is switched.
    const auto tab = std::find(favourites.begin(), favourites.end(), list) - favourites.begin();
    if (tab < 5)
        control<QTabWidget>(*m_form, names::listTabs)->setCurrentIndex(int(tab));
    QTRY_VERIFY(list->isVisible());

    // Header: captions and widths.
    QCOMPARE(list->model()->columnCount(), captions.size());
    QVERIFY(!list->header()->isHidden());
    for (int i = 0; i < captions.size(); ++i) {
        QCOMPARE(list->model()->headerData(i, Qt::Horizontal).toString(), captions[i]);
        QCOMPARE(list->columnWidth(i), widths[i]);
    }
    // Captions are drawn at the left of their sections, not centred.
    const QImage headerShot = list->header()->grab().toImage();
    // The header's width stands for "no ink found"; it is also too large to pass the check below.
    int firstInk = headerShot.width();
    // Scans column by column for the first dark pixel and skips x = 0 to 2, where a section border
    // may lie. The break leaves the inner loop, and the changed firstInk then ends the outer one.
    for (int x = 0; x < widths[0] && firstInk == headerShot.width(); ++x)
        for (int y = 0; y < headerShot.height(); ++y)
            if (x > 2 && qGray(headerShot.pixel(x, y)) < 100) {
                firstInk = x;
                break;
            }
    // The limit is a quarter of the section: 30 pixels for 120, 22 for 90. Four full-width glyphs
    // of 11 pixels take about 44, so a centred caption would begin near 38 and fail.
    QVERIFY2(firstInk < widths[0] / 4, qPrintable(QString::number(firstInk)));

    // The empty list shows its colour.
    QCOMPARE(list->palette().color(QPalette::Base), colour);
    const QImage shot = list->viewport()->grab().toImage();
    // Sampled halfway across and just above the lower edge, so that the drawn colour is tested and
    // not merely the palette entry.
    QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() - 5)), colour);

    const bool isMemo = captions.size() == 1;
    // This order is neither rising nor falling, so sorting in either direction would show in the
    // comparison with `order`.
    for (const QString &text : {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}) {
        if (isMemo)
            addEntry(list, text);
        else
            addEntry(list, text, QStringLiteral("http://") + text + QStringLiteral("/"));
    }
    const auto texts = [list] {
        QStringList t;
        for (int i = 0; i < countOf(list); ++i)
            t << titleAt(list, i);
        return t;
    };
    const QStringList order = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")};

    // Report style: rows start at the left edge and show no check boxes.
    QCOMPARE(list->visualRect(list->model()->index(0, 0)).left(), 0);
    // An invalid value for this role means that the model offers no check state, so no box is
    // drawn.
    QVERIFY(!list->model()->index(0, 0).data(Qt::CheckStateRole).isValid());

    // Single selection whatever the modifier keys.
    const auto rowCentre = [list](int row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        // Ten pixels into the first cell at half the row's height; this lands on the title even
        // when the row is wider than the visible area.
        return QPoint(r.left() + 10, r.center().y());
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectedRow(), 0);
    // Ctrl would add row 1 to the selection in a multiple-selection list, and Shift below would
    // extend it to row 2. Here either must replace the old row. Ctrl+A after them must not select
    // more than one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectedRow(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(2));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectedRow(), 2);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);

    // A click on a column header does nothing.
    QHeaderView *header = list->header();
    // Clicks twice because a sorting header would turn the order round on the second click; after
    // both, the entries must still stand as added.
    for (int i = 0; i < captions.size(); ++i) {
        const QPoint at(header->sectionViewportPosition(i) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(texts(), order);
    }
    QVERIFY(!header->isSortIndicatorShown());
}

// The part of the tag before the comma is the list's name. The first favourites list is the one
// that refuses editing; the others open the title even when the URL cell was the one clicked.
void TestMainWindowLayout::inPlaceEditing_data()
{
    QTest::addColumn<int>("column");    // the cell clicked
    QTest::addColumn<bool>("useF2");    // F2 instead of a slow second click
    QTest::addColumn<bool>("editable"); // the title opens for editing

    const QStringList favourites = {"ListView1", "ListView2", "ListView3", "ListView4",
                                    "ListView5"};
    for (const QString &name : favourites) {
        const bool editable = name != QLatin1String("ListView1");
        const QByteArray n = name.toLatin1();
        QTest::addRow("%s, second click on the title", n.constData()) << 0 << false << editable;
        QTest::addRow("%s, second click on the URL", n.constData()) << 1 << false << editable;
        QTest::addRow("%s, F2 on the title", n.constData()) << 0 << true << editable;
        QTest::addRow("%s, F2 on the URL", n.constData()) << 1 << true << editable;
    }
    QTest::addRow("ListViewMojiretu, second click") << 0 << false << true;
    QTest::addRow("ListViewMojiretu, F2") << 0 << true << true;
}

void TestMainWindowLayout::inPlaceEditing()
{
    QFETCH(int, column);
    QFETCH(bool, useF2);
    QFETCH(bool, editable);
    QVERIFY(showAtDesignSize());
    control<QToolButton>(*m_form, names::favouritesInMainButton)->setChecked(true);

    // "ListView3, F2 on the URL" is cut to "ListView3"; its last digit then gives tab 3 - 1 = 2.
    const QString name =
        QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0);
    auto *list = qobject_cast<ListView *>(widget(name));
    QVERIFY(list);
    const bool isMemo = list == control<pelmora::ui::ListView>(*m_form, names::memoList);
    if (!isMemo) {
        control<QTabWidget>(*m_form, names::listTabs)->setCurrentIndex(name.right(1).toInt() - 1);
        addEntry(list, QStringLiteral("Title"), QStringLiteral("http://a.example/"));
        // The favourites rows need a memo as well: it serves as the clock in the branch for lists
        // that cannot be edited.
        addEntry(control<pelmora::ui::ListView>(*m_form, names::memoList), QStringLiteral("memo"));
    } else {
        addEntry(list, QStringLiteral("memo"));
    }
    QTRY_VERIFY(list->isVisible());
    // Installed once the entries are in and the list is visible, so the count starts at 0 for what
    // the clicks and keys do.
    EditorWatch watch(list->viewport());

    const QModelIndex cell = list->model()->index(0, column);
    const QRect r = list->visualRect(cell);
    const QPoint at(r.left() + 5, r.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(list->selectedRow(), 0);
    QCOMPARE(watch.opened, 0); // the first click only selects
    if (useF2)
        QTest::keyClick(list, Qt::Key_F2);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);

    const QModelIndex title = list->model()->index(0, 0);
    // That nothing happens cannot be waited for directly. With F2 the check follows at once; with
    // clicks, a later event that surely comes marks the end of the wait.
    if (!editable) {
        if (!useF2) {
            // A slow second click opens the editor late; one on the memo list,
            // made after it, opens its own editor later still.
            ListView *memo = control<pelmora::ui::ListView>(*m_form, names::memoList);
            const QRect m = memo->visualRect(memo->model()->index(0, 0));
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, m.center());
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, m.center());
            QTRY_VERIFY(memo->indexWidget(memo->model()->index(0, 0)));
        }
        // The counter also covers an editor that has closed again, while indexWidget() below sees
        // only one that is still open.
        QCOMPARE(watch.opened, 0);
        QVERIFY(!list->indexWidget(title));
        QCOMPARE(titleAt(list, 0), QStringLiteral("Title"));
        return;
    }

    // Whichever cell was clicked, the editor has to stand on the title and, in a favourites list,
    // not on the URL.
    QTRY_VERIFY(list->indexWidget(title));
    if (!isMemo)
        QVERIFY(!list->indexWidget(list->model()->index(0, 1)));
    auto *editor = qobject_cast<QLineEdit *>(list->indexWidget(title));
    QVERIFY(editor);
    QCOMPARE(editor->text(), isMemo ? QStringLiteral("memo") : QStringLiteral("Title"));
    // With everything selected, the typed text replaces the old title instead of being added to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Neu"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!list->indexWidget(title));
    QCOMPARE(titleAt(list, 0), QStringLiteral("Neu"));
    // Renaming must leave the address of the entry as it was.
    if (!isMemo)
        QCOMPARE(urlAt(list, 0), QStringLiteral("http://a.example/"));
}

// ---- start state, buttons and hints ------------------------------------------------------

void TestMainWindowLayout::startState()
{
    QVERIFY(showAtDesignSize());
    MainWindow &f = *m_form;
    QCOMPARE(f.windowTitle(), QStringLiteral("Pelmora-Main"));

    QTabBar *tabs = control<QTabWidget>(f, names::listTabs)->tabBar();
    QCOMPARE(control<QTabWidget>(f, names::listTabs)->count(), 5);
    for (int i = 0; i < 5; ++i) {
        // The tabs carry single letters: index 0 gives A, index 4 gives E. The menu captions for
        // moving an entry use the same letters.
        QCOMPARE(control<QTabWidget>(f, names::listTabs)->tabText(i), QString(QChar(u'A' + i)));
        QCOMPARE(control<QTabWidget>(f, names::listTabs)->widget(i),
                 widget(QStringLiteral("TabSheet%1").arg(i + 1)));
        QVERIFY(control<QTabWidget>(f, names::listTabs)->tabIcon(i).isNull());
        QCOMPARE(tabs->tabRect(i).width(), 20);
        QCOMPARE(tabs->tabRect(i).y(), tabs->tabRect(0).y()); // one row
    }
    // The letters are drawn, not elided away in the narrow tabs (as a newer
    // toolkit's default would): a tab looks different without its letter.
    for (int i = 0; i < 5; ++i) {
        // Draws the tab twice, with and without its letter, and puts the letter back before
        // comparing, so a failure does not leave the tab blank.
        const QImage drawn = tabs->grab(tabs->tabRect(i)).toImage();
        const QString letter = tabs->tabText(i);
        tabs->setTabText(i, QString());
        const QImage blank = tabs->grab(tabs->tabRect(i)).toImage();
        tabs->setTabText(i, letter);
        QVERIFY2(drawn != blank, qPrintable(QStringLiteral("tab %1 shows no letter").arg(letter)));
    }
    QCOMPARE(control<QTabWidget>(f, names::listTabs)->currentWidget(),
             widget(QStringLiteral("TabSheet1")));
    QCOMPARE(f.activeList(), control<pelmora::ui::ListView>(f, names::favouriteLists[0]));

    for (ListView *list : f.favouriteLists())
        QCOMPARE(countOf(list), 0);
    QCOMPARE(countOf(control<pelmora::ui::ListView>(f, names::memoList)), 0);

    QVERIFY(control<QComboBox>(f, names::addressBox)->isEditable());
    QCOMPARE(control<QComboBox>(f, names::addressBox)->currentText(), QStringLiteral("URL"));
    QCOMPARE(control<QComboBox>(f, names::addressBox)->lineEdit()->text(), QStringLiteral("URL"));
    // The text "URL" stands in the edit field alone; the drop-down list has no entries yet.
    QCOMPARE(control<QComboBox>(f, names::addressBox)->count(), 0);

    // Two clicks bring each button back to where it began, so the checks after this loop still see
    // the start state.
    for (QToolButton *check : {control<QToolButton>(f, names::favouritesInMainButton),
                               control<QToolButton>(f, names::newWindowsInMainButton)}) {
        QVERIFY(check->isCheckable());
        QVERIFY(!check->isChecked());
        // A click puts it down, the next one up again.
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->isChecked());
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->isChecked());
    }
    // The list type is spelled out because tool buttons and push buttons are different classes and
    // the compiler would find no common type by itself.
    for (QAbstractButton *push : std::initializer_list<QAbstractButton *>{
             control<QToolButton>(f, names::addFavouriteButton),
             control<QToolButton>(f, names::pasteMemoButton),
             control<QToolButton>(f, names::extrasButton),
             control<QPushButton>(f, names::searchButton),
             control<QPushButton>(f, names::backButton),
             control<QPushButton>(f, names::forwardButton),
             control<QPushButton>(f, names::goButton),
             control<QPushButton>(f, names::openElsewhereButton)})
        QVERIFY2(!push->isCheckable(), qPrintable(push->objectName()));

    // The tool bars and their buttons take no focus.
    for (QWidget *w : std::initializer_list<QWidget *>{
             control<QWidget>(f, names::favouritesToolBar), control<QWidget>(f, names::memoToolBar),
             control<QToolButton>(f, names::addFavouriteButton),
             control<QToolButton>(f, names::favouritesInMainButton),
             control<QToolButton>(f, names::newWindowsInMainButton),
             control<QToolButton>(f, names::pasteMemoButton),
             control<QToolButton>(f, names::extrasButton)})
        QVERIFY2(w->focusPolicy() == Qt::NoFocus, qPrintable(w->objectName()));
}

// The tag is the button's object name. `picture` is an index into ImageList, and `hint` is the
// start of the tool tip, without the key that follows in brackets.
void TestMainWindowLayout::buttons_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("hint");

    QTest::newRow("tbtnListTuika")
        << int(ImageList::HandWriting) << QStringLiteral("現在のページをお気に入りへ追加");
    QTest::newRow("tbtnOkiniBetu")
        << int(ImageList::FilmStrip) << QStringLiteral("お気に入りを本体ウインドウで開くON/OFF");
    QTest::newRow("tbtnLinkHontai")
        << int(ImageList::Shapes) << QStringLiteral("別ウインドウで開くリンクを本体で開くON/OFF");
    QTest::newRow("tbtnClipHarituke")
        << int(ImageList::Clipboard) << QStringLiteral("クリップボードの文字列を追加");
    QTest::newRow("ToolButton1") << int(ImageList::OpenBook)
                                 << QStringLiteral("右クリック：バージョン情報");
    QTest::newRow("bbtnGoogle") << int(ImageList::Globe)
                                << QStringLiteral(
                                       "選択文字列をGoogle検索する／右クリックGoogleのHP");
    QTest::newRow("bbtnModoru") << int(ImageList::ArrowLeft) << QStringLiteral("戻る");
    QTest::newRow("bbtnSusumu") << int(ImageList::ArrowRight) << QStringLiteral("進む");
    QTest::newRow("bbtnYomu") << int(ImageList::CheckMark) << QStringLiteral("右記URLページ表示");
    QTest::newRow("bbtnLinkView") << int(ImageList::OpenBook)
                                  << QStringLiteral("URLを別ウィンドウで開く");
}

// Checks that a button shows its picture without text and that its hint appears on the screen.
void TestMainWindowLayout::buttons()
{
    QFETCH(int, picture);
    QFETCH(QString, hint);
    QVERIFY(showAtDesignSize());
    auto *button = qobject_cast<QAbstractButton *>(widget(QTest::currentDataTag()));
    QVERIFY(button);

    QVERIFY(button->text().isEmpty());
    if (auto *tool = qobject_cast<QToolButton *>(button))
        QCOMPARE(tool->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(button->iconSize(), QSize(16, 16));
    QCOMPARE(comparable(button->icon().pixmap(QSize(16, 16))),
             comparable(ImageList::pixmap(picture)));

    // The designed hint stands as written; the key that does the same
    // follows it (tst_keys).
    QVERIFY2(button->toolTip().startsWith(hint + QLatin1String(" (")),
             qPrintable(button->toolTip()));
    QCOMPARE(button->toolTipDuration(), 2500);
    // Resting the mouse on it shows the hint.
    const QPoint centre = button->rect().center();
    // Sends the event that Qt itself sends after a rest of the mouse, which spares the test the
    // delay. It needs the point both in the button's and in screen coordinates.
    QHelpEvent rest(QEvent::ToolTip, centre, button->mapToGlobal(centre));
    QApplication::sendEvent(button, &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), button->toolTip());
}

// The counterpart of buttons(): fills the lists and then asks every other widget of the window for
// a hint.
void TestMainWindowLayout::noOtherControlShowsAHint()
{
    QVERIFY(showAtDesignSize());
    // Text too long for its column is where a list might offer the full text as a hint, so short
    // entries would prove little.
    for (ListView *list : m_form->favouriteLists())
        addEntry(list, QStringLiteral("A long title that does not fit"),
                 QStringLiteral("http://example.invalid/a/long/address"));
    addEntry(control<pelmora::ui::ListView>(*m_form, names::memoList),
             QStringLiteral("A long memo that does not fit"));

    const QList<QWidget *> all = m_form->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // window() also drops the sub window's controls and the menus, which are windows of their
        // own; the menus are looked at separately at the end.
        if (w->window() != m_form.get() || ButtonNames.contains(w->objectName()))
            continue;
        const QString what =
            QStringLiteral("%1 '%2'").arg(w->metaObject()->className(), w->objectName());
        // Tested before the visibility check, so a hint set on a hidden control is found as well.
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(what));
        if (!w->isVisible())
            continue;
        const QPoint centre = w->rect().center();
        QHelpEvent rest(QEvent::ToolTip, centre, w->mapToGlobal(centre));
        // An empty toolTip() is not enough: an item view answers this event from its model, so the
        // event itself is tried.
        QApplication::sendEvent(w, &rest);
        QVERIFY2(!QToolTip::isVisible(), qPrintable(what));
    }
    // The tabs' hints are kept per tab and do not show up in the tool tip of the QTabWidget.
    for (int i = 0; i < control<QTabWidget>(*m_form, names::listTabs)->count(); ++i)
        QVERIFY(control<QTabWidget>(*m_form, names::listTabs)->tabToolTip(i).isEmpty());
    // A QMenu shows the hints of its actions only when this property is on.
    for (QMenu *menu :
         {control<QMenu>(*m_form, names::favouriteMenu), control<QMenu>(*m_form, names::memoMenu),
          control<QMenu>(*m_form, names::extrasMenu)})
        QVERIFY(!menu->toolTipsVisible());
}

// ---- pop-up menus ------------------------------------------------------------------------

void TestMainWindowLayout::menus_data()
{
    QTest::addColumn<QStringList>("items"); // name=caption, "-" for a separator

    QTest::newRow("PopupMenu1") << QStringList{
        QStringLiteral("pmnListSakujo=選択項目を削除(&X)"),
        QStringLiteral("pmnMoveSeparator=-"),
        QStringLiteral("pmnMoveToList1=リスト A へ移動(&A)"),
        QStringLiteral("pmnMoveToList2=リスト B へ移動(&B)"),
        QStringLiteral("pmnMoveToList3=リスト C へ移動(&C)"),
        QStringLiteral("pmnMoveToList4=リスト D へ移動(&D)"),
        QStringLiteral("pmnMoveToList5=リスト E へ移動(&E)")};
    QTest::newRow("PopupMenu2") << QStringList{
        QStringLiteral("omnGoogleWeb=Google[ウェブ]検索(&W)"),
        QStringLiteral("pmnGoogleGazo=Google[画像]検索(&G)"),
        QStringLiteral("pmnGoogleTizu=Google[地図]検索(&T)"),
        QStringLiteral("N1=-"),
        QStringLiteral("pmnToClipboard=クリップボードにコピー(&C)"),
        QStringLiteral("pmnMojisakujo=リストから削除(&X)")};
    QTest::newRow("PopupMenu3") << QStringList{
        QStringLiteral("pmnnetJikok=日本標準時のページ(&N)"),
        QStringLiteral("pmnPasoJikok=パソコンの時刻設定パネル(&P)"),
        QStringLiteral("pmnOkiniImport=お気に入りの読み込み(&I)…"),
        QStringLiteral("pmnOkiniExport=お気に入りの書き出し(&E)…"),
        QStringLiteral("N2=-"),
        QStringLiteral("pmVajon=バージョン情報(&V)")};
}

// Builds the same "name=caption" texts from the real menu and compares the lists whole, so a
// missing, extra or misplaced item fails. The menu is not opened; isVisible() here is the action's
// own flag.
void TestMainWindowLayout::menus()
{
    QFETCH(QStringList, items);
    auto *menu = qobject_cast<QMenu *>(widget(QTest::currentDataTag()));
    QVERIFY(menu);
    QStringList actual;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // What follows a tab is the key shown at the item's right (tst_keys).
        actual << action->objectName() + QLatin1Char('=') +
                      (action->isSeparator() ? QStringLiteral("-")
                                             : action->text().section(QLatin1Char('\t'), 0, 0));
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        QVERIFY(action->isVisible());
        QVERIFY(!action->isCheckable());
    }
    QCOMPARE(actual, items);
}

// The menu has to open on empty space as well as on an entry, hence two rows for each list.
void TestMainWindowLayout::listContextMenus_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("menu");
    for (int i = 1; i <= 5; ++i) {
        QTest::addRow("ListView%d, nothing selected", i) << false << QStringLiteral("PopupMenu1");
        QTest::addRow("ListView%d, an entry selected", i) << true << QStringLiteral("PopupMenu1");
    }
    QTest::addRow("ListViewMojiretu, nothing selected") << false << QStringLiteral("PopupMenu2");
    QTest::addRow("ListViewMojiretu, an entry selected") << true << QStringLiteral("PopupMenu2");
}

void TestMainWindowLayout::listContextMenus()
{
    QFETCH(bool, selected);
    QFETCH(QString, menu);
    QVERIFY(showAtDesignSize());
    const QString name =
        QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0);
    auto *list = qobject_cast<ListView *>(widget(name));
    auto *expected = qobject_cast<QMenu *>(widget(menu));
    QVERIFY(list && expected);
    if (list != control<pelmora::ui::ListView>(*m_form, names::memoList))
        control<QTabWidget>(*m_form, names::listTabs)->setCurrentIndex(name.right(1).toInt() - 1);
    QTRY_VERIFY(list->isVisible());

    // An empty list has only blank space at its centre. With an entry, the point moves onto the
    // row instead.
    QPoint at = list->viewport()->rect().center();
    if (selected) {
        if (list == control<pelmora::ui::ListView>(*m_form, names::memoList))
            addEntry(list, QStringLiteral("memo"));
        else
            addEntry(list, QStringLiteral("Title"), QStringLiteral("http://a.example/"));
        list->setCurrentRow(0);
        // Makes sure of the starting point before the click: row 0 here, and -1 for no selection
        // in the other branch.
        QCOMPARE(list->selectedRow(), 0);
        at = list->visualRect(list->model()->index(0, 0)).center();
    } else {
        QCOMPARE(list->selectedRow(), -1);
    }

    rightClick(list->viewport(), at);
    QTRY_VERIFY(expected->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), expected);
    expected->close();
    QTRY_VERIFY(!expected->isVisible());
}

// A left click must bring neither menu nor dialog, and a right click opens the menu. The left
// click comes first, while nothing is open that could blur the result.
void TestMainWindowLayout::toolButton1OpensItsMenuOnRightClickOnly()
{
    QVERIFY(showAtDesignSize());
    QToolButton *button = control<QToolButton>(*m_form, names::extrasButton);
    const QPoint centre = button->rect().center();

    QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(m_form.get(), centre));
    // Gives anything the click may have queued a chance to open before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!control<QMenu>(*m_form, names::extrasMenu)->isVisible());
    QVERIFY(!QApplication::activeModalWidget());

    rightClick(button, centre);
    QTRY_VERIFY(control<QMenu>(*m_form, names::extrasMenu)->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), control<QMenu>(*m_form, names::extrasMenu));
    control<QMenu>(*m_form, names::extrasMenu)->close();
    QTRY_VERIFY(!control<QMenu>(*m_form, names::extrasMenu)->isVisible());
}

// ---- splitters ---------------------------------------------------------------------------

void TestMainWindowLayout::splitterDrag_data()
{
    QTest::addColumn<int>("width");    // the column width the drag aims at
    QTest::addColumn<int>("expected"); // the width once the button is released

    for (const char *handle : {"Splitter1", "Splitter2"}) {
        QTest::addRow("%s to 31", handle) << 31 << 31;
        QTest::addRow("%s to 30", handle) << 30 << 0;
        QTest::addRow("%s to 1", handle) << 1 << 0;
        QTest::addRow("%s to 0", handle) << 0 << 0;
        QTest::addRow("%s past the edge", handle) << -40 << 0;
        QTest::addRow("%s to 200", handle) << 200 << 200;
    }
}

// Drags one side column to an aimed width, looks at the window with the button still down, then
// releases and checks that the centre column alone makes up the difference.
void TestMainWindowLayout::splitterDrag()
{
    QFETCH(int, width);
    QFETCH(int, expected);
    QVERIFY(showAtDesignSize());
    const QString name =
        QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0);
    QWidget *handle = widget(name);
    QVERIFY(handle);
    QSplitter *splitter = control<QSplitter>(*m_form, names::columns);
    const bool left = name == QLatin1String("Splitter1");
    QFrame *column = left ? control<QFrame>(*m_form, names::favouritesColumn)
                          : control<QFrame>(*m_form, names::memoColumn);
    QFrame *other = left ? control<QFrame>(*m_form, names::memoColumn)
                         : control<QFrame>(*m_form, names::favouritesColumn);
    const int otherWidth = left ? 100 : 145;
    // The furthest place for a handle's left edge, 1061 - 7 = 1054.
    const int full = splitter->width() - 7;
    // The left column's width is the handle's position; the right one is measured from the far
    // end, so 200 becomes 1054 - 200 = 854. An aim of -40 is held at 0 on the left and at 1054 on
    // the right.
    const int position = qBound(0, left ? width : full - width, full);

    dragHandle(handle, position, false);
    // While the button is held only a line shows where the edge will go.
    QPointer<QRubberBand> line = splitter->findChild<QRubberBand *>();
    QVERIFY(line);
    QVERIFY(line->isVisible());
    // The line has to lie within the 7 pixels that the handle will take up.
    QVERIFY2(line->geometry().center().x() >= position &&
                 line->geometry().center().x() < position + 7,
             qPrintable(QString::number(line->geometry().center().x())));
    // The columns do not move while the button is held; the width changes on release.
    QCOMPARE(column->width(), left ? 145 : 100);

    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(position - handle->x() + 3, 5));
    QTRY_VERIFY(!line || !line->isVisible());
    QCOMPARE(visibleWidth(column), expected);
    QCOMPARE(visibleWidth(other), otherWidth);
    // Left column to 31: 1061 - 14 - 31 - 100 = 916. Right column to 200: 1061 - 14 - 200 - 145 =
    // 702. The 14 pixels are the two handles, which stay even when a column is closed.
    QCOMPARE(control<QFrame>(*m_form, names::centreColumn)->width(),
             1061 - 14 - expected - otherWidth);
    QCOMPARE(control<QFrame>(*m_form, names::centreColumn)->width() + visibleWidth(column) +
                 visibleWidth(other) + 14,
             1061);
}

void TestMainWindowLayout::splitterEscapeCancels_data()
{
    QTest::addColumn<QString>("handle");
    QTest::newRow("Splitter1") << QStringLiteral("Splitter1");
    QTest::newRow("Splitter2") << QStringLiteral("Splitter2");
}

// Escape during a drag has to drop it for good: moving on and releasing the button afterwards must
// change nothing.
void TestMainWindowLayout::splitterEscapeCancels()
{
    QFETCH(QString, handle);
    QVERIFY(showAtDesignSize());
    QWidget *h = widget(handle);
    QVERIFY(h);
    const bool left = handle == QLatin1String("Splitter1");
    QFrame *column = left ? control<QFrame>(*m_form, names::favouritesColumn)
                          : control<QFrame>(*m_form, names::memoColumn);
    const int before = column->width();
    const int full = control<QSplitter>(*m_form, names::columns)->width() - 7;
    // The same conversion as in splitterDrag: 60 stays 60 on the left and becomes 1054 - 60 = 994
    // on the right.
    const auto positionFor = [&](int width) { return left ? width : full - width; };

    dragHandle(h, positionFor(60), false);
    QPointer<QRubberBand> line =
        control<QSplitter>(*m_form, names::columns)->findChild<QRubberBand *>();
    QVERIFY(line && line->isVisible());
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QTRY_VERIFY(!line || !line->isVisible());
    // Goes on to a width of 20, which a live drag would turn into a closed column, so a drag that
    // survived Escape could not go unnoticed.
    QTest::mouseMove(h, QPoint(positionFor(20) - h->x() + 3, 5));
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(positionFor(20) - h->x() + 3, 5));
    QCOMPARE(column->width(), before);
    QCOMPARE(control<QFrame>(*m_form, names::centreColumn)->width(), 802);

    // The next drag works as usual.
    dragHandle(h, positionFor(80));
    QCOMPARE(column->width(), 80);
}

// Wider favourites column, wider titles: the title column takes what the
// address column leaves of the list, and never less than its own 120 pixels.
void TestMainWindowLayout::titleColumnFollowsTheList()
{
    QVERIFY(showAtDesignSize());
    auto *list = qobject_cast<ListView *>(widget(QStringLiteral("ListView1")));
    QVERIFY(list);
    QCOMPARE(list->columnWidth(0), 120);
    // The list is narrower than its column, so at 145 the address leaves at most 95 pixels and the
    // minimum of 120 applies. Going down from 300 tests that the title column shrinks again.
    for (const int width : {300, 200, 145}) {
        dragHandle(widget(QStringLiteral("Splitter1")), width);
        QCOMPARE(control<QFrame>(*m_form, names::favouritesColumn)->width(), width);
        QTRY_COMPARE(list->columnWidth(0), std::max(120, list->viewport()->width() - 50));
        QCOMPARE(list->columnWidth(1), 50);
    }
    QCOMPARE(list->columnWidth(0), 120); // back at the design size
    // The other lists too, shown when their tab is.
    control<QTabWidget>(*m_form, names::listTabs)->setCurrentIndex(3);
    dragHandle(widget(QStringLiteral("Splitter1")), 300);
    auto *d = qobject_cast<ListView *>(widget(QStringLiteral("ListView4")));
    QTRY_COMPARE(d->columnWidth(0), d->viewport()->width() - 50);
    // Keeps the comparison above from passing with a list that never grew: at the design size the
    // title would be 120.
    QVERIFY(d->columnWidth(0) > 200);
}

// Changes both side columns, closes the window and opens a new one over the same folder, which
// must show the design widths again.
void TestMainWindowLayout::columnWidthsAreNotStored()
{
    QVERIFY(showAtDesignSize());
    dragHandle(widget(QStringLiteral("Splitter1")), 200);
    dragHandle(widget(QStringLiteral("Splitter2")),
               control<QSplitter>(*m_form, names::columns)->width() - 7 - 10);
    QCOMPARE(control<QFrame>(*m_form, names::favouritesColumn)->width(), 200);
    QCOMPARE(visibleWidth(control<QFrame>(*m_form, names::memoColumn)), 0);

    QVERIFY(m_form->close());
    // Without a stored file the new window would show the design widths in any case, and the test
    // would prove nothing.
    QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("data.ini"))));
    // Same order as in cleanup(), but the folder stays: its contents are what the second window
    // starts from.
    m_subWindow.reset();
    m_form.reset();

    // A new window over the same folder, as at the next start.
    createForms();
    QVERIFY(showAtDesignSize());
    QCOMPARE(control<QFrame>(*m_form, names::favouritesColumn)->width(), 145);
    QCOMPARE(control<QFrame>(*m_form, names::memoColumn)->width(), 100);
    QCOMPARE(control<QFrame>(*m_form, names::centreColumn)->width(), 802);
}

// ---- status bar, focus order, font -------------------------------------------------------

void TestMainWindowLayout::statusBar()
{
    QVERIFY(showAtDesignSize());
    QStatusBar *bar = control<QStatusBar>(*m_form, names::statusBar);
    QVERIFY(bar->isSizeGripEnabled());
    auto *grip = bar->findChild<QSizeGrip *>();
    QVERIFY(grip);
    QVERIFY(grip->isVisible());
    // right() is the last pixel inside, so with a bar of 1061 the grip has to reach at least 1058.
    QVERIFY(grip->geometry().right() >= bar->width() - 3); // at the right
    QVERIFY(bar->currentMessage().isEmpty());
    // No panels; a thin progress bar shows only while a page loads.
    QVERIFY(control<QProgressBar>(*m_form, names::loadProgress)->isHidden());
    // Searches at all depths, so a label or panel added to the bar fails here and is named by its
    // class.
    const QList<QWidget *> children = bar->findChildren<QWidget *>();
    for (QWidget *child : children)
        QVERIFY2(child == grip || child == control<QProgressBar>(*m_form, names::loadProgress),
                 child->metaObject()->className());
}

void TestMainWindowLayout::tabOrder_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");
    // The part of the round that is the same for each tab. The web view is not in it, so a Tab
    // that lands there fails.
    const QStringList rest = {"ListViewMojiretu", "bbtnGoogle", "bbtnModoru",  "bbtnSusumu",
                              "bbtnYomu",         "ComboBox1",  "bbtnLinkView"};
    QTest::newRow("list A active") << 0 << QStringList{"PageControl1", "ListView1"} + rest;
    QTest::newRow("list C active") << 2 << QStringList{"PageControl1", "ListView3"} + rest;
    QTest::newRow("list E active") << 4 << QStringList{"PageControl1", "ListView5"} + rest;
}

// Walks the focus once round the window with Tab and once back with Shift+Tab, and compares the
// name of the focused control after every key.
void TestMainWindowLayout::tabOrder()
{
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    QVERIFY(showAtDesignSize());
    m_form->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the key clicks below would
    // have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    control<QTabWidget>(*m_form, names::listTabs)->setCurrentIndex(tab);
    control<QTabWidget>(*m_form, names::listTabs)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusedControl(), order.first());

    // Nine controls give nine steps; at the last one 9 % 9 = 0 expects PageControl1 again.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedControl(), order[i % order.size()]); // and round again
    }
    // Shift+Tab walks the same way back, and round again.
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusedControl(), order[i]);
    }
}

// The size is set in pixels, so the captions keep fitting the fixed pixel layout whatever the
// screen's resolution.
void TestMainWindowLayout::font()
{
    const QFont font = m_form->font();
    QCOMPARE(font.pixelSize(), 11);
    const QStringList families = font.families();
    QVERIFY(!families.isEmpty());
    QCOMPARE(families.first(), QStringLiteral("Tahoma"));

    // The Japanese captions need a family that has their glyphs.
    const bool japanese = std::any_of(families.begin(), families.end(), [](const QString &f) {
        return QFontDatabase::writingSystems(f).contains(QFontDatabase::Japanese);
    });
    // Skips only when the system has no Japanese font at all. If one is installed and the window's
    // families miss it, the check below fails and lists them.
    if (!japanese && QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        QSKIP("no font with Japanese glyphs is installed");
    QVERIFY2(japanese, qPrintable(families.join(QLatin1String(", "))));

    // Every control of the window uses the window's font.
    const QList<QWidget *> all = m_form->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (w->window() != m_form.get())
            continue;
        // value(0) gives an empty string for an empty list, so a widget without families fails the
        // check instead of reading past the end.
        QVERIFY2(w->font().pixelSize() == 11 && w->font().families().value(0) == "Tahoma",
                 qPrintable(
                     QStringLiteral("%1 '%2'").arg(w->metaObject()->className(), w->objectName())));
    }
}

// Makes the QApplication that the widgets need and runs the tests. The moc file is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindow_layout.moc"
