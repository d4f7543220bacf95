// What the main window does for the user: navigation, link routing, the
// searches, the favourites and memo lists, and the extras menu.

#include "aboutbox.h"
#include "address.h"
#include "failuredialog.h"
#include "listedits.h"
#include "listview.h"
#include "services.h"
#include "store/bookmarkfile.h"
#include "store/fileerrors.h"
#include "store/linelist.h"
#include "texts.h"
#include "tform1.h"
#include "tform2.h"
#include "web/addresstext.h"
#include "web/boxes.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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

QString desktopFileChoice(QWidget *parent, TForm1::FileUse use, const QString &caption,
                          const QString &proposed, const QString &filters)
{
    if (use == TForm1::FileUse::Open)
        return QFileDialog::getOpenFileName(parent, caption, proposed, filters);
    // As getSaveFileName, but the dialog itself adds the suffix to a name
    // typed without one, so that it asks before replacing that file too.
    QFileDialog dialog(parent, caption, proposed, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("html"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString bookmarkFilters()
{
    return texts::htmlFilter + QLatin1String(";;") + texts::allFilesFilter;
}

QString refusalReason(const store::BookmarkRead &read)
{
    switch (read.problem) {
    case store::BookmarkProblem::None:
    case store::BookmarkProblem::Unreadable:
        return read.detail;
    case store::BookmarkProblem::NotBookmarks:
        return texts::noBookmarkDeclaration;
    case store::BookmarkProblem::NoBookmarkList:
        return texts::noBookmarkList;
    case store::BookmarkProblem::UnknownCharset:
        return texts::unknownCharset(read.detail);
    case store::BookmarkProblem::Undecodable:
        return texts::undecodableBytes;
    }
    return read.detail;
}

void warn(QWidget *parent, const char *name, const QString &caption, const QString &text)
{
    web::BoxRequest box;
    box.name = QLatin1String(name);
    box.icon = QMessageBox::Warning;
    box.title = caption;
    box.text = text;
    box.parent = parent;
    web::Boxes::ask(box);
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
        EdgeBrowser1->Navigate(web::addressFromText(typed.url));
    else if (!typed.refusal.isEmpty())
        EdgeBrowser1->Navigate(
            web::addressFromText(searchAddress(m_services, WebSearch, text.trimmed())));
}

void TForm1::bbtnModoruClick()
{
    EdgeBrowser1->GoBack();
}

void TForm1::bbtnSusumuClick()
{
    EdgeBrowser1->GoForward();
}

void TForm1::showAddress(const QString &address)
{
    ComboBox1->setEditText(address);
    ComboBox1->addItem(address);
    ComboBox1->setEditText(address);
}

// ---- link routing ------------------------------------------------------------------------

void TForm1::open(Route route, const QString &url)
{
    switch (route) {
    case Route::MainView:
        EdgeBrowser1->Navigate(web::addressFromText(url));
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
    m_form2->EdgeBrowser2->Navigate(web::addressFromText(url));
    showSubWindow();
}

void TForm1::subShowNavigate(const QString &url)
{
    showSubWindow();
    m_form2->EdgeBrowser2->Navigate(web::addressFromText(url));
}

void TForm1::subNavigateSizeShow(const QString &url)
{
    m_form2->EdgeBrowser2->Navigate(web::addressFromText(url));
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
    const QString uri = web::addressText(args.uri());
    open(routeFor(Request::NewWindow, acOkiniBetu->isChecked(), acLinkHontai->isChecked()), uri);
    args.putHandled(true); // no window of the engine's own
}

void TForm1::bringToFront(const QString &address)
{
    comeForward(this);
    if (!address.isEmpty())
        EdgeBrowser1->Navigate(web::addressFromText(address));
}

// ---- selected-text search ----------------------------------------------------------------

void TForm1::bbtnGoogleMouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        copyGoogle();
    else if (button == Qt::RightButton)
        EdgeBrowser1->Navigate(web::addressFromText(m_services.homePage));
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
        web::BoxRequest box;
        box.name = QStringLiteral("SearchConfirmation");
        box.title = QStringLiteral("情報");
        box.text = QStringLiteral("選択文字列をGoogle検索します");
        box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        box.defaultButton = QMessageBox::Ok;
        box.parent = this;
        if (web::Boxes::ask(box) != QMessageBox::Ok)
            return;
        searchText = clipboardText();
    }
    routeSearch(searchAddress(m_services, WebSearch, searchText));
}

// ---- favourites --------------------------------------------------------------------------

void TForm1::tbtnListTuikaClick()
{
    ListView *list = activeList();
    if (!list || refusedAsLocked(list))
        return;
    list->appendFavourite(EdgeBrowser1->DocumentTitle(),
                          web::addressText(EdgeBrowser1->LocationURL()), true);
    // Seen where it went, so that nobody adds it twice.
    list->selectRow(list->count() - 1);
    showStatusMessage(texts::addedTo(listIndex(list)));
}

void TForm1::pmnListSakujoClick()
{
    ListView *list = activeList();
    if (!list)
        return;
    m_edits->remove(list, list->selectedRow());
}

void TForm1::moveSelectedTo(int list)
{
    ListView *shown = activeList();
    if (shown)
        m_edits->moveTo(shown, shown->selectedRow(), favouriteLists()[list], false);
}

void TForm1::moveSelectedBy(ListView *list, int step)
{
    const int row = list->selectedRow();
    if (row < 0)
        return;
    // Past the next row shown: rows that find has hidden are stepped over.
    int to = row + step;
    while (to >= 0 && to < list->count() && list->isRowHidden(to, QModelIndex()))
        to += step;
    m_edits->reorder(list, row, to);
}

void TForm1::undoListEdit()
{
    m_edits->undo();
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
    ListViewMojiretu->setTitle(ListViewMojiretu->count() - 1, text);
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
        routeSearch(searchAddress(m_services, syu, text));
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
    m_edits->remove(ListViewMojiretu, ListViewMojiretu->selectedRow());
}

// ---- extras ------------------------------------------------------------------------------

void TForm1::pmnnetJikokClick()
{
    EdgeBrowser1->Navigate(web::addressFromText(m_services.timePage));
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

QString TForm1::chooseFile(FileUse use, const QString &caption, const QString &proposed)
{
    return m_chooseFile ? m_chooseFile(use, caption, proposed, bookmarkFilters())
                        : desktopFileChoice(this, use, caption, proposed, bookmarkFilters());
}

void TForm1::pmnOkiniImportClick()
{
    ListView *list = activeList();
    if (!list || refusedAsLocked(list))
        return;
    const QString path = chooseFile(FileUse::Open, texts::importCaption, QDir::homePath());
    if (path.isEmpty())
        return;
    // Read whole before anything is added: a file is taken whole or not at all.
    const store::BookmarkRead read = store::readBookmarkFile(path);
    if (read.problem != store::BookmarkProblem::None) {
        warn(this, "BookmarkImportRefused", texts::importCaption,
             texts::notImported(store::nativePath(path), refusalReason(read)));
        return;
    }
    const store::BookmarkMerge merge = store::mergeBookmarks(list->rows(), read);
    if (!merge.added.isEmpty()) {
        const int first = list->count();
        // One insertion, saved soon as any other change to the list.
        list->appendFavourites(merge.added);
        list->scrollTo(list->model()->index(first, 0));
    }
    showStatusMessage(texts::imported(listIndex(list), merge.added.size(), merge.skipped));
}

void TForm1::pmnOkiniExportClick()
{
    QString path = chooseFile(FileUse::Save, texts::exportCaption,
                              QDir::home().filePath(QStringLiteral("bookmarks.html")));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".html");
    QList<QList<store::Favourite>> lists;
    for (const ListView *list : favouriteLists())
        lists.append(list->rows());
    try {
        store::writeBookmarkFile(path, lists);
    } catch (const Failure &failure) {
        warn(this, "BookmarkExportFailed", texts::exportCaption,
             texts::notExported(store::nativePath(path), failure.message()));
        return;
    }
    showStatusMessage(texts::exported(store::nativePath(path)));
}

void TForm1::pmVajonClick()
{
    auto *box = new TAboutBox(this);
    box->exec();
    box->deleteLater();
}

} // namespace pelmora::ui
