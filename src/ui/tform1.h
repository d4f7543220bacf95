#pragma once

#include "routing.h"
#include "services.h"
#include "store/datafolder.h"
#include "store/favourites.h"
#include "store/storagesession.h"
#include "web/webview.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace pelmora::ui {

class ListEdits;
class FindFavourites;
class ListView;
class PagePane;
class TForm2;
class WindowFrame;

// The main window: favourites on the left, address bar and web view in the
// centre, the memo list on the right. Its parts live in four files: this
// class's layout and commands (tform1.cpp), the favourites column
// (tform1_favourites.cpp), the show and close sequences with the stored
// lists (tform1_state.cpp), and the handlers of what the user does
// (tform1_handlers.cpp).
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    TForm1(store::DataFolder dataFolder, web::WebViewFactory makeWebView, Services services = {},
           QWidget *parent = nullptr);
    // Shows the lists of storage, which it takes over.
    TForm1(std::unique_ptr<store::StorageSession> storage, web::WebViewFactory makeWebView,
           Services services = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    void setSubWindow(TForm2 *form2) { m_form2 = form2; }
    // Opened by the show sequence in place of the home page; empty: the home page.
    void setStartAddress(const QString &address) { m_startAddress = address; }

    // Controls, named as their objectName.
    QStatusBar *StatusBar1;
    QFrame *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6, *Panel8, *Panel9, *Panel10;
    QWidget *ToolBar2, *ToolBar3;
    QSplitter *columns;
    QTabWidget *PageControl1;
    std::array<QWidget *, 5> TabSheets{};
    ListView *ListView1, *ListView2, *ListView3, *ListView4, *ListView5;
    ListView *ListViewMojiretu;
    QComboBox *ComboBox1;
    web::WebView *EdgeBrowser1;
    QToolButton *tbtnListTuika, *tbtnOkiniBetu, *tbtnLinkHontai, *tbtnClipHarituke, *ToolButton1;
    QPushButton *bbtnGoogle, *bbtnModoru, *bbtnSusumu, *bbtnYomu, *bbtnLinkView;
    QMenu *PopupMenu1, *PopupMenu2, *PopupMenu3;
    QAction *pmnListSakujo;
    // Move the selected favourite to list A .. E (the shown list's own is hidden).
    std::array<QAction *, 5> pmnMoveToList{};
    QAction *omnGoogleWeb, *pmnGoogleGazo, *pmnGoogleTizu, *N1, *pmnToClipboard, *pmnMojisakujo;
    QAction *pmnnetJikok, *pmnPasoJikok, *pmnOkiniImport, *pmnOkiniExport, *N2, *pmVajon;

    // The commands behind the buttons: a button, a key and a menu item that
    // run one command share its action.
    QAction *acListTuika, *acOkiniBetu, *acLinkHontai, *acClipHarituke;
    QAction *acModoru, *acSusumu, *acYomu, *acLinkView;
    // Shows how the main view's page loads, in StatusBar1.
    QProgressBar *loadProgress;

    std::array<ListView *, 5> favouriteLists() const;
    // The list on the tab that PageControl1 shows, or null.
    ListView *activeList() const;
    // A list whose stored files could not be read: it stays as it is for the
    // run, so that nothing added to it is lost at the close.
    bool isLocked(const ListView *list) const;

    // Show and close sequences.
    void FormShow();
    void FormCloseQuery();

    // The stored lists the views show, and their files.
    store::StorageSession *storage() const { return m_storage; }

    // Navigation.
    void bbtnYomuClick();
    void ComboBox1KeyPress(char16_t &key);
    void bbtnModoruClick();
    void bbtnSusumuClick();
    // The address the page's navigation ended at, in the address box and its history.
    void showAddress(const QString &address);

    // Link routing: every request ends in open().
    void open(Route route, const QString &url);
    void subNavigateShow(const QString &url);
    void subShowNavigate(const QString &url);
    void subNavigateSizeShow(const QString &url);
    void routeFavourite(const QString &url);
    void routeSearch(const QString &url);
    void bbtnLinkViewClick();
    void EdgeBrowser1NewWindowRequested(web::NewWindowRequest &args);

    // Selected-text search.
    void bbtnGoogleMouseUp(Qt::MouseButton button);
    void copyGoogle();

    // Favourites.
    void tbtnListTuikaClick();
    void pmnListSakujoClick();
    void myListviewClick(ListView *selList);
    void moveSelectedTo(int list);
    void moveSelectedBy(ListView *list, int step);
    void undoListEdit();

    // Memo list.
    void tbtnClipHaritukeClick();
    void oboegakiKensak(int syu);
    void pmnToClipboardClick();
    void pmnMojisakujoClick();

    // Extras.
    void pmnnetJikokClick();
    void pmnPasoJikokClick();
    void pmnOkiniImportClick();
    void pmnOkiniExportClick();
    void pmVajonClick();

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
    void Closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLeftColumn();
    void buildCentreColumn(const web::WebViewFactory &makeWebView);
    void buildRightColumn();
    void buildActions();
    void buildMenus();
    void buildStatusBar();
    void setTabOrder();
    void applyPlacement();
    void storePlacement();
    void showSubWindow();
    // Index of a favourites list (0..4), or -1 for the memo list.
    int listIndex(const ListView *list) const;
    // Refuses a change to a locked list, saying why; true when refused.
    bool refusedAsLocked(const ListView *list);
    void lockLists();
    QString path(const QString &relative) const;
    enum class CloseChoice { Retry, WithoutSaving, KeepOpen };
    CloseChoice askAfterFailedClose(const QString &message);
    QString chooseFile(FileUse use, const QString &caption, const QString &proposed);

    store::StorageSession *m_storage;
    // The home page, the searches and the time page.
    Services m_services;
    FileChoice m_chooseFile;
    QString m_startAddress;
    WindowFrame *m_frame;
    ListEdits *m_edits;
    FindFavourites *m_find = nullptr;
    PagePane *m_page = nullptr;
    TForm2 *m_form2 = nullptr;
    bool m_shown = false;
    // The stored placement in device pixels, and the bounds it gave the window.
    QRect m_placedDevice;
    QRect m_placedLogical;
};

} // namespace pelmora::ui
