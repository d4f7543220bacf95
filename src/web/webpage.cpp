#include "webpage.h"

#include "authdialog.h"
#include "downloadgate.h"
#include "engine.h"
#include "openrule.h"
#include "pagebox.h"
#include "pagedialog.h"
#include "pagetexts.h"
#include "permissionprompt.h"
#include "popupwindow.h"
#include "texts.h"
#include "viewfeatures.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

namespace pelmora::web {

WebPage::WebPage(Engine &engine, QObject *parent)
    : QWebEnginePage(engine.profile(), parent), m_engine(engine),
      m_gate(new DownloadGate(this, engine.downloads()))
{
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // A new document may ask again what the user stopped; the end of the
        // load that was under way when the user stopped it is none.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_boxesStopped.loadStarted();
            m_printsStopped.loadStarted();
            m_endedByUser = false;
        } else if (info.status() != QWebEngineLoadingInfo::LoadStoppedStatus) {
            m_boxesStopped.loadEnded();
            m_printsStopped.loadEnded();
        }
    });
    watchPermissionRequests(
        this, this,
        [this](const PermissionRequest &request) {
            PermissionPrompt::handle(QWebEngineView::forPage(this), request,
                                     m_engine.permissionAnswers());
        },
        &PermissionPrompt::withdraw);
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                askSignIn(url, QString(), authenticator);
            });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost) {
                askSignIn(url, proxyHost, authenticator);
            });
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebPage::onNewWindowRequested);
    connect(this, &QWebEnginePage::fullScreenRequested, this, &WebPage::onFullScreenRequested);
}

QUrl WebPage::initiator() const
{
    return url().isEmpty() ? QUrl(QStringLiteral("about:blank")) : url();
}

ViewFeatures *WebPage::viewFeatures() const
{
    return ViewFeatures::of(QWebEngineView::forPage(this));
}

void WebPage::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // The address is loaded afresh elsewhere; unanswered, nothing opens.
    const QUrl url = request.requestedUrl();
    if (!mayOpen(url, initiator()))
        return;
    if (m_router) {
        // Nor does a blank window: opened elsewhere by its address, it would
        // stay blank, as what its page meant to write into it needs the
        // opener. (A script link opened in a new window asks for one on
        // newer engines.)
        if (url.matches(QUrl(QStringLiteral("about:blank")), QUrl::RemoveFragment))
            return;
        if (const WindowRoute route = m_router(url); route.handled) {
            if (route.page)
                request.openIn(route.page);
            return;
        }
    }
    // Nobody routed it: the page gets a plain window of its own.
    auto *popup = new PopupWindow(m_engine);
    request.openIn(popup->page());
    popup->show();
}

void WebPage::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    ViewFeatures *features = viewFeatures();
    if (!features) {
        request.reject(); // no view to show full screen
        return;
    }
    const bool fullScreen = features->fullScreenWindow() != nullptr;
    if (request.toggleOn() && !fullScreen)
        features->enterFullScreen();
    else if (!request.toggleOn() && fullScreen)
        features->leaveFullScreen();
    request.accept();
}

bool WebPage::isLeaveQuestion(const QString &message)
{
    // The engine asks its leave confirmation through the confirm box, in these words.
    return message ==
           QCoreApplication::translate("QWebEnginePage",
                                       "Are you sure you want to leave this page? Changes that "
                                       "you made may not be saved.");
}

bool WebPage::runBox(QDialog *box, const QPointer<WebPage> &self)
{
    m_boxes.append(box);
    const bool accepted = runPageBox(box) == QDialog::Accepted;
    if (self) {
        m_boxes.removeAll(nullptr);
        m_boxes.removeAll(box);
        if (!isAsking() && m_disposeWhenIdle) {
            if (QWebEngineView *idle = QWebEngineView::forPage(this))
                idle->deleteLater();
            else
                deleteLater();
        }
    }
    return accepted;
}

WebPage::Answer WebPage::ask(int kind, const QUrl &origin, const QString &message,
                             const QString &defaultText)
{
    const bool offerStop = m_sinceLastBox.isValid() && m_sinceLastBox.elapsed() <= RepeatMs;
    QWebEngineView *view = QWebEngineView::forPage(this);
    auto *box = new PageDialog(PageDialog::Kind(kind), origin, message, defaultText, offerStop,
                               view ? view->window() : nullptr);
    const QPointer<PageDialog> alive(box);
    const QPointer<WebPage> self(this);
    const bool accepted = runBox(box, self);
    Answer answer;
    if (alive) {
        answer = {accepted, alive->text()};
        if (self && alive->stopAsked())
            m_boxesStopped.set();
        delete alive.data();
    }
    if (self)
        m_sinceLastBox.start();
    return answer;
}

void WebPage::askSignIn(const QUrl &url, const QString &proxyHost, QAuthenticator *authenticator)
{
    // A page that asks again at once after a cancel (a 401 page that
    // reloads itself) is answered for the user until the user goes on.
    if (m_signInRefused ||
        (m_sinceSignInCancelled.isValid() && m_sinceSignInCancelled.elapsed() <= RepeatMs)) {
        m_signInRefused = true;
        *authenticator = QAuthenticator();
        emit statusMessage(texts::signInRefused);
        return;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    QWidget *window = view ? view->window() : nullptr;
    auto *dialog = proxyHost.isEmpty() ? new AuthDialog(url, authenticator->realm(), window)
                                       : new AuthDialog(proxyHost, authenticator->realm(), window);
    const QPointer<AuthDialog> alive(dialog);
    const QPointer<WebPage> self(this);
    const quint64 navigations = m_userNavigations;
    const bool accepted = runBox(dialog, self) && alive;
    if (accepted)
        alive->fill(authenticator);
    else
        *authenticator = QAuthenticator(); // the engine shows the page it got with the refusal
    delete alive.data();
    // Closed because the user went elsewhere, it was not cancelled.
    if (self && !accepted && navigations == m_userNavigations)
        m_sinceSignInCancelled.start();
}

void WebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (!boxesStopped())
        ask(int(PageDialog::Kind::Alert), securityOrigin, msg, {});
}

bool WebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    // A page the user silenced may no longer keep anyone on it.
    if (boxesStopped())
        return isLeaveQuestion(msg);
    // The engine's own question before leaving a page comes in English.
    return ask(int(PageDialog::Kind::Confirm), securityOrigin, leavePageQuestion(msg), {}).accepted;
}

bool WebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                               const QString &defaultValue, QString *result)
{
    if (boxesStopped())
        return false;
    const Answer answer = ask(int(PageDialog::Kind::Prompt), securityOrigin, msg, defaultValue);
    if (answer.accepted && result)
        *result = answer.text;
    return answer.accepted;
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame))
        return false;
    m_gate->navigationRequested(url, type);
    // The user goes elsewhere (an address, reload, back): the page's open
    // boxes go unanswered, or its script would hold the navigation up.
    if (isMainFrame && (type == NavigationTypeTyped || type == NavigationTypeReload ||
                        type == NavigationTypeBackForward))
        closeBoxes();
    return true;
}

void WebPage::closeBoxes()
{
    for (const QPointer<QDialog> &box : std::as_const(m_boxes))
        if (box)
            box->reject();
}

void WebPage::triggerAction(WebAction action, bool checked)
{
    switch (action) {
    case Back:
    case Forward:
        // A question of a load under way (sign-in) goes with the load: the
        // user leaves it, even when there is no page to go back to, and the
        // page refused would otherwise come and ask again.
        if (isAsking())
            QWebEnginePage::triggerAction(Stop);
        userNavigates();
        break;
    case Reload:
    case ReloadAndBypassCache:
        userNavigates();
        break;
    default:
        break;
    }
    QWebEnginePage::triggerAction(action, checked);
}

void WebPage::userNavigates()
{
    ++m_userNavigations;
    m_signInRefused = false;
    m_sinceSignInCancelled.invalidate();
    m_sincePrintCancelled.invalidate();
    closeBoxes();
    noteUserAct();
}

WebPage::PrintRequest WebPage::printRequest() const
{
    if (m_printsStopped.on)
        return PrintRequest::Drop;
    if (m_sincePrintCancelled.isValid() && m_sincePrintCancelled.elapsed() <= RepeatMs)
        return PrintRequest::AskToStop;
    return PrintRequest::Ask;
}

void WebPage::endProcess()
{
    const qint64 pid = renderProcessPid();
    if (pid <= 0)
        return;
    m_endedByUser = true;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
    const bool ended = process && TerminateProcess(process, 1);
    if (process)
        CloseHandle(process);
#else
    const bool ended = ::kill(pid_t(pid), SIGKILL) == 0;
#endif
    if (!ended)
        m_endedByUser = false;
}

void WebPage::dispose(QWebEngineView *view)
{
    auto *page = view ? qobject_cast<WebPage *>(view->page()) : nullptr;
    if (!page || !page->isAsking()) {
        delete view;
        return;
    }
    // The page is inside one of its boxes: deleted there, it would return
    // into the engine that called it.
    view->hide();
    page->m_disposeWhenIdle = true;
    page->closeBoxes();
}

} // namespace pelmora::web
