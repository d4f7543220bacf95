// The main window's show and close sequences and its stored lists.

#include "autosave.h"
#include "failuredialog.h"
#include "listview.h"
#include "pictures.h"
#include "services.h"
#include "store/favourites.h"
#include "store/memos.h"
#include "store/placement.h"
#include "texts.h"
#include "tform1.h"
#include "windowframe.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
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
    // what is on disk already is not written again.
    if (!runHandler([this] { FormCloseQuery(); })) {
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
    m_data.ensureFolders();
    applyPlacement();
    const auto lists = favouriteLists();
    for (int i = 0; i < store::DataFolder::FavouriteListCount; ++i) {
        const store::FavouriteFiles files = store::DataFolder::favouriteFileNames(i);
        okiniiriYom(files.flagPath, files.titlePath, files.urlPath, lists[i]);
    }
    oboeYom();
    EdgeBrowser1->Navigate(m_startAddress.isEmpty() ? services().homePage : m_startAddress);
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
    m_frame->setOuterBounds(QRect(p.left, p.top, p.width, p.height));
}

void TForm1::storePlacement()
{
    // A maximised window stores its maximised bounds; a minimised one the
    // bounds it has when restored.
    const QRect outer =
        isMinimized() ? normalGeometry() + m_frame->margins() : m_frame->outerBounds();
    store::writePlacement(m_data.placementFile(),
                          {outer.x(), outer.y(), outer.width(), outer.height()});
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
    LV->appendFavourites(store::loadFavourites({path(f1), path(f2), path(f3)}));
    m_favouritesLoaded[listIndex(LV)] = true;
    saveSoon(LV);
}

void TForm1::okiniiriKak(const QString &f1, const QString &f2, const QString &f3, ListView *LV)
{
    if (!m_favouritesLoaded[listIndex(LV)])
        return; // its stored files were never read: keep them
    store::saveFavouritesIfChanged({path(f1), path(f2), path(f3)}, LV->rows());
}

void TForm1::oboeYom()
{
    ListViewMojiretu->appendTexts(store::loadMemos(m_data.memoFile()));
    m_memosLoaded = true;
    saveSoon(ListViewMojiretu);
}

void TForm1::oboeKak()
{
    if (!m_memosLoaded)
        return; // its stored file was never read: keep it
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
    const auto lists = favouriteLists();
    for (int i = 0; i < store::DataFolder::FavouriteListCount; ++i) {
        if (m_favouritesLoaded[i])
            continue;
        lists[i]->setLocked(true);
        PageControl1->tabBar()->setTabData(i, true); // the tab draws a padlock
        PageControl1->tabBar()->setTabToolTip(i, texts::lockedTab);
        PageControl1->tabBar()->update();
    }
    if (!m_memosLoaded) {
        ListViewMojiretu->setLocked(true);
        ListViewMojiretu->headerItem()->setIcon(0, padlockIcon());
        ListViewMojiretu->setToolTip(texts::lockedTab);
    }
}

bool TForm1::isLocked(const ListView *list) const
{
    return list && list->isLocked();
}

bool TForm1::refusedAsLocked(const ListView *list)
{
    if (!isLocked(list))
        return false;
    showStatusMessage(texts::lockedList(listIndex(list)));
    return true;
}

} // namespace pelmora::ui
