// The main window's show and close sequences and its stored lists.

#include "devicepixels.h"
#include "failuredialog.h"
#include "findfavourites.h"
#include "listview.h"
#include "pictures.h"
#include "services.h"
#include "store/failure.h"
#include "store/placement.h"
#include "texts.h"
#include "tform1.h"
#include "web/addresstext.h"
#include "web/boxes.h"
#include "windowframe.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>

namespace pelmora::ui {

QString TForm1::path(const QString &relative) const
{
    return m_storage->folder().filePath(relative);
}

void TForm1::showEvent(QShowEvent *event)
{
    // Restoring a minimised window shows it again; the sequence runs once.
    if (!m_shown) {
        m_shown = true;
        runHandler([this] { FormShow(); });
        lockLists();
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Every close saves, also after a log-off's save that was then cancelled:
    // what is on disk already is not written again. When the save fails the
    // user chooses: try again, end without saving, or keep the window open.
    for (;;) {
        std::exception_ptr failure;
        try {
            FormCloseQuery();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            break;
        const CloseChoice choice = askAfterFailedClose(failureMessage(failure));
        if (choice == CloseChoice::Retry)
            continue;
        if (choice == CloseChoice::KeepOpen) {
            event->ignore(); // the next close tries again
            return;
        }
        break;
    }
    event->accept();
    emit Closed();
}

TForm1::CloseChoice TForm1::askAfterFailedClose(const QString &message)
{
    web::BoxRequest box;
    box.name = QStringLiteral("FailureBox");
    box.icon = QMessageBox::Critical;
    box.title = applicationTitle(QCoreApplication::applicationFilePath());
    box.text = failureText(message);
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

bool TForm1::saveBeforeSessionEnds()
{
    return runHandler([this] { FormCloseQuery(); });
}

QStringList TForm1::saveForTermination()
{
    // The system ends the program: everything that can be saved is, each step
    // on its own, and what could not be is told, not asked about.
    m_storage->pauseSaves();
    QStringList failures;
    try {
        storePlacement();
    } catch (...) {
        failures << failureMessage(std::current_exception());
    }
    return failures + m_storage->saveEach();
}

void TForm1::FormShow()
{
    QGuiApplication::clipboard()->clear();
    m_find->close(); // it finds in the lists as read, never in what went before
    PageControl1->setCurrentIndex(0);
    m_storage->folder().ensureFolders();
    applyPlacement();
    // A list that cannot be read costs that list alone: the others load, the
    // home page is requested, and one box at the end names every such file.
    QStringList problems = m_storage->load();
    EdgeBrowser1->Navigate(
        web::addressFromText(m_startAddress.isEmpty() ? m_services.homePage : m_startAddress));
    if (!problems.isEmpty()) {
        for (QString &problem : problems)
            problem = failureText(problem);
        throw Failure(problems.join(QStringLiteral("\n\n")));
    }
}

void TForm1::FormCloseQuery()
{
    // The saves under way end first; then everything is saved here, where a
    // failure can keep the window open. Should the program go on (a failure,
    // a log-off that was cancelled), changes are saved soon again.
    m_storage->pauseSaves();
    const auto resume = qScopeGuard([this] { m_storage->resumeSaves(); });
    storePlacement();
    m_storage->saveAll();
}

void TForm1::applyPlacement()
{
    const store::Placement p = store::readPlacement(m_storage->folder().placementFile());
    m_placedDevice = QRect(p.left, p.top, p.width, p.height);
    m_placedLogical = logicalFromDevice(m_placedDevice);
    m_frame->setOuterBounds(m_placedLogical);
}

void TForm1::storePlacement()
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

void TForm1::lockLists()
{
    // A folder the program cannot write is said once; its lists are locked so
    // that no change is made that could not be kept.
    const bool readOnly = m_storage->lockUnwritable();
    for (int i = 0; i < store::StorageSession::FavouriteListCount; ++i) {
        if (!m_storage->isLocked(i))
            continue;
        PageControl1->tabBar()->setTabData(i, true); // the tab draws a padlock
        PageControl1->tabBar()->setTabToolTip(i, texts::lockedTab(m_storage->lockReason(i)));
        PageControl1->tabBar()->update();
    }
    const int memos = store::StorageSession::MemoList;
    if (m_storage->isLocked(memos)) {
        ListViewMojiretu->setCaptionIcon(padlockIcon());
        ListViewMojiretu->setToolTip(texts::lockedTab(m_storage->lockReason(memos)));
    }
    if (readOnly)
        showStatusMessage(
            texts::readOnlyFolder(QDir::toNativeSeparators(m_storage->folder().path())));
}

bool TForm1::isLocked(const ListView *list) const
{
    return list && list->isLocked();
}

bool TForm1::refusedAsLocked(const ListView *list)
{
    if (!isLocked(list))
        return false;
    const int index = listIndex(list);
    showStatusMessage(texts::lockedList(index, m_storage->lockReason(index)));
    return true;
}

} // namespace pelmora::ui
