#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWebEnginePage>
#include <functional>

class QWebEngineFullScreenRequest;
class QWebEngineNewWindowRequest;
class QWebEngineView;

namespace pelmora::web {

class DownloadGate;
class Engine;
class PageDialog;
class ViewFeatures;

// The program's page, and where everything a page asks of the program is
// decided: its JavaScript boxes (they block only the page itself, and a page
// that keeps opening them can be silenced), its navigations (they tell the
// download gate what the user started), its new windows (only to addresses
// it may open: mayOpen), sign-in, permission questions (answered from the
// engine's answers of the run) and full screen.
class WebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // Where a new window of the page goes. Handled: in page, when there is
    // one, else nowhere; not handled: a plain window of its own.
    struct WindowRoute
    {
        bool handled = false;
        QWebEnginePage *page = nullptr;
    };
    // Asked for each new window the page may open, with its address.
    using WindowRouter = std::function<WindowRoute(const QUrl &url)>;

    // A box that follows the page's last one within this time offers to stop them.
    static constexpr qint64 RepeatMs = 3000;

    // A page of engine's profile.
    WebPage(Engine &engine, QObject *parent);

    Engine &engine() const { return m_engine; }
    // Routes the page's new windows from now on. Unrouted, each one opens in
    // a plain window of its own; routed, a blank one opens nowhere.
    void setWindowRouter(WindowRouter router) { m_router = std::move(router); }
    // The page as the initiator of what it asks to open: never empty, which
    // would stand for the user.
    QUrl initiator() const;
    DownloadGate *downloadGate() const { return m_gate; }
    // Whether the user stopped the boxes of the page's current document.
    bool boxesStopped() const { return m_stopped; }
    // Whether one of its boxes waits for an answer.
    bool isAsking() const { return !m_boxes.isEmpty(); }
    // Closes the boxes that wait, unanswered (cancelled).
    void closeBoxes();

    // Deletes a view now, or, while its page waits in one of its boxes,
    // closes the boxes and deletes it once they have returned.
    static void dispose(QWebEngineView *view);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    struct Answer
    {
        bool accepted = false;
        QString text;
    };
    Answer ask(int kind, const QUrl &origin, const QString &message, const QString &defaultText);
    static bool isLeaveQuestion(const QString &message);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    // The features of the view that shows the page, if one does.
    ViewFeatures *viewFeatures() const;

    Engine &m_engine;
    DownloadGate *m_gate;
    WindowRouter m_router;
    QList<QPointer<PageDialog>> m_boxes;
    QElapsedTimer m_sinceLastBox;
    bool m_stopped = false;
    bool m_disposeWhenIdle = false;
    // A main-frame load started since the boxes were stopped.
    bool m_newDocumentComing = false;
};

} // namespace pelmora::web
