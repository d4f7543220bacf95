/*
 * Assembles the main window from a splitter with three columns above a status bar, and ties its
 * controls to the class's handler methods. The constructor runs the build steps in a fixed order:
 * actions come first because buttons in the columns are made from them, and the columns come
 * before the status bar because that listens to the page pane the centre column creates. Menus are
 * built after the columns that open them, so those columns look up the menu pointer at the moment
 * of the click. Commands mostly flow from a control or key to a shared QAction and on to a
 * handler, while page text, load progress and save failures come back through the pane's
 * PageStatus into the status bar.
 */
#include "mainwindow.h"

#include "addressline.h"
#include "commandkeys.h"
#include "controlnames.h"
#include "failuredialog.h"
#include "findfavourites.h"
#include "formcontrols.h"
#include "listview.h"
#include "pagepane.h"
#include "pagestatus.h"
#include "pictures.h"
#include "services.h"
#include "splitter.h"
#include "texts.h"
#include "windowframe.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace pelmora::ui {

namespace {

// The menu owns the new action, so callers may keep the returned pointer as long as the menu
// lives. The object name is set apart from the caption, which can then change without breaking a
// lookup by name.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction *addSeparator(QMenu *menu, const char *name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
    return action;
}

// The object becomes a child of parent, deleted with it.
template <typename T> T *adopted(std::unique_ptr<T> object, QObject *parent)
{
    // The parent is set while the unique_ptr still owns the object, and only then is ownership let
    // go, so at no point is the object without an owner.
    object->setParent(parent);
    return object.release();
}

} // namespace

// Wraps the folder in a StorageSession and delegates, so all building happens in the other
// constructor.
MainWindow::MainWindow(store::DataFolder dataFolder, web::WebViewFactory makeWebView,
                       Services services, QWidget *parent)
    : MainWindow(std::make_unique<store::StorageSession>(std::move(dataFolder)),
                 std::move(makeWebView), std::move(services), parent)
{
}

// The session can be parented to this in the initialiser list because the QWidget base is already
// constructed there. The lists built below read their entries from m_storage, so it has to be set
// before the body runs.
MainWindow::MainWindow(std::unique_ptr<store::StorageSession> storage,
                       web::WebViewFactory makeWebView, Services services, QWidget *parent)
    : QWidget(parent), m_storage(adopted(std::move(storage), this)),
      m_services(std::move(services)), m_frame(new WindowFrame(this))
{
    setObjectName(QLatin1String(names::mainWindow));
    setWindowTitle(texts::mainCaption);
    setWindowIcon(programIcon());
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Noto Sans JP"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Meiryo"), QStringLiteral("MS UI Gothic")});
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    auto *outer = tightLayout<QVBoxLayout>(this);
    m_columns = new Splitter(this);
    m_columns->setObjectName(QLatin1String(names::columns));
    outer->addWidget(m_columns, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QLatin1String(names::statusBar));
    m_statusBar->setSizeGripEnabled(true);
    m_statusBar->setFixedHeight(19);
    outer->addWidget(m_statusBar);

    // The columns join the splitter in the order of these calls, and the indexes 0, 1 and 2 used
    // below depend on it. Swapping two calls would also hand the stretch to the wrong column.
    buildActions();
    buildLeftColumn();
    const QList<QWidget *> addressBarOrder = buildCentreColumn(makeWebView);
    buildRightColumn();
    // Only the centre column has a stretch factor, so widening the window gives the room to the
    // web page and leaves the side columns at their width.
    m_columns->setStretchFactor(0, 0);
    m_columns->setStretchFactor(1, 1);
    m_columns->setStretchFactor(2, 0);
    // QSplitter keeps a hidden handle at index 0, left of the first widget. The two handles a user
    // can drag are therefore 1 and 2.
    m_columns->handle(1)->setObjectName(QStringLiteral("Splitter1"));
    m_columns->handle(2)->setObjectName(QStringLiteral("Splitter2"));
    // These act as proportions rather than exact widths: they add up to 1047 while the window
    // opens 1061 wide, and QSplitter shares out the difference that its handles leave.
    m_columns->setSizes({145, 802, 100});
    buildMenus();
    buildStatusBar();
    buildKeys();
    buildSuggestions();
    // The tab bar, not the page control that holds the lists, starts the chain.
    QList<QWidget *> order = {m_listTabs->tabBar()};
    // The chain holds the tab bar, five lists, the find field, the memo list and the six address
    // bar controls, 14 widgets in all. It needs every column built, since a null pointer in it
    // would break the links.
    for (ListView *list : m_lists)
        order << list;
    order << m_find->field() << m_memoList << addressBarOrder;
    // Each call links one neighbour to the next, so the pairs have to be set from front to back:
    // 14 widgets take 13 calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    resize(1061, 666);

    // Connected after the columns are built, because showStatusMessage goes through m_page.
    connect(m_storage, &store::StorageSession::saveFailed, this,
            [this](store::ListId list, const QString &message) {
                showStatusMessage(texts::notSaved(list, message));
            });
}

// Deleting a QObject takes it out of its parent, so the later deletion of the children does not
// meet m_find a second time.
MainWindow::~MainWindow()
{
    // Find follows the tabs and the lists, which go first as the window's
    // children are deleted: it must not follow them there.
    delete m_find;
}

// Must run before the columns are built, which pass these pointers to their buttons. The actions
// given to setKeys start with an empty hint because setKeys receives the hint text together with
// the keys.
void MainWindow::buildActions()
{
    // Each command's hint names its key (commandkeys.h).
    m_addFavourite = makeAction(names::addFavouriteAction, this, ImageList::HandWriting, QString());
    setKeys(m_addFavourite, texts::hintAddFavourite, keys::addFavourite);
    m_favouritesInMain =
        makeAction(names::favouritesInMainAction, this, ImageList::FilmStrip, QString());
    setKeys(m_favouritesInMain, texts::hintFavouritesInMain, keys::favouritesInMain);
    m_newWindowsInMain =
        makeAction(names::newWindowsInMainAction, this, ImageList::Shapes, QString());
    setKeys(m_newWindowsInMain, texts::hintNewWindowsInMain, keys::newWindowsInMain);
    m_pasteMemo = makeAction(names::pasteMemoAction, this, ImageList::Clipboard, QString());
    setKeys(m_pasteMemo, texts::hintPasteMemo, keys::pasteMemo);
    m_back = makeAction(names::backAction, this, ImageList::ArrowLeft, QString());
    setKeys(m_back, texts::hintBack, keys::back);
    m_forward = makeAction(names::forwardAction, this, ImageList::ArrowRight, QString());
    setKeys(m_forward, texts::hintForward, keys::forward);
    // Their keys are the address box's own: Enter, Shift+Enter.
    m_go = makeAction(names::goAction, this, ImageList::CheckMark,
                      hintWithKeys(texts::hintGo, keys::go));
    m_openElsewhere = makeAction(names::openElsewhereAction, this, ImageList::OpenBook,
                                 hintWithKeys(texts::hintOpenElsewhere, keys::openElsewhere));
    // The two toggles get no triggered handler below: their checked state is itself the setting,
    // consulted when a link is routed.
    m_favouritesInMain->setCheckable(true);
    m_newWindowsInMain->setCheckable(true);

    connect(m_addFavourite, &QAction::triggered, this, handler(this, &MainWindow::addPageToList));
    connect(m_pasteMemo, &QAction::triggered, this, handler(this, &MainWindow::pasteMemo));
    connect(m_back, &QAction::triggered, this, handler(this, &MainWindow::goBack));
    connect(m_forward, &QAction::triggered, this, handler(this, &MainWindow::goForward));
    connect(m_go, &QAction::triggered, this, handler(this, &MainWindow::openTypedAddress));
    connect(m_openElsewhere, &QAction::triggered, this,
            handler(this, &MainWindow::openTypedAddressElsewhere));
}

// Returns the controls in tab order for the constructor to append to its chain. The list grows
// along the way: first the four buttons, then the address box and the button beside it.
QList<QWidget *> MainWindow::buildCentreColumn(const web::WebViewFactory &makeWebView)
{
    QFrame *centre = makePanel(names::centreColumn, m_columns, false);
    m_columns->addWidget(centre);
    auto *layout = tightLayout<QVBoxLayout>(centre);

    QFrame *addressBar = makePanel(names::addressBar, centre, true);
    addressBar->setFixedHeight(27);
    layout->addWidget(addressBar);
    auto *bar = tightLayout<QHBoxLayout>(addressBar);

    QFrame *buttons = makePanel(names::addressButtons, addressBar, true);
    buttons->setFixedSize(100, 25);
    bar->addWidget(buttons);
    // This button has no action, since what it does depends on the mouse button released. Its hint
    // joins the keys of both commands for the same reason.
    m_searchButton =
        makeBitButton(names::searchButton, buttons, ImageList::icon(ImageList::Globe),
                      hintWithKeys(texts::hintSearch, keys::searchSelection + keys::homePage));
    QList<QWidget *> order = {m_searchButton, makeBitButton(names::backButton, buttons, m_back),
                              makeBitButton(names::forwardButton, buttons, m_forward),
                              makeBitButton(names::goButton, buttons, m_go)};
    // The frame has no layout, so the buttons are placed by hand. A step of 24 with a width of 25
    // makes neighbours share one pixel column: they start at 0, 24, 48 and 72, and the last ends
    // at 97 of the frame's 100. The loop has to run while order holds these four buttons only.
    for (int i = 0; i < order.size(); ++i)
        order[i]->setGeometry(i * 24, 0, 25, 25);
    // Only releases of the mouse reach the search button's handler.
    m_searchButton->installEventFilter(this);

    QFrame *boxFrame = makePanel(names::addressBoxFrame, addressBar, true);
    bar->addWidget(boxFrame, 1);
    auto *boxLayout = tightLayout<QVBoxLayout>(boxFrame);
    m_addressBox = new QComboBox(boxFrame);
    m_addressBox->setObjectName(QLatin1String(names::addressBox));
    m_addressLine = new AddressLine(m_addressBox);
    // The combo box takes ownership of the line and becomes editable through it. m_addressLine and
    // lineEdit() are the same object from here on.
    m_addressBox->setLineEdit(m_addressLine);
    // The history is filled by completed navigations only, never by Enter.
    m_addressBox->setInsertPolicy(QComboBox::NoInsert);
    m_addressBox->setFixedHeight(21);
    m_addressLine->showText(texts::addressPlaceholder);
    // A history entry chosen is its page's address, exact as it was shown;
    // choosing the current one again changes no index, so both are heard.
    const auto showChosen = [this](int index) {
        // The index is -1 when the box has no current entry, for example once it is emptied, and
        // there is no address to show then. Every history entry must carry its address as item
        // data: without it this would show an empty one.
        if (index >= 0)
            m_addressLine->showAddress(m_addressBox->itemData(index).toString());
    };
    // Choosing a different entry emits both signals, so showChosen runs twice with the same index
    // and shows the same address again.
    connect(m_addressBox, &QComboBox::currentIndexChanged, this, showChosen);
    connect(m_addressBox, &QComboBox::activated, this, showChosen);
    m_addressBox->setAccessibleName(texts::addressBox);
    m_addressBox->lineEdit()->setAccessibleName(texts::addressBox);
    // An event filter sees only what is delivered to the object it is installed on. Typing goes to
    // the inner line and not to the box, so both need the filter.
    m_addressBox->installEventFilter(this);
    m_addressBox->lineEdit()->installEventFilter(this);
    // Without the alignment the layout would centre the 21 pixel box in the taller frame. The box
    // still takes the frame's full width.
    boxLayout->addWidget(m_addressBox, 0, Qt::AlignTop);

    QFrame *elsewhereFrame = makePanel(names::elsewhereFrame, addressBar, true);
    elsewhereFrame->setFixedSize(25, 25);
    bar->addWidget(elsewhereFrame);
    QPushButton *elsewhere =
        makeBitButton(names::openElsewhereButton, elsewhereFrame, m_openElsewhere);
    // Leaves one pixel free on each side of the 25 by 25 frame: 1 + 23 + 1.
    elsewhere->setGeometry(1, 1, 23, 23);
    order << m_addressBox << elsewhere;

    m_page = new PagePane(makeWebView, centre);
    m_page->setObjectName(QLatin1String(names::pagePane));
    m_page->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_page->setLineWidth(1);
    layout->addWidget(m_page, 1);
    // The pane hands out its view here; the window only keeps the pointer, for as long as m_page
    // lives.
    m_view = m_page->view();
    m_view->setObjectName(QLatin1String(names::mainView));
    m_view->setAccessibleName(texts::mainPage);
    connect(m_page, &PagePane::navigated, this, handler(this, &MainWindow::showAddress));
    // The request is passed by non-const reference, so this connection has to stay direct:
    // routeNewWindow must be done with it before the signal returns to the page.
    connect(m_view, &web::WebView::newWindowRequested, this,
            handler(this, &MainWindow::routeNewWindow));
    return order;
}

// Needs m_pasteMemo from buildActions and relies on m_lists being filled already. The extras
// button's hint names just the first key of keys::extrasMenu, which mid(0, 1) cuts out.
void MainWindow::buildRightColumn()
{
    const SideColumn column = addSideColumn(m_columns, names::memoColumn, names::memoToolBar, 25);
    makeToolButton(names::pasteMemoButton, column.toolBar, m_pasteMemo);
    // No command of its own: its right click opens the extras menu.
    QToolButton *extras =
        makeToolButton(names::extrasButton, column.toolBar, ImageList::icon(ImageList::OpenBook),
                       hintWithKeys(texts::hintExtras, keys::extrasMenu.mid(0, 1)) +
                           QLatin1Char('\n') + texts::extrasMenuHolds);
    m_extrasButton = extras;
    column.bar->addStretch(1);
    // With this policy a right click is emitted as a signal instead of going to the widget's own
    // context menu handling.
    extras->setContextMenuPolicy(Qt::CustomContextMenu);
    // Captures this and reads m_extrasMenu at the click. The menu does not exist yet at this
    // point, so capturing the pointer itself would store null.
    connect(extras, &QWidget::customContextMenuRequested, this,
            [this, extras](const QPoint &pos) { m_extrasMenu->popup(extras->mapToGlobal(pos)); });

    QFrame *listFrame = makePanel(names::memoListFrame, column.panel, true);
    column.layout->addWidget(listFrame, 1);
    auto *listLayout = tightLayout<QVBoxLayout>(listFrame);
    m_memoList = new ListView(QLatin1String(names::memoList), m_storage->list(store::ListId::Memos),
                              {{texts::memoColumn, 90}}, QColor(0xFF, 0xE6, 0xCC),
                              ListView::Renaming::InPlace, listFrame);
    m_memoList->setAccessibleName(texts::memoList);
    listLayout->addWidget(m_memoList);
    // The memo view is in none of the m_lists slots, which is how listId recognises it as the memo
    // list and wireList picks the right undo history.
    wireList(m_memoList);
    connect(m_memoList, &ListView::deletePressed, this,
            handler(this, &MainWindow::deleteSelectedMemo));
    connect(m_memoList, &ListView::copyPressed, this, handler(this, &MainWindow::copyMemo));
    // Enter searches the memo on the web, as the menu's first item; the
    // paste key adds the clipboard's text, as the button above.
    connect(m_memoList, &ListView::enterPressed, this,
            [this] { runHandler([this] { searchMemo(SearchKind::Web); }); });
    auto *pasteHere = new QAction(m_memoList);
    pasteHere->setObjectName(QStringLiteral("acPasteOnMemos"));
    pasteHere->setShortcuts(keys::pasteOnMemos);
    // Limits the key to the memo list itself having the focus. The default context covers the
    // whole window, where it would compete with pasting into the address box or the find field.
    pasteHere->setShortcutContext(Qt::WidgetShortcut);
    // A shortcut works only through a widget its action was added to; being the action's parent is
    // not enough.
    m_memoList->addAction(pasteHere);
    connect(pasteHere, &QAction::triggered, m_pasteMemo, &QAction::trigger);
    connect(m_memoList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // For a scrolling view the position comes in viewport coordinates. Mapping it from the
        // list itself would be off by whatever surrounds the viewport, such as a header.
        m_memoMenu->popup(m_memoList->viewport()->mapToGlobal(pos));
    });
}

void MainWindow::buildMenus()
{
    // A menu item that runs slot, its errors shown as a handler's.
    const auto addCommand = [this](QMenu *menu, const char *name, const QString &caption,
                                   void (MainWindow::*slot)()) {
        connect(addItem(menu, name, caption), &QAction::triggered, this, handler(this, slot));
    };
    const auto addSearch = [this](QMenu *menu, const char *name, const QString &caption,
                                  SearchKind kind) {
        // The kind is captured by value, because the item is triggered long after this helper has
        // returned.
        connect(addItem(menu, name, caption), &QAction::triggered, this,
                [this, kind] { searchMemo(kind); });
    };

    m_favouriteMenu = new QMenu(this);
    m_favouriteMenu->setObjectName(QLatin1String(names::favouriteMenu));
    // An item that a key on the list does too shows that key at its right.
    addCommand(m_favouriteMenu, names::deleteFavouriteItem,
               captionWithKey(texts::deleteSelected, keys::deleteEntry),
               &MainWindow::deleteSelectedFavourite);
    addSeparator(m_favouriteMenu, names::moveToListSeparator);
    for (int i = 0; i < store::FavouriteListCount; ++i) {
        // Slot i, favouriteList(i) and the item's name all use one index, which the visibility
        // loop below relies on when it compares m_lists[i].
        m_moveToList[i] = addItem(m_favouriteMenu, names::moveToListItems[i],
                                  texts::moveToList(store::favouriteList(i)));
        // The outer lambda copies i, since the loop is over when it runs. The inner one refers to
        // that copy, so runHandler has to call it before returning.
        connect(m_moveToList[i], &QAction::triggered, this,
                [this, i] { runHandler([&] { moveSelectedTo(store::favouriteList(i)); }); });
    }
    // Runs at each opening, as the shown tab may have changed since. With list C shown, item 2 is
    // hidden and the other four stay; with no list shown, all five are visible.
    connect(m_favouriteMenu, &QMenu::aboutToShow, this, [this] {
        const ListView *shown = activeList();
        for (int i = 0; i < store::FavouriteListCount; ++i)
            m_moveToList[i]->setVisible(m_lists[i] != shown);
    });

    m_memoMenu = new QMenu(this);
    m_memoMenu->setObjectName(QLatin1String(names::memoMenu));
    // Only the web search carries a key in its caption, because Enter on the list runs that kind
    // and not the other two.
    addSearch(m_memoMenu, names::searchMemoWebItem,
              captionWithKey(texts::searchWeb, keys::searchMemo), SearchKind::Web);
    addSearch(m_memoMenu, names::searchMemoImagesItem, texts::searchImages, SearchKind::Images);
    addSearch(m_memoMenu, names::searchMemoMapItem, texts::searchMaps, SearchKind::Maps);
    addSeparator(m_memoMenu, names::memoMenuSeparator);
    addCommand(m_memoMenu, names::copyMemoItem,
               captionWithKey(texts::copyToClipboard, keys::copyMemo), &MainWindow::copyMemo);
    addCommand(m_memoMenu, names::deleteMemoItem,
               captionWithKey(texts::deleteFromList, keys::deleteEntry),
               &MainWindow::deleteSelectedMemo);

    m_extrasMenu = new QMenu(this);
    m_extrasMenu->setObjectName(QLatin1String(names::extrasMenu));
    addCommand(m_extrasMenu, names::timePageItem, texts::timePage, &MainWindow::openTimePage);
    addCommand(m_extrasMenu, names::clockSettingsItem, texts::clockSettings,
               &MainWindow::openClockSettings);
    addCommand(m_extrasMenu, names::importItem, texts::importFavourites,
               &MainWindow::importFavourites);
    addCommand(m_extrasMenu, names::exportItem, texts::exportFavourites,
               &MainWindow::exportFavourites);
    addSeparator(m_extrasMenu, names::extrasMenuSeparator);
    addCommand(m_extrasMenu, names::aboutItem, texts::about, &MainWindow::showAbout);
}

// Must follow buildCentreColumn, since it takes the PageStatus from m_page.
void MainWindow::buildStatusBar()
{
    // A thin bar inside the status bar while the main view loads a page.
    m_loadProgress = new QProgressBar(m_statusBar);
    m_loadProgress->setObjectName(QLatin1String(names::loadProgress));
    m_loadProgress->setRange(0, 100);
    m_loadProgress->setTextVisible(false);
    m_loadProgress->setFixedSize(100, 9);
    m_loadProgress->setAccessibleName(texts::loading);
    m_loadProgress->hide();
    // A permanent widget stays visible beside a temporary message. One added with addWidget would
    // be hidden by the showMessage call below.
    m_statusBar->addPermanentWidget(m_loadProgress);

    PageStatus *status = m_page->status();
    connect(status, &PageStatus::changed, this, [this, status] {
        const QString text = status->text();
        if (text.isEmpty())
            m_statusBar->clearMessage();
        else
            m_statusBar->showMessage(text);
        // A negative progress means that nothing is loading. QProgressBar ignores values outside
        // its range, so without qMax the bar would keep the last load's value: -1 hides it and
        // resets it to 0, while 40 shows it at 40.
        const int progress = status->progress();
        m_loadProgress->setVisible(progress >= 0);
        m_loadProgress->setValue(qMax(progress, 0));
    });
}

// Goes through PageStatus instead of straight to m_statusBar, because the changed handler rewrites
// or clears the bar on every change and would wipe out a text it does not know of.
void MainWindow::showStatusMessage(const QString &text)
{
    m_page->status()->showMessage(text);
}

} // namespace pelmora::ui
