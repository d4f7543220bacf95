#pragma once

#include <QString>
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
    explicit NewWindowRequest(QString uri) : m_uri(std::move(uri)) {}

    QString uri() const { return m_uri; }
    void putNewWindow(WebView *view) { m_target = view; }
    void putHandled(bool handled) { m_handled = handled; }

    WebView *newWindow() const { return m_target; }
    bool handled() const { return m_handled; }

private:
    QString m_uri;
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

    virtual void Navigate(const QString &url) = 0;
    virtual void CreateWebView() = 0;
    virtual void CloseWebView() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual QString LocationURL() const = 0;
    virtual QString DocumentTitle() const = 0;
    virtual void ExecuteScript(const QString &script) = 0;

signals:
    // Once for every top-level navigation that ended, successful or not.
    void NavigationCompleted(bool isSuccess, int webErrorStatus);
    // Emitted synchronously; answer on the request before returning.
    void NewWindowRequested(pelmora::web::NewWindowRequest &args);
    // The engine could not create its view.
    void CreationFailed(const QString &message);
    // The user pressed Ctrl+L in the view: the window should focus its address box.
    void FocusAddressRequested();
};

// Creates the views the windows show; tests hand the windows a fake.
using WebViewFactory = std::function<WebView *(QWidget *parent)>;

} // namespace pelmora::web
