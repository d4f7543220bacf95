#pragma once

#include "webpage.h"
#include "webview.h"

#include <QUrl>
class QWebEngineView;

namespace pelmora::web {

class Engine;

// The web view over Qt WebEngine.
class EngineWebView : public WebView
{
    Q_OBJECT

public:
    enum class State { NeverUsed, Creating, Live, Closed };

    // Its pages belong to engine, which must outlive the view.
    explicit EngineWebView(Engine &engine, QWidget *parent = nullptr);
    ~EngineWebView() override;

    void load(const QUrl &url) override;
    void createPage() override;
    void closePage() override;
    void back() override;
    void forward() override;
    QUrl url() const override;
    QString title() const override;
    void copySelection() override;

    State state() const { return m_state; }
    QUrl keptAddress() const { return m_keptAddress; }
    // The engine's own view while live, else null.
    QWebEngineView *engineView() const { return m_view; }

private:
    void finishCreation();
    // Offers a new window of the page to the window around the view.
    WebPage::WindowRoute routeNewWindow(const QUrl &url);
    void reportDownloads();

    Engine &m_engine;
    State m_state = State::NeverUsed;
    QUrl m_keptAddress;
    bool m_reportingDownloads = false;
    QWebEngineView *m_view = nullptr;
};

} // namespace pelmora::web
