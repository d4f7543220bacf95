#pragma once

#include "routing.h"
#include "services.h"
#include "store/datafolder.h"
#include "store/favourites.h"
#include "store/listeditor.h"
#include "store/storagesession.h"
#include "web/webview.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace pelmora::store {
struct BookmarkRead;
}

namespace pelmora::ui {

class AddressLine;
class AddressSuggestions;
class FindFavourites;
class ListView;
class PagePane;
class SubWindow;
class WindowFrame;

// The main window: favourites on the left, address bar and web view in the
// centre, the memo list on the right. Its parts live in four files: this
// class's layout and commands (mainwindow.cpp), the favourites column
// (mainwindow_favourites.cpp), the show and close sequences with the stored
// lists (mainwindow_state.cpp), and the handlers of what the user does
// (mainwindow_handlers.cpp). docs/controls.md maps each control's objectName
// to its member.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    MainWindow(store::DataFolder dataFolder, web::WebViewFactory makeWebView,
               Services services = {}, QWidget *parent = nullptr);
    // Shows the lists of storage, which it takes over.
    MainWindow(std::unique_ptr<store::StorageSession> storage, web::WebViewFactory makeWebView,
               Services services = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    void setSubWindow(SubWindow *subWindow) { m_subWindow = subWindow; }
    // Opened by the show sequence in place of the home page; empty: the home page.
    void setStartAddress(const QString &address) { m_startAddress = address; }

    // Favourites lists A..E, on the tabs of the left column.
    using FavouriteViews = std::array<ListView *, store::FavouriteListCount>;
    FavouriteViews favouriteLists() const { return m_lists; }
    // The list on the tab shown, or null.
    ListView *activeList() const;
    // A list whose stored files could not be read: it stays as it is for the
    // run, so that nothing added to it is lost at the close.
    bool isLocked(const ListView *list) const;

    // The stored lists the views show, and their files.
    store::StorageSession *storage() const { return m_storage; }
    // Every change of those lists goes through here.
    store::ListEditor *editor() const { return m_storage->editor(); }

    // Link routing: every request ends in open(), which the two toggle
    // buttons decide for favourites, searches and a page's new windows. A
    // stored or typed text becomes an address once, on the way in.
    void open(Route route, const QUrl &url);
    void subNavigateShow(const QUrl &url);
    void subShowNavigate(const QUrl &url);
    void subNavigateSizeShow(const QUrl &url);
    void routeFavourite(const QString &url);
    void routeSearch(const QString &url);

    // Asks for the file to read (Open) or write (Save): the caption, the
    // file proposed (empty: none), the name filters. Empty when cancelled.
    enum class FileUse { Open, Save };
    using FileChoice = std::function<QString(FileUse use, const QString &caption,
                                             const QString &proposed, const QString &filters)>;
    // The desktop's file dialogs unless replaced.
    void setFileChoice(FileChoice choose) { m_chooseFile = std::move(choose); }

    // Another start of the program asked for this window: it comes to the
    // front, restored if minimised, and opens address when one was given.
    void bringToFront(const QString &address);

    // A message in the status bar for a few seconds.
    void showStatusMessage(const QString &text);

    // The desktop session is about to end (log-off, shut-down), and may still
    // be cancelled: saves everything as a close would, and changes nothing
    // else. False when the save failed (said in the failure box): the session
    // should not end.
    bool saveBeforeSessionEnds();

    // The system ends the program (SIGTERM): saves what can be saved, each
    // step on its own, asks nothing, and gives the messages of what was not saved.
    QStringList saveForTermination();

signals:
    // The main window has closed: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Navigation.
    void openTypedAddress();
    void goBack();
    void goForward();
    // The address the page's navigation ended at, in the address box and its history.
    void showAddress(const QString &address);
    void openTypedAddressElsewhere();
    void routeNewWindow(web::NewWindowRequest &request);

    // The search button: the selection with the left button, the home page with the right.
    void searchButtonReleased(Qt::MouseButton button);
    void searchSelection();

    // Favourites.
    void addPageToList();
    void deleteSelectedFavourite();
    void openFavourite(ListView *list);
    void moveSelectedTo(store::ListId list);
    void moveSelectedBy(ListView *list, int step);
    void dropOnList(ListView *from, int row, ListView *to, bool copy);
    void renameEntry(ListView *list, int row, const QString &title);
    void undoListEdit(store::ListEditor::History history);
    void redoListEdit(store::ListEditor::History history);

    // Memo list.
    void pasteMemo();
    void searchMemo(SearchKind kind);
    void copyMemo();
    void deleteSelectedMemo();

    // Extras.
    void openTimePage();
    void openClockSettings();
    void importFavourites();
    void exportFavourites();
    void showAbout();

private:
    void buildLeftColumn();
    // The address bar's controls in the order the tab key takes them.
    QList<QWidget *> buildCentreColumn(const web::WebViewFactory &makeWebView);
    void buildRightColumn();
    void buildActions();
    void buildMenus();
    void buildStatusBar();
    // The keys that reach the window's commands from anywhere in it
    // (mainwindow_keys.cpp), and the address box's suggestions.
    void buildKeys();
    void buildSuggestions();
    void focusAddressBox();
    void openExtrasMenu();
    void openHomePage();
    void openChosenFavourite(const QString &url, bool elsewhere);
    // The show and close sequences: the stored placement and lists, then the
    // first page; and everything saved at the close.
    void firstShow();
    // Saves the placement and every list, each on its own; the messages of
    // what failed. The close lets the saves after a change go on again.
    QStringList saveForClose();
    QStringList saveEverything();
    void applyPlacement();
    void storePlacement();
    void showSubWindow();
    // Which list a list view of this window shows, and the view of a list.
    store::ListId listId(const ListView *list) const;
    ListView *viewOf(store::ListId list) const;
    // Makes the list's view receive what the user does there.
    void wireList(ListView *list);
    // What a command of the editor did: true when done; a refusal is said.
    bool followed(const store::EditOutcome &outcome);
    // Brings the spot's list into view (its tab) and selects its row.
    void showSpot(const store::ListSpot &spot);
    // Refuses a change to a locked list, saying why; true when refused.
    bool refusedAsLocked(const ListView *list);
    void lockLists();
    enum class CloseChoice { Retry, WithoutSaving, KeepOpen };
    CloseChoice askAfterFailedClose(const QStringList &failures);
    QString chooseFile(FileUse use, const QString &caption, const QString &proposed);
    // Puts what a bookmarks file read from path adds into the lists, or says why not.
    void takeBookmarks(const QString &path, const store::BookmarkRead &read);
    bool favouritesInMain() const;
    bool newWindowsInMain() const;

    store::StorageSession *m_storage;
    // The home page, the searches and the time page.
    Services m_services;
    FileChoice m_chooseFile;
    QString m_startAddress;
    WindowFrame *m_frame;
    SubWindow *m_subWindow = nullptr;
    bool m_shown = false;
    // The stored placement in device pixels, and the bounds it gave the window.
    QRect m_placedDevice;
    QRect m_placedLogical;

    // The controls the window works with after building them; each keeps the
    // objectName by which tests and window automation find it.
    QSplitter *m_columns = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QProgressBar *m_loadProgress = nullptr; // while the main view loads, in the status bar
    QTabWidget *m_listTabs = nullptr;
    FavouriteViews m_lists{};
    FindFavourites *m_find = nullptr;
    ListView *m_memoList = nullptr;
    QComboBox *m_addressBox = nullptr;
    AddressLine *m_addressLine = nullptr; // the box's line, with the address it shows
    AddressSuggestions *m_suggestions = nullptr;
    QToolButton *m_extrasButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    PagePane *m_page = nullptr;
    web::WebView *m_view = nullptr;
    QMenu *m_favouriteMenu = nullptr;
    QMenu *m_memoMenu = nullptr;
    QMenu *m_extrasMenu = nullptr;
    // Move the selected favourite to list A .. E (the shown list's own is hidden).
    std::array<QAction *, store::FavouriteListCount> m_moveToList{};

    // The commands behind the buttons: a button, a key and a menu item that
    // run one command share its action.
    QAction *m_addFavourite = nullptr;
    QAction *m_favouritesInMain = nullptr; // toggle: favourites open here
    QAction *m_newWindowsInMain = nullptr; // toggle: a page's new windows and searches open here
    QAction *m_pasteMemo = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_go = nullptr;
    QAction *m_openElsewhere = nullptr;
};

} // namespace pelmora::ui
