/*
 * Builds the main window: three columns in a splitter above a status bar, with the actions, menus
 * and signal connections that tie them together. The constructor takes the storage session and
 * sets up the list edits, then calls the build methods in a fixed order, because later ones use
 * actions and widgets that earlier ones made. Buttons and shortcuts share actions, and these lead
 * to handler methods of the window. Status texts, the window's own included, go through the
 * PageStatus of the page pane, and the status bar shows what that object reports.
 */
#include "tform1.h"

#include "failuredialog.h"
#include "findfavourites.h"
#include "formcontrols.h"
#include "listedits.h"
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
    // The parent is set before release() gives up the pointer, so the object has an owner at every
    // moment.
    object->setParent(parent);
    return object.release();
}

} // namespace

// Makes the storage session from the folder and leaves the rest to the constructor below, which
// takes a session made beforehand.
TForm1::TForm1(store::DataFolder dataFolder, web::WebViewFactory makeWebView, Services services,
               QWidget *parent)
    : TForm1(std::make_unique<store::StorageSession>(std::move(dataFolder)), std::move(makeWebView),
             std::move(services), parent)
{
}

// ListEdits is made before the body builds the columns, so its callbacks hold only this and look
// up the widgets when they run. They must not be called earlier: showStatusMessage(), for one,
// goes through m_page, which buildCentreColumn() sets.
TForm1::TForm1(std::unique_ptr<store::StorageSession> storage, web::WebViewFactory makeWebView,
               Services services, QWidget *parent)
    : QWidget(parent), m_storage(adopted(std::move(storage), this)),
      m_services(std::move(services)), m_frame(new WindowFrame(this)),
      m_edits(new ListEdits(
          {[this](const ListView *list) { return refusedAsLocked(list); },
           [this](ListView *list) {
               // A list without a tab has a negative index; the shown tab then stays as it is.
               if (const int index = listIndex(list); index >= 0)
                   PageControl1->setCurrentIndex(index);
           },
           [this](const QString &text) { showStatusMessage(text); },
           [this](const ListView *list) { return texts::listOrMemos(listIndex(list)); }},
          this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pelmora-Main"));
    setWindowIcon(programIcon());
    QFont font;
    // Qt tries the families in this order, so characters that Tahoma lacks, the Japanese ones
    // above all, come from the first later family that is installed and has them.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Noto Sans JP"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Meiryo"), QStringLiteral("MS UI Gothic")});
    // In pixels, not points, like the fixed heights of the bars, so that text and bars keep their
    // proportion whatever the screen's dots per inch.
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    auto *outer = tightLayout<QVBoxLayout>(this);
    columns = new Splitter(this);
    columns->setObjectName(QStringLiteral("columns"));
    outer->addWidget(columns, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(19);
    outer->addWidget(StatusBar1);

    // The order matters. The actions come first because the columns' buttons are made from them,
    // and the columns go from left to right because the splitter numbers its widgets as they are
    // added. The status bar needs m_page from the centre column, and the tab order needs the
    // widgets of all three.
    buildActions();
    buildLeftColumn();
    buildCentreColumn(makeWebView);
    buildRightColumn();
    // Only the centre column stretches: when the window is resized, the side columns keep their
    // widths and the centre takes the difference.
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 1);
    columns->setStretchFactor(2, 0);
    // Handle n lies before widget n, and Qt keeps handle 0 hidden, so the two visible ones are 1
    // and 2.
    columns->handle(1)->setObjectName(QStringLiteral("Splitter1"));
    columns->handle(2)->setObjectName(QStringLiteral("Splitter2"));
    // The widths fill the window exactly: 145 + 802 + 100 = 1047, and two handles of 7 pixels make
    // 1061, the width in resize() below. A change to one of these numbers calls for a change to
    // another.
    columns->setSizes({145, 802, 100});
    buildMenus();
    buildStatusBar();
    setTabOrder();
    resize(1061, 666);

    // Connected after the columns are built, since the message is shown through m_page.
    connect(m_storage, &store::StorageSession::saveFailed, this,
            [this](int list, const QString &message) {
                showStatusMessage(texts::notSaved(list, message));
            });
}

TForm1::~TForm1()
{
    // Find follows the tabs and the lists, which go first as the window's
    // children are deleted: it must not follow them there.
    delete m_find;
}

// One action stands behind each command, so its button, its shortcut and its hint cannot drift
// apart. Must run before the columns are built, as makeBitButton() and makeToolButton() are handed
// these pointers.
void TForm1::buildActions()
{
    acListTuika = makeAction("acListTuika", this, ImageList::HandWriting, texts::hintListTuika);
    acOkiniBetu = makeAction("acOkiniBetu", this, ImageList::FilmStrip, texts::hintOkiniBetu);
    acLinkHontai = makeAction("acLinkHontai", this, ImageList::Shapes, texts::hintLinkHontai);
    acClipHarituke =
        makeAction("acClipHarituke", this, ImageList::Clipboard, texts::hintClipHarituke);
    acModoru = makeAction("acModoru", this, ImageList::ArrowLeft, texts::hintModoru);
    acSusumu = makeAction("acSusumu", this, ImageList::ArrowRight, texts::hintSusumu);
    acYomu = makeAction("acYomu", this, ImageList::CheckMark, texts::hintYomu);
    acLinkView = makeAction("acLinkView", this, ImageList::OpenBook, texts::hintLinkView);
    // These two are switches: a click turns them on or off, and unlike the other actions they get
    // no triggered handler here.
    acOkiniBetu->setCheckable(true);
    acLinkHontai->setCheckable(true);
    // As in every browser; the buttons stay the way the mouse takes.
    acModoru->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    acSusumu->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));

    connect(acListTuika, &QAction::triggered, this, handler(this, &TForm1::tbtnListTuikaClick));
    connect(acClipHarituke, &QAction::triggered, this,
            handler(this, &TForm1::tbtnClipHaritukeClick));
    connect(acModoru, &QAction::triggered, this, handler(this, &TForm1::bbtnModoruClick));
    connect(acSusumu, &QAction::triggered, this, handler(this, &TForm1::bbtnSusumuClick));
    connect(acYomu, &QAction::triggered, this, handler(this, &TForm1::bbtnYomuClick));
    connect(acLinkView, &QAction::triggered, this, handler(this, &TForm1::bbtnLinkViewClick));
}

// Builds the address bar and, below it, the page. The factory is only passed on to PagePane, which
// supplies the web view; the address bar has a fixed height and the page takes the rest.
void TForm1::buildCentreColumn(const web::WebViewFactory &makeWebView)
{
    Panel3 = makePanel("Panel3", columns, false);
    columns->addWidget(Panel3);
    auto *layout = tightLayout<QVBoxLayout>(Panel3);

    Panel4 = makePanel("Panel4", Panel3, true);
    Panel4->setFixedHeight(27);
    layout->addWidget(Panel4);
    auto *bar = tightLayout<QHBoxLayout>(Panel4);

    Panel8 = makePanel("Panel8", Panel4, true);
    Panel8->setFixedSize(100, 25);
    bar->addWidget(Panel8);
    // Made from an icon and a hint instead of an action, because its clicks are handled in the
    // event filter installed below.
    bbtnGoogle =
        makeBitButton("bbtnGoogle", Panel8, ImageList::icon(ImageList::Globe), texts::hintGoogle);
    bbtnModoru = makeBitButton("bbtnModoru", Panel8, acModoru);
    bbtnSusumu = makeBitButton("bbtnSusumu", Panel8, acSusumu);
    bbtnYomu = makeBitButton("bbtnYomu", Panel8, acYomu);
    // Each button is 25 wide but starts only 24 after the last, so neighbours share a one-pixel
    // border. They start at 0, 24, 48 and 72, and the last ends at 97, inside the panel's 100.
    int x = 0;
    for (QPushButton *button : {bbtnGoogle, bbtnModoru, bbtnSusumu, bbtnYomu}) {
        button->setGeometry(x, 0, 25, 25);
        x += 24;
    }
    // Only releases of the mouse reach the search button's handler.
    bbtnGoogle->installEventFilter(this);

    Panel9 = makePanel("Panel9", Panel4, true);
    bar->addWidget(Panel9, 1);
    auto *boxLayout = tightLayout<QVBoxLayout>(Panel9);
    ComboBox1 = new QComboBox(Panel9);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Must come before the calls on lineEdit() below, which is null while the box is not editable.
    ComboBox1->setEditable(true);
    // The history is filled by completed navigations only, never by Enter.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setFixedHeight(21);
    ComboBox1->setEditText(QStringLiteral("URL"));
    ComboBox1->setAccessibleName(texts::addressBox);
    ComboBox1->lineEdit()->setAccessibleName(texts::addressBox);
    // The line edit inside an editable combo box is a widget of its own and gets the typing and
    // the clicks in the text, so a filter on the box alone would miss them.
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    boxLayout->addWidget(ComboBox1, 0, Qt::AlignTop);

    Panel10 = makePanel("Panel10", Panel4, true);
    Panel10->setFixedSize(25, 25);
    bar->addWidget(Panel10);
    bbtnLinkView = makeBitButton("bbtnLinkView", Panel10, acLinkView);
    // 23 pixels inside a panel of 25 leave one pixel free on each side.
    bbtnLinkView->setGeometry(1, 1, 23, 23);

    // m_page, Panel5 and EdgeBrowser1 are not three widgets: the first two point to the same pane,
    // and the third is the web view that the pane holds.
    m_page = new PagePane(makeWebView, Panel3);
    Panel5 = m_page;
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel5->setLineWidth(1);
    layout->addWidget(Panel5, 1);
    EdgeBrowser1 = m_page->view();
    EdgeBrowser1->setObjectName(QStringLiteral("EdgeBrowser1"));
    EdgeBrowser1->setAccessibleName(texts::mainPage);
    connect(m_page, &PagePane::navigated, this, handler(this, &TForm1::showAddress));
    connect(EdgeBrowser1, &web::WebView::NewWindowRequested, this,
            handler(this, &TForm1::EdgeBrowser1NewWindowRequested));
    connect(EdgeBrowser1, &web::WebView::FocusAddressRequested, this, [this] {
        ComboBox1->setFocus(Qt::ShortcutFocusReason);
        // With the whole address selected, the first key typed replaces it.
        ComboBox1->lineEdit()->selectAll();
    });
}

void TForm1::buildRightColumn()
{
    const SideColumn column = addSideColumn(columns, "Panel2", "ToolBar3", 25);
    Panel2 = column.panel;
    ToolBar3 = column.toolBar;
    QVBoxLayout *layout = column.layout;
    tbtnClipHarituke = makeToolButton("tbtnClipHarituke", ToolBar3, acClipHarituke);
    // No command of its own: its right click opens the extras menu.
    ToolButton1 = makeToolButton("ToolButton1", ToolBar3, ImageList::icon(ImageList::OpenBook),
                                 texts::hintExtras);
    column.bar->addStretch(1);
    // With this policy Qt turns a right click into the signal connected below. The signal's
    // position is relative to the button, while popup() wants screen coordinates, hence
    // mapToGlobal().
    ToolButton1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolButton1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(ToolButton1->mapToGlobal(pos)); });

    Panel6 = makePanel("Panel6", Panel2, true);
    layout->addWidget(Panel6, 1);
    auto *listLayout = tightLayout<QVBoxLayout>(Panel6);
    ListViewMojiretu = new ListView(
        QStringLiteral("ListViewMojiretu"), m_storage->list(store::StorageSession::MemoList),
        {{QStringLiteral("文字列"), 90}}, QColor(0xFF, 0xE6, 0xCC), true, Panel6);
    ListViewMojiretu->setAccessibleName(texts::memoList);
    listLayout->addWidget(ListViewMojiretu);
    // The result of refusedAsLocked() is dropped here, as the list has already refused the edit;
    // ListEdits uses the same method for its answer.
    connect(ListViewMojiretu, &ListView::EditRefused, this,
            [this] { refusedAsLocked(ListViewMojiretu); });
    // The keys lead to the same handlers as the delete and copy entries of PopupMenu2, so a change
    // to a handler changes both ways.
    connect(ListViewMojiretu, &ListView::DeletePressed, this,
            handler(this, &TForm1::pmnMojisakujoClick));
    connect(ListViewMojiretu, &ListView::CopyPressed, this,
            handler(this, &TForm1::pmnToClipboardClick));
    connect(ListViewMojiretu, &ListView::UndoPressed, this, handler(this, &TForm1::undoListEdit));
    connect(ListViewMojiretu, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                // A scrolling view reports the position relative to its viewport, not to its outer
                // frame, so the viewport has to do the mapping.
                PopupMenu2->popup(ListViewMojiretu->viewport()->mapToGlobal(pos));
            });
}

void TForm1::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    pmnListSakujo = addItem(PopupMenu1, "pmnListSakujo", QStringLiteral("選択項目を削除(&X)"));
    connect(pmnListSakujo, &QAction::triggered, this, handler(this, &TForm1::pmnListSakujoClick));
    addSeparator(PopupMenu1, "pmnMoveSeparator");
    for (int i = 0; i < 5; ++i) {
        // Object names count from 1 and the array from 0: i = 0 gives pmnMoveToList1. The action
        // keeps its own copy of the name, so this buffer may go at the end of the pass.
        const QByteArray name = "pmnMoveToList" + QByteArray::number(i + 1);
        pmnMoveToList[i] = addItem(PopupMenu1, name.constData(), texts::moveToList(i));
        // i is captured by value, so each entry keeps its own list number after the loop has moved
        // on.
        connect(pmnMoveToList[i], &QAction::triggered, this,
                [this, i] { runHandler([&] { moveSelectedTo(i); }); });
    }
    // Chosen anew at each opening, because the active tab may have changed: a list is not offered
    // as a target for its own entries. With the third list shown, entry 2 is hidden and the other
    // four stay.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const ListView *shown = activeList();
        for (int i = 0; i < 5; ++i)
            pmnMoveToList[i]->setVisible(favouriteLists()[i] != shown);
    });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    omnGoogleWeb = addItem(PopupMenu2, "omnGoogleWeb", QStringLiteral("Google[ウェブ]検索(&W)"));
    pmnGoogleGazo = addItem(PopupMenu2, "pmnGoogleGazo", QStringLiteral("Google[画像]検索(&G)"));
    pmnGoogleTizu = addItem(PopupMenu2, "pmnGoogleTizu", QStringLiteral("Google[地図]検索(&T)"));
    N1 = addSeparator(PopupMenu2, "N1");
    pmnToClipboard =
        addItem(PopupMenu2, "pmnToClipboard", QStringLiteral("クリップボードにコピー(&C)"));
    pmnMojisakujo = addItem(PopupMenu2, "pmnMojisakujo", QStringLiteral("リストから削除(&X)"));
    // The three searches share one method and differ only in the kind they pass.
    connect(omnGoogleWeb, &QAction::triggered, this, [this] { oboegakiKensak(WebSearch); });
    connect(pmnGoogleGazo, &QAction::triggered, this, [this] { oboegakiKensak(ImageSearch); });
    connect(pmnGoogleTizu, &QAction::triggered, this, [this] { oboegakiKensak(MapSearch); });
    connect(pmnToClipboard, &QAction::triggered, this, handler(this, &TForm1::pmnToClipboardClick));
    connect(pmnMojisakujo, &QAction::triggered, this, handler(this, &TForm1::pmnMojisakujoClick));

    // The extras menu, opened by the right click on ToolButton1 that buildRightColumn() connects.
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    pmnnetJikok = addItem(PopupMenu3, "pmnnetJikok", QStringLiteral("日本標準時のページ(&N)"));
    pmnPasoJikok =
        addItem(PopupMenu3, "pmnPasoJikok", QStringLiteral("パソコンの時刻設定パネル(&P)"));
    pmnOkiniImport =
        addItem(PopupMenu3, "pmnOkiniImport", QStringLiteral("お気に入りの読み込み(&I)…"));
    pmnOkiniExport =
        addItem(PopupMenu3, "pmnOkiniExport", QStringLiteral("お気に入りの書き出し(&E)…"));
    N2 = addSeparator(PopupMenu3, "N2");
    pmVajon = addItem(PopupMenu3, "pmVajon", QStringLiteral("バージョン情報(&V)"));
    connect(pmnnetJikok, &QAction::triggered, this, handler(this, &TForm1::pmnnetJikokClick));
    connect(pmnPasoJikok, &QAction::triggered, this, handler(this, &TForm1::pmnPasoJikokClick));
    connect(pmnOkiniImport, &QAction::triggered, this, handler(this, &TForm1::pmnOkiniImportClick));
    connect(pmnOkiniExport, &QAction::triggered, this, handler(this, &TForm1::pmnOkiniExportClick));
    connect(pmVajon, &QAction::triggered, this, handler(this, &TForm1::pmVajonClick));
}

void TForm1::buildStatusBar()
{
    // A thin bar inside the status bar while the main view loads a page.
    loadProgress = new QProgressBar(StatusBar1);
    loadProgress->setObjectName(QStringLiteral("loadProgress"));
    loadProgress->setRange(0, 100);
    loadProgress->setTextVisible(false);
    loadProgress->setFixedSize(100, 9);
    loadProgress->setAccessibleName(texts::loading);
    // Hidden until a progress of 0 or more is reported, below.
    loadProgress->hide();
    // Added as a permanent widget, since a message from showMessage() would cover an ordinary one.
    StatusBar1->addPermanentWidget(loadProgress);

    PageStatus *status = m_page->status();
    connect(status, &PageStatus::changed, this, [this, status] {
        const QString text = status->text();
        if (text.isEmpty())
            StatusBar1->clearMessage();
        else
            StatusBar1->showMessage(text);
        const int progress = status->progress();
        // A negative progress means that there is nothing to show: -1 hides the bar and sets it to
        // 0, while 40 shows it at 40. Without qMax() the bar would ignore the -1 as out of range
        // and keep its old value.
        loadProgress->setVisible(progress >= 0);
        loadProgress->setValue(qMax(progress, 0));
    });
}

void TForm1::setTabOrder()
{
    // The tab bar, not the page control that holds the lists, starts the chain.
    const QList<QWidget *> order = {PageControl1->tabBar(),
                                    ListView1,
                                    ListView2,
                                    ListView3,
                                    ListView4,
                                    ListView5,
                                    m_find->field(),
                                    ListViewMojiretu,
                                    bbtnGoogle,
                                    bbtnModoru,
                                    bbtnSusumu,
                                    bbtnYomu,
                                    ComboBox1,
                                    bbtnLinkView};
    // Links each widget to the one before it, so the pairs must run in list order and the loop
    // starts at 1. The call below needs its QWidget:: because this method's own name hides the
    // static one.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Goes through PageStatus and not straight to StatusBar1, whose text the handler in
// buildStatusBar() replaces or clears at each change. Needs m_page, so it cannot be used before
// buildCentreColumn() has run.
void TForm1::showStatusMessage(const QString &text)
{
    m_page->status()->showMessage(text);
}

} // namespace pelmora::ui
