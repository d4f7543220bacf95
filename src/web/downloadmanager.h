#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWebEnginePage>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

namespace pelmora::web {

class DownloadGate;
class DownloadsWindow;

// Takes every download of one profile: saves it under a safe, unused name in
// the profile's download folder and lists it in the downloads window. A
// download its page started by itself, without the user, is saved only when
// the user says so (see DownloadGate); else it is cancelled before anything
// is written, and listed nowhere.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    // Handles profile's downloads from now on; owned by the profile.
    explicit DownloadManager(QWebEngineProfile *profile);
    ~DownloadManager() override;

    // A page of the profile tells through its gate which downloads the user started.
    void addGate(DownloadGate *gate);

    // The page a download came from, while it lives; null for one that came
    // from no page known. (The download's own page() fails once its page has gone.)
    QWebEnginePage *pageOf(QWebEngineDownloadRequest *download) const;

    // The window listing the downloads of this run; null until the first one.
    DownloadsWindow *window() const;

signals:
    void downloadAdded(QWebEngineDownloadRequest *download);

private:
    void onDownloadRequested(QWebEngineDownloadRequest *download);
    // Whether the user started the download or, asked now, lets it go ahead.
    bool mayStart(QWebEngineDownloadRequest *download);
    bool isTaken(const QString &path) const;
    void closeWindow();

    QWebEngineProfile *m_profile;
    // Paths given to downloads still running: their files may not exist yet.
    QSet<QString> m_reserved;
    QPointer<DownloadsWindow> m_window;
    QHash<QWebEngineDownloadRequest *, QPointer<QWebEnginePage>> m_pages;
    QList<DownloadGate *> m_gates;
    // A question about a download of no known page is open.
    bool m_askingForNoPage = false;
};

} // namespace pelmora::web
