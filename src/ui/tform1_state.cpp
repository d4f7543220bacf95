// The main window's show and close sequences and its stored lists.

#include "autosave.h"
#include "devicepixels.h"
#include "failuredialog.h"
#include "findfavourites.h"
#include "listview.h"
#include "pictures.h"
#include "services.h"
#include "store/failure.h"
#include "store/favourites.h"
#include "store/memos.h"
#include "store/placement.h"
#include "texts.h"
#include "tform1.h"
#include "windowframe.h"

#include <QAbstractButton>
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

namespace {
constexpr int MemoTarget = -1; // the memo list among the saved lists
} // namespace

QString TForm1::path(const QString &relative) const
{
    return m_data.filePath(relative);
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
    QMessageBox box(QMessageBox::Critical,
                    applicationTitle(QCoreApplication::applicationFilePath()), failureText(message),
                    QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("FailureBox"));
    box.button(QMessageBox::Retry)->setText(texts::retryClose);
    box.button(QMessageBox::Discard)->setText(texts::closeWithoutSaving);
    box.button(QMessageBox::Cancel)->setText(texts::keepOpen);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Retry))
        return CloseChoice::Retry;
    if (box.clickedButton() == box.button(QMessageBox::Discard))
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
    m_autoSave->pause();
    QStringList failures;
    const auto attempt = [&failures](const std::function<void()> &step) {
        try {
            step();
        } catch (...) {
            failures << failureMessage(std::current_exception());
        }
    };
    attempt([this] { storePlacement(); });
    const auto lists = favouriteLists();
    for (int i = 0; i < store::DataFolder::FavouriteListCount; ++i) {
        const store::FavouriteFiles files = store::DataFolder::favouriteFileNames(i);
        attempt([&] { okiniiriKak(files.flagPath, files.titlePath, files.urlPath, lists[i]); });
    }
    attempt([this] { oboeKak(); });
    return failures;
}

void TForm1::FormShow()
{
    QGuiApplication::clipboard()->clear();
    m_find->close(); // it finds in the lists as read, never in what went before
    PageControl1->setCurrentIndex(0);
    m_data.ensureFolders();
    applyPlacement();
    // A list that cannot be read costs that list alone: the others load, the
    // home page is requested, and one box at the end names every such file.
    QStringList problems;
    const auto load = [&problems](const std::function<void()> &step) {
        try {
            step();
        } catch (...) {
            problems << failureText(failureMessage(std::current_exception()));
        }
    };
    const auto lists = favouriteLists();
    for (int i = 0; i < store::DataFolder::FavouriteListCount; ++i) {
        const store::FavouriteFiles files = store::DataFolder::favouriteFileNames(i);
        load([&] { okiniiriYom(files.flagPath, files.titlePath, files.urlPath, lists[i]); });
    }
    load([this] { oboeYom(); });
    EdgeBrowser1->Navigate(m_startAddress.isEmpty() ? m_services.homePage : m_startAddress);
    for (const store::UndecodedFile &file : std::exchange(m_undecoded, {}))
        problems << texts::undecodedFile(QDir::toNativeSeparators(file.path), file.line + 1);
    if (!problems.isEmpty())
        throw Failure(problems.join(QStringLiteral("\n\n")));
}

void TForm1::FormCloseQuery()
{
    // The saves under way end first; then everything is saved here, where a
    // failure can keep the window open. Should the program go on (a failure,
    // a log-off that was cancelled), changes are saved soon again.
    m_autoSave->pause();
    const auto resume = qScopeGuard([this] { m_autoSave->resume(); });
    storePlacement();
    const auto lists = favouriteLists();
    for (int i = 0; i < store::DataFolder::FavouriteListCount; ++i) {
        const store::FavouriteFiles files = store::DataFolder::favouriteFileNames(i);
        okiniiriKak(files.flagPath, files.titlePath, files.urlPath, lists[i]);
    }
    oboeKak();
}

void TForm1::applyPlacement()
{
    const store::Placement p = store::readPlacement(m_data.placementFile());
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
    store::writePlacement(m_data.placementFile(),
                          {device.x(), device.y(), device.width(), device.height()});
}

namespace {

// A memo row keeps its text as its title.
QStringList textsOf(const QList<store::Favourite> &rows)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const store::Favourite &row : rows)
        texts.append(row.title);
    return texts;
}

} // namespace

void TForm1::okiniiriYom(const QString &f1, const QString &f2, const QString &f3, ListView *LV)
{
    const qsizetype undecodedBefore = m_undecoded.size();
    LV->appendFavourites(store::loadFavourites({path(f1), path(f2), path(f3)}, &m_undecoded));
    // Shown as read, but never written back over the bytes that did not decode.
    const int index = listIndex(LV);
    m_lockReasons[index] = m_undecoded.size() > undecodedBefore ? texts::undecoded : QString();
    if (m_lockReasons[index].isEmpty())
        saveSoon(LV);
}

void TForm1::okiniiriKak(const QString &f1, const QString &f2, const QString &f3, ListView *LV)
{
    if (!mayBeSaved(listIndex(LV)))
        return; // its stored files were never read whole, or nothing changed that could be kept
    store::saveFavouritesIfChanged({path(f1), path(f2), path(f3)}, LV->rows());
}

void TForm1::oboeYom()
{
    const qsizetype undecodedBefore = m_undecoded.size();
    ListViewMojiretu->appendTexts(store::loadMemos(m_data.memoFile(), &m_undecoded));
    m_loadedRows[5] = ListViewMojiretu->rows();
    m_memoLockReason = m_undecoded.size() > undecodedBefore ? texts::undecoded : QString();
    if (m_memoLockReason.isEmpty())
        saveSoon(ListViewMojiretu);
}

bool TForm1::mayBeSaved(int list) const
{
    const QString &reason = list < 0 ? m_memoLockReason : m_lockReasons[list];
    if (reason.isEmpty())
        return true;
    // A list locked only because its folder could not be written at start
    // holds what it was loaded with, unless changed by other means than the
    // user's (who is refused): then the save is tried, and fails or not.
    if (reason != texts::readOnly)
        return false;
    const ListView *shown = list < 0 ? ListViewMojiretu : favouriteLists()[list];
    return shown->rows() != m_loadedRows[list < 0 ? 5 : list];
}

void TForm1::oboeKak()
{
    if (!mayBeSaved(MemoTarget))
        return; // its stored file was never read whole, or nothing changed that could be kept
    store::saveMemosIfChanged(m_data.memoFile(), textsOf(ListViewMojiretu->rows()));
}

// The rows are taken on the window's thread as they stand (a shared copy,
// however long the list) and encoded and written on the save queue's.
void TForm1::saveSoon(ListView *list)
{
    const int index = listIndex(list);
    if (index < 0) {
        m_autoSave->watch(MemoTarget, list->model(), [this, list] {
            return [file = m_data.memoFile(), rows = list->rows()] {
                store::saveMemosIfChanged(file, textsOf(rows));
            };
        });
        return;
    }
    m_autoSave->watch(index, list->model(), [this, list, index] {
        return [files = m_data.favouriteFiles(index), rows = list->rows()] {
            store::saveFavouritesIfChanged(files, rows);
        };
    });
}

void TForm1::lockLists()
{
    // A folder the program cannot write is said once; its lists are locked so
    // that no change is made that could not be kept.
    bool readOnly = false;
    const auto lists = favouriteLists();
    for (int i = 0; i < store::DataFolder::FavouriteListCount; ++i) {
        if (m_lockReasons[i].isEmpty() && !m_data.canWriteIn(i))
            m_lockReasons[i] = texts::readOnly;
        readOnly |= m_lockReasons[i] == texts::readOnly;
    }
    if (m_memoLockReason.isEmpty() && !m_data.canWriteIn(MemoTarget))
        m_memoLockReason = texts::readOnly;
    readOnly |= m_memoLockReason == texts::readOnly;

    for (int i = 0; i < store::DataFolder::FavouriteListCount; ++i) {
        if (m_lockReasons[i].isEmpty())
            continue;
        lists[i]->setLocked(true);
        PageControl1->tabBar()->setTabData(i, true); // the tab draws a padlock
        PageControl1->tabBar()->setTabToolTip(i, texts::lockedTab(m_lockReasons[i]));
        PageControl1->tabBar()->update();
    }
    if (!m_memoLockReason.isEmpty()) {
        ListViewMojiretu->setLocked(true);
        ListViewMojiretu->headerItem()->setIcon(0, padlockIcon());
        ListViewMojiretu->setToolTip(texts::lockedTab(m_memoLockReason));
    }
    if (readOnly)
        showStatusMessage(texts::readOnlyFolder(QDir::toNativeSeparators(m_data.path())));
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
    showStatusMessage(
        texts::lockedList(index, index < 0 ? m_memoLockReason : m_lockReasons[index]));
    return true;
}

} // namespace pelmora::ui
