#pragma once

#include "web/webview.h"

#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace pelmora::ui {

class ListView;
class TForm2;
class WindowFrame;

// The main window: favourites on the left, address bar and web view in the
// centre, the memo list on the right.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    TForm1(QString programFolder, web::WebViewFactory makeWebView, QWidget *parent = nullptr);
    ~TForm1() override;

    void setSubWindow(TForm2 *form2) { m_form2 = form2; }
    // The state was saved for the end of the desktop session: a close that
    // follows ends the program without saving again.
    void markSaved() { m_saved = true; }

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
    QAction *omnGoogleWeb, *pmnGoogleGazo, *pmnGoogleTizu, *N1, *pmnToClipboard, *pmnMojisakujo;
    QAction *pmnnetJikok, *pmnPasoJikok, *N2, *pmVajon;

    std::array<ListView *, 5> favouriteLists() const;
    // The list on the tab that PageControl1 shows, or null.
    ListView *activeList() const;

    // Show and close sequences.
    void FormShow();
    void FormCloseQuery();

    // Stored lists.
    void okiniiriYom(const QString &f1, const QString &f2, const QString &f3, ListView *LV);
    void okiniiriKak(const QString &f1, const QString &f2, const QString &f3, ListView *LV);
    void oboeYom();
    void oboeKak();

    // Navigation.
    void bbtnYomuClick();
    void ComboBox1KeyPress(char16_t &key);
    void bbtnModoruClick();
    void bbtnSusumuClick();
    void EdgeBrowser1NavigationCompleted(bool isSuccess, int webErrorStatus);

    // Link routing.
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

    // Memo list.
    void tbtnClipHaritukeClick();
    void oboegakiKensak(int syu);
    void pmnToClipboardClick();
    void pmnMojisakujoClick();

    // Extras.
    void pmnnetJikokClick();
    void pmnPasoJikokClick();
    void pmVajonClick();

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
    void buildMenus();
    void setTabOrder();
    void applyPlacement();
    void storePlacement();
    void showSubWindow();
    QString path(const QString &relative) const;

    QString m_programFolder;
    WindowFrame *m_frame;
    TForm2 *m_form2 = nullptr;
    bool m_shown = false;
    bool m_saved = false;
    // Lists whose stored files were read at start; only these are written back,
    // so a list that failed to load keeps its files.
    std::array<bool, 5> m_favouritesLoaded{};
    bool m_memosLoaded = false;
};

} // namespace pelmora::ui
