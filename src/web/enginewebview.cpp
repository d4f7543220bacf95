#include "enginewebview.h"

#include "addresstext.h"
#include "downloadmanager.h"
#include "engine.h"
#include "framedrawing.h"
#include "openrule.h"
#include "pageview.h"
#include "stoppedpage.h"
#include "texts.h"
#include "viewfeatures.h"
#include "webpage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

namespace pelmora::web {

EngineWebView::EngineWebView(Engine &engine, QWidget *parent) : WebView(parent), m_engine(engine)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Where the engine's view draws through OpenGL on X11, a window that gains
    // such a child after it is shown has its native window destroyed and made
    // anew (a flash, and a new window for the window manager); a hidden OpenGL
    // child from the start makes the window OpenGL-ready when first created.
    // A view that draws in software paints as any widget. (The offscreen
    // platform cannot show OpenGL windows at all.)
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        frameDrawing() == FrameDrawing::OpenGL) {
        auto *glReady = new QOpenGLWidget(this);
        glReady->setObjectName(QStringLiteral("glReady"));
        glReady->hide();
    }
}

EngineWebView::~EngineWebView()
{
    // The page must go before the engine's profile does.
    delete m_view;
}

void EngineWebView::load(const QUrl &url)
{
    if (m_state == State::Live) {
        // What is given here comes from the user (typed, stored, handed over
        // by another start): it opens by the rule for the user's addresses.
        // The rest is dropped without a message, as the engine drops what it
        // cannot take as an address.
        if (mayOpen(url, QUrl())) {
            if (auto *page = qobject_cast<WebPage *>(m_view->page()))
                page->userNavigates();
            m_view->load(url);
        }
        return;
    }
    if (!url.isEmpty())
        m_keptAddress = url;
    if (m_state == State::NeverUsed)
        createPage();
}

void EngineWebView::createPage()
{
    if (m_state == State::Live || m_state == State::Creating)
        return;
    m_state = State::Creating;
    // Creation completes later through the event loop, as callers expect.
    QMetaObject::invokeMethod(this, &EngineWebView::finishCreation, Qt::QueuedConnection);
}

void EngineWebView::finishCreation()
{
    if (m_state != State::Creating)
        return;
    auto *view = PageView::create(m_engine, this);
    QWebEnginePage *page = view->page();
    m_view = view;
    m_state = State::Live;
    // One completion per navigation, also for one that a newer one replaced.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_engine.heapTrim().navigationFinished();
            emit loadFinished(true);
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            m_engine.heapTrim().navigationFinished();
            emit loadFinished(false);
            break;
        case QWebEngineLoadingInfo::LoadStartedStatus:
            emit loadProgress(0);
            break;
        }
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (m_view && m_view->page()->isLoading())
            emit loadProgress(percent);
    });
    connect(page, &QWebEnginePage::linkHovered, this, &WebView::linkHovered);
    connect(static_cast<WebPage *>(page), &WebPage::statusMessage, this, &WebView::statusMessage);
    static_cast<WebPage *>(page)->setWindowRouter(
        [this](const QUrl &url) { return routeNewWindow(url); });
    reportDownloads();
    layout()->addWidget(view);
    layout()->addWidget(new StoppedPage(view, this));
    // The keyboard given to this view goes to the page.
    setFocusProxy(view);
    view->show();
    if (!m_keptAddress.isEmpty())
        load(m_keptAddress);
}

// A download started from this view's page says in its window's status line
// how it ended.
void EngineWebView::reportDownloads()
{
    DownloadManager *downloads = m_engine.downloads();
    // Once for the view's life: its later pages are matched as they come.
    if (!downloads || std::exchange(m_reportingDownloads, true))
        return;
    connect(downloads, &DownloadManager::downloadAdded, this,
            [this, downloads](QWebEngineDownloadRequest *download) {
                if (!m_view || downloads->pageOf(download) != m_view->page())
                    return;
                connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
                        [this, download] {
                            const QString name = download->downloadFileName();
                            if (download->state() == QWebEngineDownloadRequest::DownloadCompleted)
                                emit statusMessage(texts::downloadDone(name));
                            else if (download->state() ==
                                     QWebEngineDownloadRequest::DownloadInterrupted)
                                emit statusMessage(texts::downloadNotDone(name));
                        });
            });
}

void EngineWebView::closePage()
{
    if (m_state != State::Live)
        return;
    m_state = State::Closed;
    // Takes its page and history with it, once the page's open boxes have gone.
    WebPage::dispose(std::exchange(m_view, nullptr));
}

void EngineWebView::back()
{
    if (m_view)
        m_view->back();
}

void EngineWebView::forward()
{
    if (m_view)
        m_view->forward();
}

QUrl EngineWebView::url() const
{
    if (!m_view)
        return {};
    // The blank page has no address of its own to show or store.
    const QUrl url = m_view->url();
    return addressText(url).isEmpty() ? QUrl() : url;
}

QString EngineWebView::title() const
{
    return m_view ? m_view->title() : QString();
}

void EngineWebView::copySelection()
{
    if (!m_view)
        return;
    if (const QString text = m_view->selectedText(); !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

WebPage::WindowRoute EngineWebView::routeNewWindow(const QUrl &url)
{
    NewWindowRequest args(url);
    emit newWindowRequested(args);
    if (auto *target = qobject_cast<EngineWebView *>(args.target()))
        return {true, target->m_view ? target->m_view->page() : nullptr};
    return {args.isHandled(), nullptr};
}

} // namespace pelmora::web
