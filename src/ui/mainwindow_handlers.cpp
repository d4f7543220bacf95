// What the main window does for the user: navigation, link routing, the
// searches, the favourites and memo lists, and the extras menu.

#include "aboutbox.h"
#include "address.h"
#include "addressline.h"
#include "failuredialog.h"
#include "listview.h"
#include "mainwindow.h"
#include "pagefocus.h"
#include "services.h"
#include "store/bookmarkfile.h"
#include "store/entrylist.h"
#include "store/entrytext.h"
#include "store/fileerrors.h"
#include "store/linelist.h"
#include "subwindow.h"
#include "texts.h"
#include "web/addresstext.h"
#include "web/boxes.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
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

QString desktopFileChoice(QWidget *parent, MainWindow::FileUse use, const QString &caption,
                          const QString &proposed, const QString &filters)
{
    if (use == MainWindow::FileUse::Open)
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
    case store::BookmarkProblem::NotRegular:
        return texts::notRegularFile(read.kind);
    case store::BookmarkProblem::TooLarge:
        return texts::tooLarge(store::BookmarkFileLimit);
    case store::BookmarkProblem::NotBookmarks:
        return texts::noBookmarkDeclaration;
    case store::BookmarkProblem::NoBookmarkList:
        return texts::noBookmarkList;
    case store::BookmarkProblem::UnknownCharset:
        return texts::unknownCharset(read.detail);
    case store::BookmarkProblem::Undecodable:
        return texts::undecodableBytes(read.line);
    case store::BookmarkProblem::UndecodableUndeclared:
        return texts::undeclaredUndecodable(read.line);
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

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_addressBox || watched == m_addressBox->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        // Enter opens what was typed, Shift+Enter in the sub window, and
        // nothing else reacts to it.
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->text() == QLatin1String("\r") && modifiers == Qt::ShiftModifier) {
            runHandler([this] { openTypedAddressElsewhere(); });
            return true;
        }
        if (key->text() == QLatin1String("\r")) {
            runHandler([this] { openTypedAddress(); });
            return true;
        }
    }
    if (watched == m_searchButton && event->type() == QEvent::MouseButtonRelease) {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        runHandler([&] { searchButtonReleased(button); });
        m_searchButton->setDown(false);
        return true;
    }
    if (watched == m_searchButton && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
            return true; // the keyboard starts no search
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::openTypedAddress()
{
    // An address opens; other text (words, one word without a dot) is
    // searched for on the web, as every browser's address box does. The
    // address shown, untouched, opens exactly as it was stored.
    focusPageWhenLoaded(m_view);
    if (const QString shown = m_addressLine->shownAddress(); !shown.isEmpty()) {
        m_view->load(web::addressFromText(shown));
        return;
    }
    const QString text = m_addressBox->currentText();
    const TypedAddress typed = typedAddress(text);
    if (!typed.url.isEmpty())
        m_view->load(web::addressFromText(typed.url));
    else if (!typed.refusal.isEmpty())
        m_view->load(
            web::addressFromText(searchAddress(m_services, SearchKind::Web, text.trimmed())));
}

void MainWindow::goBack()
{
    m_view->back();
}

void MainWindow::goForward()
{
    m_view->forward();
}

void MainWindow::showAddress(const QString &address)
{
    // Shown as people read it; the item keeps the address itself.
    m_addressBox->addItem(AddressLine::shownText(address), address);
    m_addressLine->showAddress(address);
}

// ---- link routing ------------------------------------------------------------------------

void MainWindow::open(Route route, const QUrl &url)
{
    focusPageWhenLoaded(route == Route::MainView ? m_view : m_subWindow->view());
    switch (route) {
    case Route::MainView:
        m_view->load(url);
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

void MainWindow::showSubWindow()
{
    if (m_subWindow)
        comeForward(m_subWindow);
}

void MainWindow::subNavigateShow(const QUrl &url)
{
    m_subWindow->view()->load(url);
    showSubWindow();
}

void MainWindow::subShowNavigate(const QUrl &url)
{
    showSubWindow();
    m_subWindow->view()->load(url);
}

void MainWindow::subNavigateSizeShow(const QUrl &url)
{
    m_subWindow->view()->load(url);
    m_subWindow->setOuterSize(m_view->size());
    showSubWindow();
}

void MainWindow::routeFavourite(const QString &url)
{
    open(routeFor(Request::Favourite, favouritesInMain(), newWindowsInMain()),
         web::addressFromText(url));
}

void MainWindow::routeSearch(const QString &url)
{
    open(routeFor(Request::Search, favouritesInMain(), newWindowsInMain()),
         web::addressFromText(url));
}

void MainWindow::openTypedAddressElsewhere()
{
    // A host name typed without a scheme opens here as in the address box;
    // any other text goes on as it stands.
    const QString text = m_addressBox->currentText();
    const QString shown = m_addressLine->shownAddress();
    const QString url = shown.isEmpty() ? typedAddress(text).url : shown;
    open(routeFor(Request::LinkViewButton, favouritesInMain(), newWindowsInMain()),
         web::addressFromText(url.isEmpty() ? text : url));
}

void MainWindow::routeNewWindow(web::NewWindowRequest &request)
{
    open(routeFor(Request::NewWindow, favouritesInMain(), newWindowsInMain()),
         request.requestedUrl());
    request.setHandled(true); // no window of the engine's own
}

bool MainWindow::favouritesInMain() const
{
    return m_favouritesInMain->isChecked();
}

bool MainWindow::newWindowsInMain() const
{
    return m_newWindowsInMain->isChecked();
}

void MainWindow::bringToFront(const QString &address)
{
    comeForward(this);
    if (!address.isEmpty()) {
        focusPageWhenLoaded(m_view);
        m_view->load(web::addressFromText(address));
    }
}

// ---- selected-text search ----------------------------------------------------------------

void MainWindow::searchButtonReleased(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        searchSelection();
    else if (button == Qt::RightButton)
        openHomePage();
}

void MainWindow::searchSelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString());
    // The program copies the page's selection itself: no page may write the
    // clipboard, so none can plant text in the memo list.
    m_view->copySelection();
    QString searchText;
    const QMimeData *offered = clipboard->mimeData();
    if (offered && offered->hasText()) {
        web::BoxRequest box;
        box.name = QStringLiteral("SearchConfirmation");
        box.title = texts::searchConfirmationCaption;
        box.text = texts::searchConfirmation;
        box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        box.defaultButton = QMessageBox::Ok;
        box.parent = this;
        if (web::Boxes::ask(box) != QMessageBox::Ok)
            return;
        searchText = clipboardText();
    }
    routeSearch(searchAddress(m_services, SearchKind::Web, searchText));
}

// ---- favourites --------------------------------------------------------------------------

bool MainWindow::followed(const store::EditOutcome &outcome)
{
    if (outcome.refused()) {
        const store::ListId list = outcome.spot.list;
        showStatusMessage(texts::lockedList(list, m_storage->lockReason(list)));
    }
    return outcome.done();
}

void MainWindow::showSpot(const store::ListSpot &spot)
{
    if (spot.list != store::ListId::Memos)
        m_listTabs->setCurrentIndex(store::indexOf(spot.list));
    if (spot.row >= 0)
        viewOf(spot.list)->selectRow(spot.row);
}

void MainWindow::addPageToList()
{
    ListView *list = activeList();
    if (!list)
        return;
    const store::ListId id = listId(list);
    const store::EditOutcome added =
        editor()->add(id, {store::listTitle(m_view->title()), web::addressText(m_view->url()), true});
    if (!followed(added))
        return;
    // Seen where it went, so that nobody adds it twice.
    list->selectRow(added.spot.row);
    showStatusMessage(texts::addedTo(id));
}

void MainWindow::deleteSelectedFavourite()
{
    if (ListView *list = activeList())
        followed(editor()->remove(listId(list), list->selectedRow()));
}

void MainWindow::moveSelectedTo(store::ListId list)
{
    ListView *shown = activeList();
    if (!shown)
        return;
    const store::EditOutcome moved = editor()->moveTo(listId(shown), shown->selectedRow(), list);
    if (!followed(moved))
        return;
    viewOf(list)->selectRow(moved.spot.row);
    showStatusMessage(texts::movedTo(texts::listOrMemos(list)));
}

void MainWindow::dropOnList(ListView *from, int row, ListView *to, bool copy)
{
    const store::ListId target = listId(to);
    const store::EditOutcome dropped = copy ? editor()->copyTo(listId(from), row, target)
                                            : editor()->moveTo(listId(from), row, target);
    if (!followed(dropped))
        return;
    to->selectRow(dropped.spot.row);
    showStatusMessage(copy ? texts::copiedTo(texts::listOrMemos(target))
                           : texts::movedTo(texts::listOrMemos(target)));
}

void MainWindow::moveSelectedBy(ListView *list, int step)
{
    const int row = list->selectedRow();
    if (row < 0)
        return;
    // Past the next row shown: rows that find has hidden are stepped over.
    int to = row + step;
    const int count = list->entries()->count();
    while (to >= 0 && to < count && list->isRowHidden(to, QModelIndex()))
        to += step;
    const store::EditOutcome moved = editor()->reorder(listId(list), row, to);
    if (followed(moved))
        list->selectRow(moved.spot.row);
}

void MainWindow::renameEntry(ListView *list, int row, const QString &title)
{
    followed(editor()->rename(listId(list), row, title));
}

void MainWindow::undoListEdit(store::ListEditor::History history)
{
    const store::EditOutcome undone = editor()->undo(history);
    if (!followed(undone))
        return;
    showSpot(undone.spot);
    showStatusMessage(texts::undone);
}

void MainWindow::redoListEdit(store::ListEditor::History history)
{
    const store::EditOutcome redone = editor()->redo(history);
    if (!followed(redone))
        return;
    showSpot(redone.spot);
    showStatusMessage(texts::redone);
}

void MainWindow::openFavourite(ListView *list)
{
    const int row = list->selectedRow();
    if (row >= 0)
        routeFavourite(list->entries()->entry(row).url);
}

// ---- memo list ---------------------------------------------------------------------------

void MainWindow::pasteMemo()
{
    // One entry stays one entry across restarts: the file holds one a line,
    // so the list shows from the start what is stored.
    const QString text = store::asOneLine(clipboardText());
    followed(editor()->add(store::ListId::Memos, {text, QString(), true}));
}

void MainWindow::searchMemo(SearchKind kind)
{
    // A search never shows a message: whatever goes wrong is dropped.
    try {
        const int row = m_memoList->selectedRow();
        if (row < 0)
            return;
        const QString text = m_memoList->entries()->entry(row).title;
        if (text.isEmpty())
            return;
        routeSearch(searchAddress(m_services, kind, text));
    } catch (...) {
    }
}

void MainWindow::copyMemo()
{
    const int row = m_memoList->selectedRow();
    if (row >= 0)
        QGuiApplication::clipboard()->setText(m_memoList->entries()->entry(row).title);
}

void MainWindow::deleteSelectedMemo()
{
    followed(editor()->remove(store::ListId::Memos, m_memoList->selectedRow()));
}

// ---- extras ------------------------------------------------------------------------------

void MainWindow::openTimePage()
{
    focusPageWhenLoaded(m_view);
    m_view->load(web::addressFromText(m_services.timePage));
}

void MainWindow::openClockSettings()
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

QString MainWindow::chooseFile(FileUse use, const QString &caption, const QString &proposed)
{
    return m_chooseFile ? m_chooseFile(use, caption, proposed, bookmarkFilters())
                        : desktopFileChoice(this, use, caption, proposed, bookmarkFilters());
}

void MainWindow::importFavourites()
{
    const QString path = chooseFile(FileUse::Open, texts::importCaption, QDir::homePath());
    if (path.isEmpty())
        return;
    showStatusMessage(texts::importing(store::nativePath(path)));
    // Read and parsed on a thread of its own: the window goes on meanwhile,
    // also with a file of many megabytes or on a slow disk. What was read is
    // taken through the event loop, however soon it is ready.
    auto *reading = new QFutureWatcher<store::BookmarkRead>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, path] {
        reading->deleteLater();
        runHandler([&] { takeBookmarks(path, reading->result()); });
    });
    reading->setFuture(store::readBookmarkFileLater(path));
}

void MainWindow::takeBookmarks(const QString &path, const store::BookmarkRead &read)
{
    if (read.problem != store::BookmarkProblem::None) {
        showStatusMessage(QString());
        warn(this, "BookmarkImportRefused", texts::importCaption,
             texts::notImported(store::nativePath(path), refusalReason(read)));
        return;
    }
    // The program's own export fills each list it marked; any other file
    // goes into the list shown. A file is taken whole or not at all: one
    // change, taken back by one undo, saved soon as any other.
    std::array<QList<store::Favourite>, store::FavouriteListCount> rows;
    for (int i = 0; i < store::FavouriteListCount; ++i)
        rows[i] = m_lists[i]->entries()->rows();
    const int shown = m_listTabs->currentIndex();
    const store::BookmarkImport plan = store::planBookmarkImport(rows, shown, read);
    QList<store::ListEditor::Rows> lists;
    QList<std::pair<store::ListId, qsizetype>> added;
    for (int i = 0; i < store::FavouriteListCount; ++i) {
        if (plan.added[i].isEmpty())
            continue;
        lists.append({store::favouriteList(i), plan.added[i]});
        added.append({store::favouriteList(i), plan.added[i].size()});
    }
    const store::EditOutcome imported = editor()->append(lists);
    if (imported.refused()) {
        followed(imported);
        return;
    }
    if (shown >= 0 && !plan.added[shown].isEmpty()) {
        ListView *list = m_lists[shown];
        list->scrollTo(list->model()->index(rows[shown].size(), 0));
    }
    if (added.isEmpty() && shown >= 0)
        added.append({store::favouriteList(shown), 0});
    showStatusMessage(texts::imported(added, plan.skipped));
}

void MainWindow::exportFavourites()
{
    QString path = chooseFile(FileUse::Save, texts::exportCaption,
                              QDir::home().filePath(QStringLiteral("bookmarks.html")));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".html");
    QList<QList<store::Favourite>> lists;
    for (const ListView *list : m_lists)
        lists.append(list->entries()->rows());
    try {
        store::writeBookmarkFile(path, lists);
    } catch (const Failure &failure) {
        warn(this, "BookmarkExportFailed", texts::exportCaption,
             texts::notExported(store::nativePath(path), failure.message()));
        return;
    }
    showStatusMessage(texts::exported(store::nativePath(path)));
}

void MainWindow::showAbout()
{
    auto *box = new AboutBox(this);
    box->exec();
    box->deleteLater();
}

} // namespace pelmora::ui
