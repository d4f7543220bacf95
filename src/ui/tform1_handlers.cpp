// What the main window does for the user: navigation, link routing, the
// searches, the favourites and memo lists, and the extras menu.

#include "aboutbox.h"
#include "address.h"
#include "failuredialog.h"
#include "forms.h"
#include "listview.h"
#include "services.h"
#include "store/linelist.h"
#include "texts.h"
#include "tform1.h"
#include "tform2.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace pelmora::ui {

namespace {

// Text on the clipboard up to its first NUL; empty when it holds no text.
QString clipboardText()
{
    QString text = QGuiApplication::clipboard()->text();
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// Shown means in front and usable, also when the user had minimised it.
void comeForward(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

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
    // An address opens; other text (words, one word without a dot) is
    // searched for on the web, as every browser's address box does.
    const QString text = ComboBox1->currentText();
    const TypedAddress typed = typedAddress(text);
    if (!typed.url.isEmpty())
        EdgeBrowser1->Navigate(typed.url);
    else if (!typed.refusal.isEmpty())
        EdgeBrowser1->Navigate(searchAddress(WebSearch, text.trimmed()));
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

void TForm1::open(Route route, const QString &url)
{
    switch (route) {
    case Route::MainView:
        EdgeBrowser1->Navigate(url);
        break;
    case Route::SubNavigateShow:
        subNavigateShow(url);
        break;
    case Route::SubShowNavigate:
        subShowNavigate(url);
        break;
    case Route::SubNavigateSizeShow:
        subNavigateSizeShow(url);
        break;
    }
}

void TForm1::showSubWindow()
{
    if (m_form2)
        comeForward(m_form2);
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
    open(routeFor(Request::Favourite, acOkiniBetu->isChecked(), acLinkHontai->isChecked()), url);
}

void TForm1::routeSearch(const QString &url)
{
    open(routeFor(Request::Search, acOkiniBetu->isChecked(), acLinkHontai->isChecked()), url);
}

void TForm1::bbtnLinkViewClick()
{
    // A host name typed without a scheme opens here as in the address box;
    // any other text goes on as it stands.
    const QString text = ComboBox1->currentText();
    const QString url = typedAddress(text).url;
    open(routeFor(Request::LinkViewButton, acOkiniBetu->isChecked(), acLinkHontai->isChecked()),
         url.isEmpty() ? text : url);
}

void TForm1::EdgeBrowser1NewWindowRequested(web::NewWindowRequest &args)
{
    const QString uri = args.uri();
    open(routeFor(Request::NewWindow, acOkiniBetu->isChecked(), acLinkHontai->isChecked()), uri);
    args.putHandled(true); // no window of the engine's own
}

void TForm1::bringToFront(const QString &address)
{
    comeForward(this);
    if (!address.isEmpty())
        EdgeBrowser1->Navigate(address);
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
    // The program copies the page's selection itself: no page may write the
    // clipboard, so none can plant text in the memo list.
    EdgeBrowser1->CopySelection();
    QString searchText;
    const QMimeData *offered = clipboard->mimeData();
    if (offered && offered->hasText()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("情報"),
                        QStringLiteral("選択文字列をGoogle検索します"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("SearchConfirmation"));
        box.setDefaultButton(QMessageBox::Ok);
        if (box.exec() != QMessageBox::Ok)
            return;
        searchText = clipboardText();
    }
    routeSearch(searchAddress(WebSearch, searchText));
}

// ---- favourites --------------------------------------------------------------------------

void TForm1::tbtnListTuikaClick()
{
    ListView *list = activeList();
    if (!list || refusedAsLocked(list))
        return;
    list->appendFavourite(EdgeBrowser1->DocumentTitle(), EdgeBrowser1->LocationURL(), true);
    // Seen where it went, so that nobody adds it twice.
    QTreeWidgetItem *added = list->topLevelItem(list->count() - 1);
    list->setCurrentItem(added);
    list->scrollToItem(added);
    showStatusMessage(texts::addedTo(listIndex(list)));
}

void TForm1::pmnListSakujoClick()
{
    ListView *list = activeList();
    if (!list)
        return;
    const int row = list->selectedRow();
    if (row >= 0 && !refusedAsLocked(list))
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
    if (refusedAsLocked(ListViewMojiretu))
        return;
    ListViewMojiretu->appendText(QString());
    // One entry stays one entry across restarts: the file holds one a line,
    // so the list shows from the start what is stored.
    const QString text = store::asOneLine(clipboardText());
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
    if (row >= 0 && !refusedAsLocked(ListViewMojiretu))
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
        if (!program.isEmpty() && QProcess::startDetached(program, panel.mid(1)))
            return;
    }
    showStatusMessage(texts::noTimeSettings);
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
