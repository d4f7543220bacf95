#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace pelmora::web {

class DownloadsWindow;

// Takes every download of one profile: saves it under a safe, unused name in
// the profile's download folder and lists it in the downloads window.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    // Handles profile's downloads from now on; owned by the profile.
    explicit DownloadManager(QWebEngineProfile *profile);
    ~DownloadManager() override;

    // The manager of a profile, if one was installed.
    static DownloadManager *of(QWebEngineProfile *profile);

    // The window listing the downloads of this run; null until the first one.
    DownloadsWindow *window() const;

signals:
    void downloadAdded(QWebEngineDownloadRequest *download);

private:
    void onDownloadRequested(QWebEngineDownloadRequest *download);
    bool isTaken(const QString &path) const;
    void closeWindow();

    QWebEngineProfile *m_profile;
    // Paths given to downloads still running: their files may not exist yet.
    QSet<QString> m_reserved;
    QPointer<DownloadsWindow> m_window;
};

} // namespace pelmora::web
