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
    explicit NewWindowRequest(QUrl url) : m_url(std::move(url)) {}

    QUrl requestedUrl() const { return m_url; }
    void openIn(WebView *view) { m_target = view; }
    void setHandled(bool handled) { m_handled = handled; }

    WebView *target() const { return m_target; }
    bool isHandled() const { return m_handled; }

private:
    QUrl m_url;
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
    virtual void load(const QUrl &url) = 0;
    // Makes the view's page (the engine comes up later, through the event
    // loop), and releases it with its history; load() makes it when needed.
    virtual void createPage() = 0;
    virtual void closePage() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // The page's address; empty for a blank page and without one.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // Puts the text selected in the current page on the clipboard, from the
    // program's side: pages themselves may neither write nor read it. Nothing
    // without a view or a selection.
    virtual void copySelection() = 0;

signals:
    // Once for every top-level navigation that ended, successful or not.
    void loadFinished(bool ok);
    // Emitted synchronously; answer on the request before returning.
    void newWindowRequested(pelmora::web::NewWindowRequest &args);
    // For the window's status line: how far the page has loaded (0..100, from
    // the start of each navigation until its loadFinished), the link
    // under the pointer (empty once it has left), a message of the view's own
    // (a download of its page finished).
    void loadProgress(int percent);
    void linkHovered(const QString &url);
    void statusMessage(const QString &text);
};

// Creates the views the windows show; tests hand the windows a fake.
using WebViewFactory = std::function<WebView *(QWidget *parent)>;

} // namespace pelmora::web
