#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace pelmora::web {

class WebView;

// A page's request for a new window, answered before the handler returns:
// either serve it in an existing view, or mark it handled so no window opens.
// Unanswered, the view opens a plain window of its own for it.
class NewWindowRequest
{
public:
    explicit NewWindowRequest(QUrl uri) : m_uri(std::move(uri)) {}

    QUrl uri() const { return m_uri; }
    void putNewWindow(WebView *view) { m_target = view; }
    void putHandled(bool handled) { m_handled = handled; }

    WebView *newWindow() const { return m_target; }
    bool handled() const { return m_handled; }

private:
    QUrl m_uri;
    WebView *m_target = nullptr;
    bool m_handled = false;
};

// The browser control the windows use. The engine behind it is created lazily
// and asynchronously; addresses given before it is ready are kept and loaded then.
class WebView : public QWidget
{
    Q_OBJECT

public:
    explicit WebView(QWidget *parent = nullptr) : QWidget(parent) {}

    // Loads an address by the rule for the user's addresses; one that rule
    // refuses, or none (empty), opens nothing. Texts become addresses
    // through addressFromText.
    virtual void Navigate(const QUrl &url) = 0;
    virtual void CreateWebView() = 0;
    virtual void CloseWebView() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    // The page's address; empty for a blank page and without one.
    virtual QUrl LocationURL() const = 0;
    virtual QString DocumentTitle() const = 0;
    virtual void ExecuteScript(const QString &script) = 0;
    // Puts the text selected in the current page on the clipboard, from the
    // program's side: pages themselves may neither write nor read it. Nothing
    // without a view or a selection.
    virtual void CopySelection() = 0;

signals:
    // Once for every top-level navigation that ended, successful or not.
    void NavigationCompleted(bool isSuccess, int webErrorStatus);
    // Emitted synchronously; answer on the request before returning.
    void NewWindowRequested(pelmora::web::NewWindowRequest &args);
    // The user pressed Ctrl+L in the view: the window should focus its address box.
    void FocusAddressRequested();
    // For the window's status line: how far the page has loaded (0..100, from
    // the start of each navigation until its NavigationCompleted), the link
    // under the pointer (empty once it has left), a message of the view's own
    // (a download of its page finished).
    void LoadProgress(int percent);
    void LinkHovered(const QString &url);
    void StatusMessage(const QString &text);
};

// Creates the views the windows show; tests hand the windows a fake.
using WebViewFactory = std::function<WebView *(QWidget *parent)>;

} // namespace pelmora::web
