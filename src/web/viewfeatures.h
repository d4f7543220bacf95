#pragma once

#include <QObject>
#include <QPointer>

class QShortcut;
class QWebEnginePage;
class QWebEngineView;

namespace pelmora::web {

class DevToolsWindow;
class FindBar;
class HangWatch;
class WebPage;

// What a browser gives the user around a page, for one engine view: find in
// page, zoom, reload and stop keys, printing, developer tools, the full
// screen window the page asks for (the page decides: WebPage) and the notice
// that its page does not answer (HangWatch). Lives as long as the view it
// equips.
class ViewFeatures : public QObject
{
    Q_OBJECT

public:
    // The view must have its page already, one of the program's (WebPage).
    explicit ViewFeatures(QWebEngineView *view);
    ~ViewFeatures() override;

    // The features of a view, if it was equipped.
    static ViewFeatures *of(const QWebEngineView *view);

    QWebEngineView *view() const { return m_view; }
    FindBar *findBar() const { return m_findBar; }
    DevToolsWindow *devTools() const;
    HangWatch *hangWatch() const { return m_hangWatch; }
    // The window the view is shown in while a page is full screen, else null.
    QWidget *fullScreenWindow() const { return m_fullScreen; }
    // The print dialog, or the question before it, while one is up.
    QWidget *printDialog() const { return m_printDialog; }

    void openFindBar();
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // The user's print command: the print dialog, or the one up brought to the front.
    void print();
    void openDevTools();
    // Opens the developer tools at the element of the last context menu.
    void inspectElement();
    // Escape: leaves full screen, else closes the find bar, else stops loading.
    void escape();
    // Moves the view into a full-screen window of its own, and back.
    void enterFullScreen();
    void leaveFullScreen();

    // How long the notice that the page took the screen stays.
    static constexpr int FullScreenNoticeMs = 4000;

    // The zoom step after current, up (+1) or down (-1), within 25 % to 500 %.
    static qreal nextZoom(qreal current, int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addShortcuts();
    // Escape belongs to the page unless there is something for it to end.
    void updateEscape();
    // The page asks to print (window.print()): one dialog at a time, and a
    // page that asks again just after a cancel is offered to be stopped.
    void pageAsksToPrint();
    void openPrintDialog(bool forPage);
    void askToStopPrinting();
    // Tells for a few seconds whose page took the screen, and how to leave.
    void showFullScreenNotice();
    void placeFullScreenNotice();

    QWebEngineView *m_view;
    QWebEnginePage *m_page;
    WebPage *m_webPage;
    FindBar *m_findBar;
    HangWatch *m_hangWatch = nullptr;
    QShortcut *m_escape = nullptr;
    QPointer<DevToolsWindow> m_devTools;
    QPointer<QWidget> m_fullScreen;
    QPointer<QWidget> m_fullScreenNotice;
    QPointer<QWidget> m_printDialog;
    // Where the view was before it went full screen.
    QPointer<QWidget> m_home;
    int m_homeIndex = -1;
    bool m_printing = false;
};

} // namespace pelmora::web
