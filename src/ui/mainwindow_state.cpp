// The main window's show and close sequences and its stored lists.

#include "devicepixels.h"
#include "failuredialog.h"
#include "findfavourites.h"
#include "listview.h"
#include "mainwindow.h"
#include "pagefocus.h"
#include "pictures.h"
#include "screenfit.h"
#include "services.h"
#include "store/failure.h"
#include "store/placement.h"
#include "texts.h"
#include "web/addresstext.h"
#include "web/boxes.h"
#include "web/showntext.h"
#include "windowframe.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>

namespace pelmora::ui {

void MainWindow::showEvent(QShowEvent *event)
{
    // Restoring a minimised window shows it again; the sequence runs once.
    if (!m_shown) {
        m_shown = true;
        runHandler([this] { firstShow(); });
        lockLists();
    }
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Every close saves, also after a log-off's save that was then cancelled:
    // what is on disk already is not written again. When a save fails the
    // user chooses: try again, end without saving, or keep the window open.
    for (;;) {
        const QStringList failures = saveForClose();
        if (failures.isEmpty())
            break;
        const CloseChoice choice = askAfterFailedClose(failures);
        if (choice == CloseChoice::Retry)
            continue;
        if (choice == CloseChoice::KeepOpen) {
            event->ignore(); // the next close tries again
            return;
        }
        break;
    }
    event->accept();
    emit closed();
}

MainWindow::CloseChoice MainWindow::askAfterFailedClose(const QStringList &failures)
{
    web::BoxRequest box;
    box.name = QStringLiteral("FailureBox");
    box.icon = QMessageBox::Critical;
    box.title = applicationTitle(QCoreApplication::applicationFilePath());
    box.text = failureText(failures);
    box.buttons = QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel;
    box.buttonTexts = {{QMessageBox::Retry, texts::retryClose},
                       {QMessageBox::Discard, texts::closeWithoutSaving},
                       {QMessageBox::Cancel, texts::keepOpen}};
    box.defaultButton = QMessageBox::Retry;
    box.escapeButton = QMessageBox::Cancel;
    box.parent = this;
    const QMessageBox::StandardButton answer = web::Boxes::ask(box);
    if (answer == QMessageBox::Retry)
        return CloseChoice::Retry;
    if (answer == QMessageBox::Discard)
        return CloseChoice::WithoutSaving;
    return CloseChoice::KeepOpen;
}

bool MainWindow::saveBeforeSessionEnds()
{
    const QStringList failures = saveForClose();
    if (!failures.isEmpty())
        showFailure(failureText(failures));
    return failures.isEmpty();
}

QStringList MainWindow::saveForTermination()
{
    // The system ends the program: what could not be saved is told, not
    // asked about, and the saves after a change stay held.
    return saveEverything();
}

QStringList MainWindow::saveEverything()
{
    // Each file on its own: a placement or a list that cannot be written
    // costs that file alone. The lists go in the order the storage session
    // decides, a list that took entries from another before that other.
    m_storage->pauseSaves();
    QStringList failures;
    try {
        storePlacement();
    } catch (...) {
        failures << messageOf(std::current_exception());
    }
    return failures + m_storage->saveAll();
}

void MainWindow::firstShow()
{
    QGuiApplication::clipboard()->clear();
    m_find->close(); // it finds in the lists as read, never in what went before
    m_listTabs->setCurrentIndex(0);
    m_storage->folder().ensureFolders();
    applyPlacement();
    // A list that cannot be read costs that list alone: the others load, the
    // home page is requested, and one box at the end names every such file.
    const QStringList problems = m_storage->load();
    focusPageWhenLoaded(m_view);
    m_view->load(
        web::addressFromText(m_startAddress.isEmpty() ? m_services.homePage : m_startAddress));
    if (!problems.isEmpty())
        throw Failure(failureText(problems));
}

QStringList MainWindow::saveForClose()
{
    // The saves under way end first; then everything is saved here, where a
    // failure can keep the window open. Should the program go on (a failure,
    // a log-off that was cancelled), changes are saved soon again.
    const QStringList failures = saveEverything();
    m_storage->resumeSaves();
    return failures;
}

void MainWindow::applyPlacement()
{
    const store::Placement p = store::readPlacement(m_storage->folder().placementFile());
    m_placedDevice = QRect(p.left, p.top, p.width, p.height);
    // Bounds that do not fit the screen they are on (or are on none) are
    // fitted into its work area for this run; the stored values stay
    // unless the user moves or resizes the window.
    m_placedLogical = fittedToScreen(logicalFromDevice(m_placedDevice));
    m_frame->setOuterBounds(m_placedLogical);
}

void MainWindow::storePlacement()
{
    // A maximised window stores its maximised bounds; a minimised one the
    // bounds it has when restored.
    const QRect outer =
        isMinimized() ? normalGeometry() + m_frame->margins() : m_frame->outerBounds();
    // A window the user left where it was placed keeps its stored values to
    // the pixel, whatever the scaling rounded (a frame of a fractional size
    // may come out a pixel off).
    const int slack = devicePixelRatioF() == 1 ? 0 : 1;
    const QRect device =
        isNear(outer, m_placedLogical, slack) ? m_placedDevice : deviceFromLogical(outer);
    store::writePlacement(m_storage->folder().placementFile(),
                          {device.x(), device.y(), device.width(), device.height()});
}

void MainWindow::lockLists()
{
    // A folder the program cannot write is said once; its lists are locked so
    // that no change is made that could not be kept.
    const bool readOnly = m_storage->lockUnwritable();
    for (int i = 0; i < store::FavouriteListCount; ++i) {
        const store::ListId list = store::favouriteList(i);
        if (!m_storage->isLocked(list))
            continue;
        m_listTabs->tabBar()->setTabData(i, true); // the tab draws a padlock
        m_listTabs->tabBar()->setTabToolTip(
            i, web::plainHoverText({texts::lockedTab(m_storage->lockReason(list))}));
        m_listTabs->tabBar()->update();
    }
    const store::ListId memos = store::ListId::Memos;
    if (m_storage->isLocked(memos)) {
        m_memoList->setCaptionIcon(padlockIcon());
        m_memoList->setToolTip(
            web::plainHoverText({texts::lockedTab(m_storage->lockReason(memos))}));
    }
    if (readOnly)
        showStatusMessage(
            texts::readOnlyFolder(QDir::toNativeSeparators(m_storage->folder().path())));
}

bool MainWindow::isLocked(const ListView *list) const
{
    return list && list->isLocked();
}

bool MainWindow::refusedAsLocked(const ListView *list)
{
    if (!isLocked(list))
        return false;
    const store::ListId id = listId(list);
    showStatusMessage(texts::lockedList(id, m_storage->lockReason(id)));
    return true;
}

} // namespace pelmora::ui
