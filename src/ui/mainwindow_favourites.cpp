// The main window's left column: the favourites lists on their lettered
// tabs, the tool bar above them and the find field below.

#include "controlnames.h"
#include "failuredialog.h"
#include "findfavourites.h"
#include "formcontrols.h"
#include "listtabdrops.h"
#include "listview.h"
#include "mainwindow.h"
#include "pagepane.h"
#include "pagestatus.h"
#include "pictures.h"
#include "texts.h"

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
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // Only this one metric is replaced; all others come from the base style. The style is set
        // on the tab bar alone, so other widgets keep their padding.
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
        auto *style = new NarrowTabStyle;
        // setStyle does not take ownership, so the bar is made the parent to have the style
        // deleted with it.
        style->setParent(this);
        setStyle(style);
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        // Five tabs take 100 pixels whatever their text. The height still comes from the base
        // class and follows the font.
        return QSize(20, QTabBar::tabSizeHint(index).height());
    }
    // Equal to the normal hint, so that the bar cannot squeeze the tabs when the column becomes
    // narrow.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first, so that the padlocks end up on top of the tabs.
        QTabBar::paintEvent(event);
        QPainter painter(this);
        for (int i = 0; i < count(); ++i) {
            // The tab's data is the lock flag. A tab without data converts to false and gets no
            // padlock.
            if (tabData(i).toBool()) {
                const QRect tab = tabRect(i);
                const QSize size(7, 8);
                // topRight() is the last pixel inside the tab. For a tab from 0 to 19 the padlock
                // starts at 19 - 8 = 11 and covers 11 to 17, two pixels short of the edge, and
                // rows 2 to 9 counted from the top.
                paintPadlock(painter, QRect(tab.topRight() + QPoint(-size.width() - 1, 2), size));
            }
        }
    }
};

// A class of its own is needed because QTabWidget::setTabBar is protected.
class PageControl : public QTabWidget
{
public:
    explicit PageControl(QWidget *parent) : QTabWidget(parent)
    {
        // The bar has to be replaced before any tab is added, as QTabWidget requires.
        setTabBar(new FixedTabBar(this));
        tabBar()->setExpanding(false);
        tabBar()->setUsesScrollButtons(false);

        tabBar()->setDrawBase(true);
    }
};

} // namespace

// Makes a sheet, a view, a tab and a shortcut for each list in one pass. The index i ties them
// together: tab i shows m_lists[i], which holds store::favouriteList(i). activeList, listId and
// viewOf depend on that match, so tabs must not be reordered or inserted in between.
void MainWindow::buildLeftColumn()
{
    const SideColumn column =
        addSideColumn(m_columns, names::favouritesColumn, names::favouritesToolBar, 20);
    makeToolButton(names::addFavouriteButton, column.toolBar, m_addFavourite);
    makeToolButton(names::favouritesInMainButton, column.toolBar, m_favouritesInMain);
    makeToolButton(names::newWindowsInMainButton, column.toolBar, m_newWindowsInMain);
    column.bar->addStretch(1);

    m_listTabs = new PageControl(column.panel);
    m_listTabs->setObjectName(QLatin1String(names::listTabs));
    m_listTabs->setAccessibleName(texts::favouriteTabs);
    m_listTabs->tabBar()->setAccessibleName(texts::favouriteTabs);
    column.layout->addWidget(m_listTabs, 1);

    const QList<ListView::Column> columnsOfList = {{texts::titleColumn, 120},
                                                   {texts::urlColumn, 50}};
    const std::array<QColor, store::FavouriteListCount> colours = {
        QColor(0xD0, 0xFF, 0xFF), QColor(0xDD, 0xFF, 0xDD), QColor(0xFF, 0xDD, 0xFF),
        QColor(0xFF, 0xFF, 0xD9), QColor(0xD9, 0xD9, 0xFF)};
    for (int i = 0; i < store::FavouriteListCount; ++i) {
        auto *sheet = new QWidget(m_listTabs);
        sheet->setObjectName(QLatin1String(names::listSheets[i]));
        auto *sheetLayout = tightLayout<QVBoxLayout>(sheet);
        const store::ListId id = store::favouriteList(i);
        // The titles of list A are not edited in place, those of B to E are.
        const ListView::Renaming renaming =
            id == store::ListId::A ? ListView::Renaming::Off : ListView::Renaming::InPlace;
        auto *list = new ListView(QLatin1String(names::favouriteLists[i]), m_storage->list(id),
                                  columnsOfList, colours[i], renaming, sheet);
        list->setAccessibleName(texts::listName(store::favouriteList(i)));
        sheetLayout->addWidget(list);
        // Has to come before wireList: that asks listId for the view's list, and a view not yet in
        // m_lists would be taken for the memo list and get its undo history.
        m_lists[i] = list;
        m_listTabs->addTab(sheet, texts::listLetter(store::favouriteList(i)));
        connect(list, &ListView::rowClicked, this,
                [this, list] { runHandler([&] { openFavourite(list); }); });
        connect(list, &ListView::enterPressed, this,
                [this, list] { runHandler([&] { openFavourite(list); }); });
        wireList(list);
        connect(list, &ListView::deletePressed, this,
                handler(this, &MainWindow::deleteSelectedFavourite));
        list->setReorderable(true);
        connect(list, &ListView::reorderDropped, this, [this, list](int from, int to) {
            runHandler([&] {
                // The selection follows the entry to its new row only when the editor carried out
                // the move; after a refusal, which followed reports, it stays where it was.
                if (followed(editor()->reorder(listId(list), from, to)))
                    list->selectRow(to);
            });
        });
        connect(list, &ListView::moveKeyPressed, this,
                [this, list](int step) { runHandler([&] { moveSelectedBy(list, step); }); });
        connect(list, &ListView::hovered, this,
                [this](const QString &url) { m_page->status()->showHovered(url); });
        // Ctrl+1 .. Ctrl+5 show list A .. E.
        auto *showList = new QAction(this);
        showList->setObjectName(QLatin1String(names::showListActions[i]));
        // The digit keys have consecutive codes, so i = 0 gives Ctrl+1 and i = 4 gives Ctrl+5.
        showList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        connect(showList, &QAction::triggered, this, [this, i] {
            m_listTabs->setCurrentIndex(i);
            if (ListView *shown = activeList())
                shown->setFocus();
        });
        // Added to the window and not to the list, so the key also works while another tab or
        // column has the focus.
        addAction(showList);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
            m_favouriteMenu->popup(list->viewport()->mapToGlobal(pos));
        });
    }
    // Created after the loop, like the find field below, because both are given m_lists and its
    // slots are null until then.
    auto *drops = new ListTabDrops(m_listTabs->tabBar(), m_lists);
    connect(drops, &ListTabDrops::dropped, this, handler(this, &MainWindow::dropOnList));

    m_find = new FindFavourites(m_listTabs, m_lists, column.panel);
    column.layout->addWidget(m_find);
    connect(m_find, &FindFavourites::activated, this,
            [this](ListView *list) { runHandler([&] { openFavourite(list); }); });
}

// The current index is -1 when no tab is current, which gives null here, so callers have to check
// the result.
ListView *MainWindow::activeList() const
{
    const int index = m_listTabs->currentIndex();
    return index >= 0 && index < store::FavouriteListCount ? m_lists[index] : nullptr;
}

// Any view not found among the favourites counts as the memo list, null included, so only views of
// this window may be passed. A view in slot 2 gives list C.
store::ListId MainWindow::listId(const ListView *list) const
{
    const auto found = std::find(m_lists.begin(), m_lists.end(), list);
    return found == m_lists.end() ? store::ListId::Memos
                                  : store::favouriteList(int(found - m_lists.begin()));
}

// The reverse of listId. Memos is tested first because m_lists has no slot for it.
ListView *MainWindow::viewOf(store::ListId list) const
{
    return list == store::ListId::Memos ? m_memoList : m_lists[store::indexOf(list)];
}

// Connects what the favourites and the memo list have in common; opening, deleting and moving are
// wired by the caller. The history is looked up once and copied into the lambdas, as a view keeps
// its list for life.
void MainWindow::wireList(ListView *list)
{
    const store::ListEditor::History history = store::ListEditor::historyOf(listId(list));
    // Called for the message it shows; the returned bool has no use here.
    connect(list, &ListView::editRefused, this, [this, list] { refusedAsLocked(list); });
    connect(list, &ListView::titleEdited, this, [this, list](int row, const QString &title) {
        runHandler([&] { renameEntry(list, row, title); });
    });
    connect(list, &ListView::undoPressed, this,
            [this, history] { runHandler([&] { undoListEdit(history); }); });
    connect(list, &ListView::redoPressed, this,
            [this, history] { runHandler([&] { redoListEdit(history); }); });
}

} // namespace pelmora::ui
