#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWebEnginePage>
#include <functional>
#include <utility>

class QAuthenticator;
class QDialog;
class QWebEngineFullScreenRequest;
class QWebEngineNewWindowRequest;
class QWebEngineView;

namespace pelmora::web {

class DownloadGate;
class Engine;
class ViewFeatures;

// The program's page, and where everything a page asks of the program is
// decided: its JavaScript boxes and its sign-in questions (they block only
// the page itself, and a page that keeps asking can be silenced), its print
// requests, its navigations (they tell the download gate what the user
// started), its new windows (only to addresses it may open: mayOpen),
// permission questions (answered from the engine's answers of the run) and
// full screen.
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

    // What to do with the page's request to print.
    enum class PrintRequest {
        Ask,       // show the print dialog
        AskToStop, // it asks again just after a cancel: offer to stop its requests
        Drop,      // the user stopped its requests
    };

    // A box that follows the page's last one within this time offers to stop
    // them; a sign-in or print request that follows a cancel within it is
    // taken as the page's, not the user's.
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
    bool boxesStopped() const { return m_boxesStopped.on; }
    // Whether one of its boxes or sign-in questions waits for an answer; the
    // page's script or load waits with it.
    bool isAsking() const { return !m_boxes.isEmpty(); }
    // Closes the boxes that wait, unanswered (cancelled).
    void closeBoxes();

    // The user takes the page's view elsewhere (an address, back, forward,
    // reload): what the page asks goes unanswered, and a sign-in or print
    // request that follows is taken afresh.
    void userNavigates();
    // The user acts on the page: input, a reload, a navigation of its view.
    void noteUserAct() { emit userActed(); }

    PrintRequest printRequest() const;
    // The print dialog the page asked for was cancelled.
    void notePrintCancelled() { m_sincePrintCancelled.start(); }
    // The user stops the page's print requests until it loads another document.
    void stopPrintRequests() { m_printsStopped.set(); }

    // Ends the process behind the page at the user's word (it does not
    // answer); the view then shows that the page has stopped.
    void endProcess();
    // Whether the process behind the page was ended by endProcess().
    bool endedByUser() const { return m_endedByUser; }

    // Deletes a view now, or, while its page waits in one of its boxes,
    // closes the boxes and deletes it once they have returned.
    static void dispose(QWebEngineView *view);

signals:
    // For the status line of the window that shows the page.
    void statusMessage(const QString &text);
    // See noteUserAct().
    void userActed();

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void triggerAction(WebAction action, bool checked = false) override;

private:
    // Something the user stopped for the page's current document: a load
    // that started before does not end it, the next document does.
    struct UntilNextDocument
    {
        bool on = false;
        bool newDocumentComing = false;
        void set()
        {
            on = true;
            newDocumentComing = false;
        }
        void loadStarted() { newDocumentComing = true; }
        void loadEnded()
        {
            if (std::exchange(newDocumentComing, false))
                on = false;
        }
    };
    struct Answer
    {
        bool accepted = false;
        QString text;
    };
    Answer ask(int kind, const QUrl &origin, const QString &message, const QString &defaultText);
    // Shows box as the page's, waits for its answer and deletes it: true
    // when it was accepted. The page may be gone on return: check self.
    bool runBox(QDialog *box, const QPointer<WebPage> &self);
    // Asks for a user name and password: for the site at url, or for the
    // proxy proxyHost when it is not empty.
    void askSignIn(const QUrl &url, const QString &proxyHost, QAuthenticator *authenticator);
    static bool isLeaveQuestion(const QString &message);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    // The features of the view that shows the page, if one does.
    ViewFeatures *viewFeatures() const;

    Engine &m_engine;
    DownloadGate *m_gate;
    WindowRouter m_router;
    QList<QPointer<QDialog>> m_boxes;
    QElapsedTimer m_sinceLastBox;
    UntilNextDocument m_boxesStopped;
    bool m_disposeWhenIdle = false;
    // Counts the user's navigations: a question they closed was not cancelled.
    quint64 m_userNavigations = 0;
    QElapsedTimer m_sinceSignInCancelled;
    // The page asked to sign in again at once after a cancel: refused until
    // the user navigates.
    bool m_signInRefused = false;
    QElapsedTimer m_sincePrintCancelled;
    UntilNextDocument m_printsStopped;
    bool m_endedByUser = false;
};

} // namespace pelmora::web
