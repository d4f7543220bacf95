#pragma once

#include <QObject>
#include <QPointer>

class QShortcut;
class QWebEnginePage;
class QWebEngineView;

namespace pelmora::web {

class DevToolsWindow;
class FindBar;

// What a browser gives the user around a page, for one engine view: find in
// page, zoom, reload and stop keys, printing, developer tools, and the full
// screen window the page asks for (the page decides: WebPage). Lives as long
// as the view it equips.
class ViewFeatures : public QObject
{
    Q_OBJECT

public:
    // The view must have its page already.
    explicit ViewFeatures(QWebEngineView *view);
    ~ViewFeatures() override;

    // The features of a view, if it was equipped.
    static ViewFeatures *of(const QWebEngineView *view);

    QWebEngineView *view() const { return m_view; }
    FindBar *findBar() const { return m_findBar; }
    DevToolsWindow *devTools() const;
    // The window the view is shown in while a page is full screen, else null.
    QWidget *fullScreenWindow() const { return m_fullScreen; }

    void openFindBar();
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void print();
    void openDevTools();
    // Opens the developer tools at the element of the last context menu.
    void inspectElement();
    // Escape: leaves full screen, else closes the find bar, else stops loading.
    void escape();
    // Moves the view into a full-screen window of its own, and back.
    void enterFullScreen();
    void leaveFullScreen();

    // The zoom step after current, up (+1) or down (-1), within 25 % to 500 %.
    static qreal nextZoom(qreal current, int direction);

signals:
    // Ctrl+L: the window around the view should focus its address box.
    void focusAddressRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addShortcuts();
    // Escape belongs to the page unless there is something for it to end.
    void updateEscape();

    QWebEngineView *m_view;
    QWebEnginePage *m_page;
    FindBar *m_findBar;
    QShortcut *m_escape = nullptr;
    QPointer<DevToolsWindow> m_devTools;
    QPointer<QWidget> m_fullScreen;
    // Where the view was before it went full screen.
    QPointer<QWidget> m_home;
    int m_homeIndex = -1;
    bool m_printing = false;
};

} // namespace pelmora::web
