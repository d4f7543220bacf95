// The main window's left column: the favourites lists on their lettered
// tabs, the tool bar above them and the find field below.

#include "failuredialog.h"
#include "findfavourites.h"
#include "formcontrols.h"
#include "listedits.h"
#include "listtabdrops.h"
#include "listview.h"
#include "pagepane.h"
#include "pagestatus.h"
#include "pictures.h"
#include "texts.h"
#include "tform1.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace pelmora::ui {

namespace {

// Tabs of a fixed width that show their letter only; a locked list's tab
// carries a padlock in its corner.
// The tabs are narrower than the style's padding around a tab's text: without
// it the letter has room (newer styles draw nothing in a text area of no width).
class NarrowTabStyle : public QProxyStyle
{
public:
    // Answers this one metric itself and passes the rest on, so tab height and the other measures
    // still follow the style in use.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

class FixedTabBar : public QTabBar
{
public:
    explicit FixedTabBar(QWidget *parent) : QTabBar(parent)
    {
        // setStyle() takes no ownership, so the bar is made the style's parent and deletes it.
        // Built without a base style, the proxy draws with the application's style.
        auto *style = new NarrowTabStyle;
        style->setParent(this);
        setStyle(style);
    }

protected:
    // Only the width is fixed; the height is still worked out by QTabBar from font and style.
    QSize tabSizeHint(int index) const override
    {
        return QSize(20, QTabBar::tabSizeHint(index).height());
    }
    // The minimum equals the normal size, so tabs are not squeezed when the column gets narrow.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    void paintEvent(QPaintEvent *event) override
    {
        QTabBar::paintEvent(event);
        QPainter painter(this);
        for (int i = 0; i < count(); ++i) {
            // A tab whose data was never set reads as false here and gets no padlock.
            if (tabData(i).toBool()) {
                const QRect tab = tabRect(i);
                const QSize size(7, 8);
                // For a tab spanning x 0 to 19, topRight() is 19 and the padlock starts at 19 - 7
                // - 1 = 11, covering 11 to 17: two pixels stay free at the right edge, two at the
                // top.
                paintPadlock(painter, QRect(tab.topRight() + QPoint(-size.width() - 1, 2), size));
            }
        }
    }
};

class PageControl : public QTabWidget
{
public:
    explicit PageControl(QWidget *parent) : QTabWidget(parent)
    {
        // Has to come before the first addTab(): Qt does not support replacing the bar of a widget
        // that already has tabs.
        setTabBar(new FixedTabBar(this));
        // Without this the bar could stretch the tabs beyond their 20 pixels to fill its width.
        tabBar()->setExpanding(false);
        tabBar()->setUsesScrollButtons(false);

        tabBar()->setDrawBase(true);
    }
};

} // namespace

// Uses columns, the three tool bar actions, m_storage and m_edits at once, so they must be set
// beforehand. PopupMenu1 and m_page are read only inside the connected lambdas, and may be set
// later.
void TForm1::buildLeftColumn()
{
    const SideColumn column = addSideColumn(columns, "Panel1", "ToolBar2", 20);
    Panel1 = column.panel;
    ToolBar2 = column.toolBar;
    QVBoxLayout *layout = column.layout;
    tbtnListTuika = makeToolButton("tbtnListTuika", ToolBar2, acListTuika);
    tbtnOkiniBetu = makeToolButton("tbtnOkiniBetu", ToolBar2, acOkiniBetu);
    tbtnLinkHontai = makeToolButton("tbtnLinkHontai", ToolBar2, acLinkHontai);
    column.bar->addStretch(1);

    PageControl1 = new PageControl(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(texts::favouriteTabs);
    PageControl1->tabBar()->setAccessibleName(texts::favouriteTabs);
    layout->addWidget(PageControl1, 1);

    const QList<ListView::Column> columnsOfList = {{QStringLiteral("タイトル"), 120},
                                                   {QStringLiteral("URL"), 50}};
    const QColor colours[5] = {QColor(0xD0, 0xFF, 0xFF), QColor(0xDD, 0xFF, 0xDD),
                               QColor(0xFF, 0xDD, 0xFF), QColor(0xFF, 0xFF, 0xD9),
                               QColor(0xD9, 0xD9, 0xFF)};
    // Lets the loop fill the five members by index. They have no initial value, so
    // favouriteLists() and activeList() may be used only once the loop has ended.
    ListView **lists[5] = {&ListView1, &ListView2, &ListView3, &ListView4, &ListView5};
    for (int i = 0; i < 5; ++i) {
        auto *sheet = new QWidget(PageControl1);
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        TabSheets[i] = sheet;
        auto *sheetLayout = tightLayout<QVBoxLayout>(sheet);
        // The index i ties together the stored list, colour, tab and letter; activeList() and
        // listIndex() depend on that same order.
        auto *list = new ListView(QStringLiteral("ListView%1").arg(i + 1), m_storage->list(i),
                                  columnsOfList, colours[i], i > 0, sheet);
        list->setAccessibleName(texts::listName(i));
        sheetLayout->addWidget(list);
        *lists[i] = list;
        PageControl1->addTab(sheet, texts::listLetter(i));
        connect(list, &ListView::Click, this,
                [this, list] { runHandler([&] { myListviewClick(list); }); });
        connect(list, &ListView::EnterPressed, this,
                [this, list] { runHandler([&] { myListviewClick(list); }); });
        // The result is dropped: the call is made only to tell the user why the edit was refused.
        connect(list, &ListView::EditRefused, this, [this, list] { refusedAsLocked(list); });
        connect(list, &ListView::DeletePressed, this, handler(this, &TForm1::pmnListSakujoClick));
        list->setReorderable(true);
        connect(list, &ListView::ReorderDropped, this, [this, list](int from, int to) {
            runHandler([&] { m_edits->reorder(list, from, to); });
        });
        connect(list, &ListView::MoveKeyPressed, this,
                [this, list](int step) { runHandler([&] { moveSelectedBy(list, step); }); });
        connect(list, &ListView::UndoPressed, this, handler(this, &TForm1::undoListEdit));
        connect(list, &ListView::Hovered, this,
                [this](const QString &url) { m_page->status()->showHovered(url); });
        // Ctrl+1 .. Ctrl+5 show list A .. E.
        auto *showList = new QAction(this);
        showList->setObjectName(QStringLiteral("acShowList%1").arg(i + 1));
        // Qt's digit keys have consecutive codes: i = 0 gives Ctrl+1, i = 4 gives Ctrl+5.
        showList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        connect(showList, &QAction::triggered, this, [this, i] {
            PageControl1->setCurrentIndex(i);
            if (ListView *shown = activeList())
                shown->setFocus();
        });
        // A shortcut works only once its action belongs to a widget.
        addAction(showList);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
            PopupMenu1->popup(list->viewport()->mapToGlobal(pos));
        });
    }
    // Stays after the loop, since favouriteLists() copies the pointers as they are at the call.
    new ListTabDrops(PageControl1->tabBar(), favouriteLists(), m_edits);

    m_find = new FindFavourites(PageControl1, favouriteLists(), Panel1);
    layout->addWidget(m_find);
    // Opens the selected row of the list passed along, by the same route as a click in that list.
    connect(m_find, &FindFavourites::activated, this,
            [this](ListView *list) { runHandler([&] { myListviewClick(list); }); });
}

std::array<ListView *, 5> TForm1::favouriteLists() const
{
    return {ListView1, ListView2, ListView3, ListView4, ListView5};
}

ListView *TForm1::activeList() const
{
    const int index = PageControl1->currentIndex();
    // currentIndex() is -1 when there is no current tab, which gives null; callers test for it.
    return index >= 0 && index < 5 ? favouriteLists()[index] : nullptr;
}

int TForm1::listIndex(const ListView *list) const
{
    // Compares pointers, not contents: ListView3 gives 2, and a pointer that is none of the five
    // gives -1.
    const auto lists = favouriteLists();
    const auto found = std::find(lists.begin(), lists.end(), list);
    return found == lists.end() ? -1 : int(found - lists.begin());
}

} // namespace pelmora::ui
