#include "downloadgate.h"

#include "downloadmanager.h"
#include "webpage.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWebEngineLoadingInfo>
#include <QWidget>
#include <chrono>
#include <utility>

namespace pelmora::web {

namespace {

QUrl withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

bool isUserAct(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        return true;
    case QEvent::KeyPress: {
        // A modifier alone or Escape starts nothing in a page.
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key != Qt::Key_Escape && key != Qt::Key_Shift && key != Qt::Key_Control &&
               key != Qt::Key_Alt && key != Qt::Key_Meta && key != Qt::Key_AltGr;
    }
    default:
        return false;
    }
}

} // namespace

DownloadGate::DownloadGate(QWebEnginePage *page, DownloadManager *downloads) : QObject(page)
{
    setObjectName(QStringLiteral("DownloadGate"));
    if (downloads)
        downloads->addGate(this);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            m_newDocumentComing = true;
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            onDocumentLoaded();
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            break;
        }
    });
    // Once a navigation has become a document, what follows (a script
    // moving on while the page loads) is the document's own doing.
    connect(page, &QWebEnginePage::urlChanged, this, [this] { m_lastNavigationVouched = false; });
}

QWebEnginePage *DownloadGate::page() const
{
    return static_cast<QWebEnginePage *>(parent());
}

bool DownloadGate::knows(const QUrl &url) const
{
    const qint64 at = now();
    for (const QList<Vouched> *list : {&m_vouched, &m_seen})
        for (const Vouched &v : *list)
            if (v.url == url && at - v.at <= NavigationMs)
                return true;
    return false;
}

DownloadGate *DownloadGate::forDownload(const QList<DownloadGate *> &gates, const QUrl &url)
{
    const QUrl wanted = withoutFragment(url);
    for (DownloadGate *gate : gates)
        if (gate->knows(wanted))
            return gate;
    DownloadGate *latest = nullptr;
    for (DownloadGate *gate : gates)
        if (gate->userActedRecently() && (!latest || gate->m_actedAt > latest->m_actedAt))
            latest = gate;
    return latest;
}

DownloadGate *DownloadGate::of(const QWebEnginePage *page)
{
    const auto *own = qobject_cast<const WebPage *>(page);
    return own ? own->downloadGate() : nullptr;
}

qint64 DownloadGate::now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void DownloadGate::watch(QWidget *view)
{
    view->installEventFilter(this);
    for (QObject *child : view->children())
        if (child->isWidgetType())
            child->installEventFilter(this);
}

bool DownloadGate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        // The engine's own widget, which takes the input, comes and goes with the page.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    } else if (isUserAct(event)) {
        noteUserAct();
    }
    return QObject::eventFilter(watched, event);
}

void DownloadGate::noteUserAct()
{
    m_actedAt = now();
}

bool DownloadGate::userActedRecently() const
{
    return m_actedAt >= 0 && now() - m_actedAt <= UserActMs;
}

void DownloadGate::vouch(const QUrl &url)
{
    m_vouched.append({withoutFragment(url), now()});
}

void DownloadGate::vouchFor(const QUrl &url)
{
    vouch(url);
}

void DownloadGate::navigationRequested(const QUrl &url, QWebEnginePage::NavigationType type)
{
    bool vouched = false;
    if (type == QWebEnginePage::NavigationTypeTyped) {
        vouched = true; // the program loads it: an address the user gave
    } else if (type == QWebEnginePage::NavigationTypeRedirect) {
        vouched = m_lastNavigationVouched;
    } else if (userActedRecently()) {
        vouched = true;
        m_actedAt = -1; // one act, one navigation
    }
    m_lastNavigationVouched = vouched;
    if (vouched)
        vouch(url);
    const qint64 at = now();
    m_seen.removeIf([at](const Vouched &v) { return at - v.at > NavigationMs; });
    m_seen.append({withoutFragment(url), at});
}

bool DownloadGate::takeUserStart(const QUrl &url)
{
    const qint64 at = now();
    m_vouched.removeIf([at](const Vouched &v) { return at - v.at > NavigationMs; });
    const QUrl wanted = withoutFragment(url);
    for (qsizetype i = 0; i < m_vouched.size(); ++i) {
        if (m_vouched.at(i).url == wanted) {
            m_vouched.removeAt(i);
            return true;
        }
    }
    // A download with no navigation before it (a link with a download
    // attribute, a file the page made) follows the act at once.
    if (userActedRecently()) {
        m_actedAt = -1;
        return true;
    }
    return false;
}

void DownloadGate::onDocumentLoaded()
{
    // What vouched for a navigation that became this document vouches for nothing more.
    m_vouched.clear();
    m_lastNavigationVouched = false;
    // The end of the load the refusal came during is no new document.
    if (std::exchange(m_newDocumentComing, false))
        m_refusing = false;
}

} // namespace pelmora::web
