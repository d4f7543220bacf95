#include "tform1.h"

#include "aboutbox.h"
#include "failuredialog.h"
#include "forms.h"
#include "listview.h"
#include "pictures.h"
#include "routing.h"
#include "services.h"
#include "splitter.h"
#include "store/favourites.h"
#include "store/folders.h"
#include "store/memos.h"
#include "store/placement.h"
#include "tform2.h"
#include "windowframe.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace pelmora::ui {

namespace {

constexpr auto CopyScript = "document.getSelection(); document.execCommand('copy');";

QFrame *makePanel(const char *name, QWidget *parent, bool raisedBevel)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    if (raisedBevel) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
    }
    return panel;
}

template <typename Layout> Layout *tightLayout(QWidget *parent)
{
    auto *layout = new Layout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

void setHint(QWidget *button, const QString &hint)
{
    button->setToolTip(hint);
    button->setToolTipDuration(2500);
}

QToolButton *makeToolButton(const char *name, QWidget *bar, int picture, const QString &hint,
                            bool checkable)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(checkable);
    button->setIcon(ImageList::icon(picture));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedWidth(23);
    setHint(button, hint);
    bar->layout()->addWidget(button);
    return button;
}

QPushButton *makeBitButton(const char *name, QWidget *parent, int picture, const QString &hint)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(ImageList::icon(picture));
    button->setIconSize(QSize(16, 16));
    button->setAutoDefault(false);
    setHint(button, hint);
    return button;
}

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

// Text on the clipboard up to its first NUL; empty when it holds no text.
QString clipboardText()
{
    QString text = QGuiApplication::clipboard()->text();
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// Tabs of a fixed width that show their letter only.
class FixedTabBar : public QTabBar
{
public:
    explicit FixedTabBar(QWidget *parent) : QTabBar(parent) {}

protected:
    QSize tabSizeHint(int index) const override
    {
        return QSize(20, QTabBar::tabSizeHint(index).height());
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

class PageControl : public QTabWidget
{
public:
    explicit PageControl(QWidget *parent) : QTabWidget(parent)
    {
        setTabBar(new FixedTabBar(this));
        tabBar()->setExpanding(false);
        tabBar()->setUsesScrollButtons(false);
        tabBar()->setDrawBase(true);
    }
};

const QString FavouriteFolders[5] = {"okiniiri1", "okiniiri2", "okiniiri3", "okiniiri4",
                                     "okiniiri5"};

} // namespace

TForm1::TForm1(QString programFolder, web::WebViewFactory makeWebView, QWidget *parent)
    : QWidget(parent), m_programFolder(std::move(programFolder)), m_frame(new WindowFrame(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pelmora-Main"));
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
    columns = new Splitter(this);
    columns->setObjectName(QStringLiteral("columns"));
    outer->addWidget(columns, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(19);
    outer->addWidget(StatusBar1);

    buildLeftColumn();
    buildCentreColumn(makeWebView);
    buildRightColumn();
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 1);
    columns->setStretchFactor(2, 0);
    columns->handle(1)->setObjectName(QStringLiteral("Splitter1"));
    columns->handle(2)->setObjectName(QStringLiteral("Splitter2"));
    columns->setSizes({145, 802, 100});
    buildMenus();
    setTabOrder();
    resize(1061, 666);
}

TForm1::~TForm1() = default;

void TForm1::buildLeftColumn()
{
    Panel1 = makePanel("Panel1", columns, false);
    Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    columns->addWidget(Panel1);
    auto *layout = tightLayout<QVBoxLayout>(Panel1);

    ToolBar2 = new QWidget(Panel1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setFixedHeight(20);
    auto *bar = tightLayout<QHBoxLayout>(ToolBar2);
    layout->addWidget(ToolBar2);
    tbtnListTuika = makeToolButton("tbtnListTuika", ToolBar2, 3,
                                   QStringLiteral("現在のページをお気に入りへ追加"), false);
    tbtnOkiniBetu = makeToolButton("tbtnOkiniBetu", ToolBar2, 8,
                                   QStringLiteral("お気に入りを本体ウインドウで開くON/OFF"), true);
    tbtnLinkHontai =
        makeToolButton("tbtnLinkHontai", ToolBar2, 9,
                       QStringLiteral("別ウインドウで開くリンクを本体で開くON/OFF"), true);
    bar->addStretch(1);
    connect(tbtnListTuika, &QToolButton::clicked, this, handler(this, &TForm1::tbtnListTuikaClick));

    PageControl1 = new PageControl(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);

    const QList<ListView::Column> columnsOfList = {{QStringLiteral("タイトル"), 120},
                                                   {QStringLiteral("URL"), 50}};
    const QColor colours[5] = {QColor(0xD0, 0xFF, 0xFF), QColor(0xDD, 0xFF, 0xDD),
                               QColor(0xFF, 0xDD, 0xFF), QColor(0xFF, 0xFF, 0xD9),
                               QColor(0xD9, 0xD9, 0xFF)};
    ListView **lists[5] = {&ListView1, &ListView2, &ListView3, &ListView4, &ListView5};
    for (int i = 0; i < 5; ++i) {
        auto *sheet = new QWidget(PageControl1);
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        TabSheets[i] = sheet;
        auto *sheetLayout = tightLayout<QVBoxLayout>(sheet);
        auto *list = new ListView(QStringLiteral("ListView%1").arg(i + 1), columnsOfList,
                                  colours[i], i > 0, sheet);
        sheetLayout->addWidget(list);
        *lists[i] = list;
        PageControl1->addTab(sheet, QString(QChar(u'A' + i)));
        connect(list, &ListView::Click, this,
                [this, list] { runHandler([&] { myListviewClick(list); }); });
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
            PopupMenu1->popup(list->viewport()->mapToGlobal(pos));
        });
    }
}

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
    bbtnGoogle = makeBitButton("bbtnGoogle", Panel8, 4,
                               QStringLiteral("選択文字列をGoogle検索する／右クリックGoogleのHP"));
    bbtnModoru = makeBitButton("bbtnModoru", Panel8, 0, QStringLiteral("戻る"));
    bbtnSusumu = makeBitButton("bbtnSusumu", Panel8, 1, QStringLiteral("進む"));
    bbtnYomu = makeBitButton("bbtnYomu", Panel8, 2, QStringLiteral("右記URLページ表示"));
    int x = 0;
    for (QPushButton *button : {bbtnGoogle, bbtnModoru, bbtnSusumu, bbtnYomu}) {
        button->setGeometry(x, 0, 25, 25);
        x += 24;
    }
    // Only releases of the mouse reach the search button's handler.
    bbtnGoogle->installEventFilter(this);
    connect(bbtnModoru, &QPushButton::clicked, this, handler(this, &TForm1::bbtnModoruClick));
    connect(bbtnSusumu, &QPushButton::clicked, this, handler(this, &TForm1::bbtnSusumuClick));
    connect(bbtnYomu, &QPushButton::clicked, this, handler(this, &TForm1::bbtnYomuClick));

    Panel9 = makePanel("Panel9", Panel4, true);
    bar->addWidget(Panel9, 1);
    auto *boxLayout = tightLayout<QVBoxLayout>(Panel9);
    ComboBox1 = new QComboBox(Panel9);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // The history is filled by completed navigations only, never by Enter.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setFixedHeight(21);
    ComboBox1->setEditText(QStringLiteral("URL"));
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    boxLayout->addWidget(ComboBox1, 0, Qt::AlignTop);

    Panel10 = makePanel("Panel10", Panel4, true);
    Panel10->setFixedSize(25, 25);
    bar->addWidget(Panel10);
    bbtnLinkView =
        makeBitButton("bbtnLinkView", Panel10, 7, QStringLiteral("URLを別ウィンドウで開く"));
    bbtnLinkView->setGeometry(1, 1, 23, 23);
    connect(bbtnLinkView, &QPushButton::clicked, this, handler(this, &TForm1::bbtnLinkViewClick));

    Panel5 = makePanel("Panel5", Panel3, true);
    layout->addWidget(Panel5, 1);
    auto *viewLayout = tightLayout<QVBoxLayout>(Panel5);
    EdgeBrowser1 = makeWebView(Panel5);
    EdgeBrowser1->setObjectName(QStringLiteral("EdgeBrowser1"));
    viewLayout->addWidget(EdgeBrowser1);
    connect(EdgeBrowser1, &web::WebView::NavigationCompleted, this,
            handler(this, &TForm1::EdgeBrowser1NavigationCompleted));
    connect(EdgeBrowser1, &web::WebView::NewWindowRequested, this,
            handler(this, &TForm1::EdgeBrowser1NewWindowRequested));
    connect(EdgeBrowser1, &web::WebView::CreationFailed, this, &showFailure);
    connect(EdgeBrowser1, &web::WebView::FocusAddressRequested, this, [this] {
        ComboBox1->setFocus(Qt::ShortcutFocusReason);
        ComboBox1->lineEdit()->selectAll();
    });
}

void TForm1::buildRightColumn()
{
    Panel2 = makePanel("Panel2", columns, false);
    Panel2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    columns->addWidget(Panel2);
    auto *layout = tightLayout<QVBoxLayout>(Panel2);

    ToolBar3 = new QWidget(Panel2);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    ToolBar3->setFixedHeight(25);
    auto *bar = tightLayout<QHBoxLayout>(ToolBar3);
    layout->addWidget(ToolBar3);
    tbtnClipHarituke = makeToolButton("tbtnClipHarituke", ToolBar3, 6,
                                      QStringLiteral("クリップボードの文字列を追加"), false);
    ToolButton1 = makeToolButton("ToolButton1", ToolBar3, 7,
                                 QStringLiteral("右クリック：バージョン情報"), false);
    bar->addStretch(1);
    connect(tbtnClipHarituke, &QToolButton::clicked, this,
            handler(this, &TForm1::tbtnClipHaritukeClick));
    ToolButton1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolButton1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(ToolButton1->mapToGlobal(pos)); });

    Panel6 = makePanel("Panel6", Panel2, true);
    layout->addWidget(Panel6, 1);
    auto *listLayout = tightLayout<QVBoxLayout>(Panel6);
    ListViewMojiretu =
        new ListView(QStringLiteral("ListViewMojiretu"), {{QStringLiteral("文字列"), 90}},
                     QColor(0xFF, 0xE6, 0xCC), true, Panel6);
    listLayout->addWidget(ListViewMojiretu);
    connect(ListViewMojiretu, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                PopupMenu2->popup(ListViewMojiretu->viewport()->mapToGlobal(pos));
            });
}

void TForm1::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    pmnListSakujo = addItem(PopupMenu1, "pmnListSakujo", QStringLiteral("選択項目を削除(&X)"));
    connect(pmnListSakujo, &QAction::triggered, this, handler(this, &TForm1::pmnListSakujoClick));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    omnGoogleWeb = addItem(PopupMenu2, "omnGoogleWeb", QStringLiteral("Google[ウェブ]検索(&W)"));
    pmnGoogleGazo = addItem(PopupMenu2, "pmnGoogleGazo", QStringLiteral("Google[画像]検索(&G)"));
    pmnGoogleTizu = addItem(PopupMenu2, "pmnGoogleTizu", QStringLiteral("Google[地図]検索(&T)"));
    N1 = addSeparator(PopupMenu2, "N1");
    pmnToClipboard =
        addItem(PopupMenu2, "pmnToClipboard", QStringLiteral("クリップボードにコピー(&C)"));
    pmnMojisakujo = addItem(PopupMenu2, "pmnMojisakujo", QStringLiteral("リストから削除(&X)"));
    connect(omnGoogleWeb, &QAction::triggered, this, [this] { oboegakiKensak(WebSearch); });
    connect(pmnGoogleGazo, &QAction::triggered, this, [this] { oboegakiKensak(ImageSearch); });
    connect(pmnGoogleTizu, &QAction::triggered, this, [this] { oboegakiKensak(MapSearch); });
    connect(pmnToClipboard, &QAction::triggered, this, handler(this, &TForm1::pmnToClipboardClick));
    connect(pmnMojisakujo, &QAction::triggered, this, handler(this, &TForm1::pmnMojisakujoClick));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    pmnnetJikok = addItem(PopupMenu3, "pmnnetJikok", QStringLiteral("日本標準時のページ(&N)"));
    pmnPasoJikok =
        addItem(PopupMenu3, "pmnPasoJikok", QStringLiteral("パソコンの時刻設定パネル(&P)"));
    N2 = addSeparator(PopupMenu3, "N2");
    pmVajon = addItem(PopupMenu3, "pmVajon", QStringLiteral("バージョン情報(&V)"));
    connect(pmnnetJikok, &QAction::triggered, this, handler(this, &TForm1::pmnnetJikokClick));
    connect(pmnPasoJikok, &QAction::triggered, this, handler(this, &TForm1::pmnPasoJikokClick));
    connect(pmVajon, &QAction::triggered, this, handler(this, &TForm1::pmVajonClick));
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
                                    ListViewMojiretu,
                                    bbtnGoogle,
                                    bbtnModoru,
                                    bbtnSusumu,
                                    bbtnYomu,
                                    ComboBox1,
                                    bbtnLinkView};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

std::array<ListView *, 5> TForm1::favouriteLists() const
{
    return {ListView1, ListView2, ListView3, ListView4, ListView5};
}

ListView *TForm1::activeList() const
{
    const int index = PageControl1->currentIndex();
    return index >= 0 && index < 5 ? favouriteLists()[index] : nullptr;
}

QString TForm1::path(const QString &relative) const
{
    return QDir(m_programFolder).filePath(relative);
}

// ---- show and close ----------------------------------------------------------------------

void TForm1::showEvent(QShowEvent *event)
{
    // Restoring a minimised window shows it again; the sequence runs once.
    if (!m_shown) {
        m_shown = true;
        runHandler([this] { FormShow(); });
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!m_saved && !runHandler([this] { FormCloseQuery(); })) {
        event->ignore(); // the window stays open; the next close tries again
        return;
    }
    event->accept();
    emit Closed();
}

void TForm1::FormShow()
{
    QGuiApplication::clipboard()->clear();
    PageControl1->setCurrentIndex(0);
    store::ensureProgramFolders(m_programFolder);
    applyPlacement();
    const auto lists = favouriteLists();
    for (int i = 0; i < 5; ++i)
        okiniiriYom(FavouriteFolders[i] + "/okini0.txt", FavouriteFolders[i] + "/okini1.txt",
                    FavouriteFolders[i] + "/okini2.txt", lists[i]);
    oboeYom();
    EdgeBrowser1->Navigate(services().homePage);
}

void TForm1::FormCloseQuery()
{
    storePlacement();
    const auto lists = favouriteLists();
    for (int i = 0; i < 5; ++i)
        okiniiriKak(FavouriteFolders[i] + "/okini0.txt", FavouriteFolders[i] + "/okini1.txt",
                    FavouriteFolders[i] + "/okini2.txt", lists[i]);
    oboeKak();
}

void TForm1::applyPlacement()
{
    const store::Placement p = store::readPlacement(path(QStringLiteral("data.ini")));
    m_frame->setOuterBounds(QRect(p.left, p.top, p.width, p.height));
}

void TForm1::storePlacement()
{
    // A maximised window stores its maximised bounds; a minimised one the
    // bounds it has when restored.
    const QRect outer =
        isMinimized() ? normalGeometry() + m_frame->margins() : m_frame->outerBounds();
    store::writePlacement(path(QStringLiteral("data.ini")),
                          {outer.x(), outer.y(), outer.width(), outer.height()});
}

void TForm1::okiniiriYom(const QString &f1, const QString &f2, const QString &f3, ListView *LV)
{
    LV->appendFavourites(store::loadFavourites({path(f1), path(f2), path(f3)}));
    const auto lists = favouriteLists();
    m_favouritesLoaded[std::find(lists.begin(), lists.end(), LV) - lists.begin()] = true;
}

void TForm1::okiniiriKak(const QString &f1, const QString &f2, const QString &f3, ListView *LV)
{
    const auto lists = favouriteLists();
    if (!m_favouritesLoaded[std::find(lists.begin(), lists.end(), LV) - lists.begin()])
        return; // its stored files were never read: keep them
    QList<store::Favourite> entries;
    entries.reserve(LV->count());
    for (int i = 0; i < LV->count(); ++i)
        entries.append({LV->title(i), LV->url(i), LV->checked(i)});
    store::saveFavourites({path(f1), path(f2), path(f3)}, entries);
}

void TForm1::oboeYom()
{
    ListViewMojiretu->appendTexts(store::loadMemos(path(QStringLiteral("oboegaki.txt"))));
    m_memosLoaded = true;
}

void TForm1::oboeKak()
{
    if (!m_memosLoaded)
        return; // its stored file was never read: keep it
    QStringList memos;
    for (int i = 0; i < ListViewMojiretu->count(); ++i)
        memos.append(ListViewMojiretu->text(i));
    store::saveMemos(path(QStringLiteral("oboegaki.txt")), memos);
}

// ---- navigation --------------------------------------------------------------------------

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ComboBox1 || watched == ComboBox1->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() == 1) {
            char16_t key = typed.front().unicode();
            runHandler([&] { ComboBox1KeyPress(key); });
            if (key == 0)
                return true; // consumed: nothing else reacts to it
        }
    }
    if (watched == bbtnGoogle && event->type() == QEvent::MouseButtonRelease) {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        runHandler([&] { bbtnGoogleMouseUp(button); });
        bbtnGoogle->setDown(false);
        return true;
    }
    if (watched == bbtnGoogle && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
            return true; // the keyboard starts no search
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::ComboBox1KeyPress(char16_t &key)
{
    if (key == 13) {
        key = 0;
        bbtnYomuClick();
    }
}

void TForm1::bbtnYomuClick()
{
    EdgeBrowser1->Navigate(ComboBox1->currentText());
}

void TForm1::bbtnModoruClick()
{
    EdgeBrowser1->GoBack();
}

void TForm1::bbtnSusumuClick()
{
    EdgeBrowser1->GoForward();
}

void TForm1::EdgeBrowser1NavigationCompleted(bool, int)
{
    setWindowTitle(EdgeBrowser1->DocumentTitle());
    const QString address = EdgeBrowser1->LocationURL();
    ComboBox1->setEditText(address);
    ComboBox1->addItem(address);
    ComboBox1->setEditText(address);
}

// ---- link routing ------------------------------------------------------------------------

void TForm1::showSubWindow()
{
    if (!m_form2)
        return;
    m_form2->show();
    m_form2->raise();
    m_form2->activateWindow();
}

void TForm1::subNavigateShow(const QString &url)
{
    m_form2->EdgeBrowser2->Navigate(url);
    showSubWindow();
}

void TForm1::subShowNavigate(const QString &url)
{
    showSubWindow();
    m_form2->EdgeBrowser2->Navigate(url);
}

void TForm1::subNavigateSizeShow(const QString &url)
{
    m_form2->EdgeBrowser2->Navigate(url);
    m_form2->setOuterSize(EdgeBrowser1->size());
    showSubWindow();
}

void TForm1::routeFavourite(const QString &url)
{
    if (routeFor(Request::Favourite, tbtnOkiniBetu->isChecked(), tbtnLinkHontai->isChecked()) ==
        Route::MainView)
        EdgeBrowser1->Navigate(url);
    else
        subNavigateShow(url);
}

void TForm1::routeSearch(const QString &url)
{
    if (routeFor(Request::Search, tbtnOkiniBetu->isChecked(), tbtnLinkHontai->isChecked()) ==
        Route::MainView)
        EdgeBrowser1->Navigate(url);
    else
        subShowNavigate(url);
}

void TForm1::bbtnLinkViewClick()
{
    subNavigateSizeShow(ComboBox1->currentText());
}

void TForm1::EdgeBrowser1NewWindowRequested(web::NewWindowRequest &args)
{
    const QString uri = args.uri();
    if (routeFor(Request::NewWindow, tbtnOkiniBetu->isChecked(), tbtnLinkHontai->isChecked()) ==
        Route::ServeInMainView) {
        args.putNewWindow(EdgeBrowser1);
        return;
    }
    subNavigateSizeShow(uri);
    args.putHandled(true);
}

// ---- selected-text search ----------------------------------------------------------------

void TForm1::bbtnGoogleMouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        copyGoogle();
    else if (button == Qt::RightButton)
        EdgeBrowser1->Navigate(services().homePage);
}

void TForm1::copyGoogle()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString());
    EdgeBrowser1->ExecuteScript(QLatin1String(CopyScript));
    QString searchText;
    const QMimeData *offered = clipboard->mimeData();
    if (offered && offered->hasText()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("情報"),
                        QStringLiteral("選択文字列をGoogle検索します"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("SearchConfirmation"));
        box.setDefaultButton(QMessageBox::Ok);
        // The page's copy lands on the clipboard while the box is open.
        if (box.exec() != QMessageBox::Ok)
            return;
        searchText = clipboardText();
    }
    routeSearch(searchAddress(WebSearch, searchText));
}

// ---- favourites --------------------------------------------------------------------------

void TForm1::tbtnListTuikaClick()
{
    if (ListView *list = activeList())
        list->appendFavourite(EdgeBrowser1->DocumentTitle(), EdgeBrowser1->LocationURL(), true);
}

void TForm1::pmnListSakujoClick()
{
    ListView *list = activeList();
    if (!list)
        return;
    const int row = list->selectedRow();
    if (row >= 0)
        delete list->takeTopLevelItem(row);
}

void TForm1::myListviewClick(ListView *selList)
{
    const int row = selList->selectedRow();
    if (row >= 0)
        routeFavourite(selList->url(row));
}

// ---- memo list ---------------------------------------------------------------------------

void TForm1::tbtnClipHaritukeClick()
{
    ListViewMojiretu->appendText(QString());
    const QString text = clipboardText();
    ListViewMojiretu->topLevelItem(ListViewMojiretu->count() - 1)->setText(0, text);
}

void TForm1::oboegakiKensak(int syu)
{
    // A search never shows a message: whatever goes wrong is dropped.
    try {
        const int row = ListViewMojiretu->selectedRow();
        if (row < 0)
            return;
        const QString text = ListViewMojiretu->text(row);
        if (text.isEmpty())
            return;
        routeSearch(searchAddress(syu, text));
    } catch (...) {
    }
}

void TForm1::pmnToClipboardClick()
{
    const int row = ListViewMojiretu->selectedRow();
    if (row >= 0)
        QGuiApplication::clipboard()->setText(ListViewMojiretu->text(row));
}

void TForm1::pmnMojisakujoClick()
{
    const int row = ListViewMojiretu->selectedRow();
    if (row >= 0)
        delete ListViewMojiretu->takeTopLevelItem(row);
}

// ---- extras ------------------------------------------------------------------------------

void TForm1::pmnnetJikokClick()
{
    EdgeBrowser1->Navigate(services().timePage);
}

void TForm1::pmnPasoJikokClick()
{
#ifdef Q_OS_WIN
    QProcess process;
    process.setProgram(QStringLiteral("rundll32.exe"));
    process.setNativeArguments(QStringLiteral("shell32.dll,Control_RunDLL timedate.cpl"));
    process.startDetached();
#else
    // The desktop's own date and time settings; the first one installed.
    const QList<QStringList> panels = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("datetime")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_clock")},
        {QStringLiteral("systemsettings5"), QStringLiteral("clock")},
        {QStringLiteral("xfce4-datetime-settings")},
        {QStringLiteral("time-admin")},
    };
    for (const QStringList &panel : panels) {
        const QString program = QStandardPaths::findExecutable(panel.first());
        if (!program.isEmpty()) {
            QProcess::startDetached(program, panel.mid(1));
            return;
        }
    }
#endif
}

void TForm1::pmVajonClick()
{
    auto *box = new TAboutBox(this);
    AboutBox = box;
    box->exec();
    box->deleteLater();
}

} // namespace pelmora::ui
