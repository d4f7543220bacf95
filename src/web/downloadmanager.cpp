#include "downloadmanager.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include "downloadgate.h"
#include "downloadname.h"
#include "downloadquestion.h"
#include "downloadswindow.h"
#include "texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace pelmora::web {

DownloadManager::DownloadManager(QWebEngineProfile *profile) : QObject(profile), m_profile(profile)
{
    setObjectName(QStringLiteral("DownloadManager"));
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            &DownloadManager::onDownloadRequested);
    // The window is a top-level one: it must go while the application still runs.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &DownloadManager::closeWindow);
}

DownloadManager::~DownloadManager()
{
    closeWindow();
}

void DownloadManager::addGate(DownloadGate *gate)
{
    m_gates.append(gate);
    connect(gate, &QObject::destroyed, this, [this, gate] { m_gates.removeAll(gate); });
}

DownloadsWindow *DownloadManager::window() const
{
    return m_window;
}

void DownloadManager::closeWindow()
{
    delete m_window;
}

bool DownloadManager::isTaken(const QString &path) const
{
    // A dangling link counts as taken: writing through it would leave the folder.
    const QFileInfo info(path);
    return m_reserved.contains(path) || info.exists() || info.isSymLink();
}

bool DownloadManager::mayStart(QWebEngineDownloadRequest *download)
{
    // The page's own save command is the user's, as is what the gate vouches for.
    if (download->isSavePageDownload()) {
        m_pages.insert(download, download->page());
        return true;
    }
    DownloadGate *gate = DownloadGate::forDownload(m_gates, download->url());
    m_pages.insert(download, gate ? gate->page() : nullptr);
    if (gate && gate->takeUserStart(download->url()))
        return true;
    // Started by the page itself: one question at a time, none after a refusal.
    if (gate ? gate->isAsking() || gate->refusesUnasked() : m_askingForNoPage)
        return false;
    const QPointer<DownloadGate> asking(gate);
    if (gate)
        gate->setAsking(true);
    else
        m_askingForNoPage = true;
    const bool save = DownloadQuestion::ask(download, gate ? gate->page() : nullptr,
                                            safeDownloadName(download->suggestedFileName()));
    if (!gate)
        m_askingForNoPage = false;
    if (asking) {
        asking->setAsking(false);
        if (!save)
            asking->refuseUnasked();
    }
    // A page that went meanwhile takes its download with it.
    return save && (!gate || asking);
}

QWebEnginePage *DownloadManager::pageOf(QWebEngineDownloadRequest *download) const
{
    return m_pages.value(download);
}

void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    if (download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    connect(download, &QObject::destroyed, this, [this, download] { m_pages.remove(download); });
    if (!mayStart(download)) {
        download->cancel();
        return;
    }
    const QString folder = QDir::cleanPath(m_profile->downloadPath());
    QString problem;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        problem = texts::noDownloadFolder(QDir::toNativeSeparators(folder));
        download->cancel();
    } else {
        const QString name = safeDownloadName(download->suggestedFileName());
        const QString path =
            uniqueDownloadPath(folder, name, [this](const QString &p) { return isTaken(p); });
        m_reserved.insert(path);
        connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
                [this, path] { m_reserved.remove(path); });
        connect(download, &QObject::destroyed, this, [this, path] { m_reserved.remove(path); });
        download->setDownloadDirectory(folder);
        download->setDownloadFileName(QFileInfo(path).fileName());
        download->accept();
    }
    // The window is made at the first download and only hidden when closed.
    if (!m_window)
        m_window = new DownloadsWindow();
    m_window->addDownload(download, problem);
    m_window->show();
    m_window->raise();
    emit downloadAdded(download);
}

} // namespace pelmora::web
