#include "profile.h"

#include "downloadmanager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace pelmora::web {

QWebEngineProfile *sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // A named profile is persistent; the default one is off the record.
        profile = new QWebEngineProfile(QStringLiteral("Pelmora"), QCoreApplication::instance());
        QWebEngineSettings *settings = profile->settings();
        // The selected-text search has the page copy its selection by script.
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        // Downloads go to the profile's download folder, the user's one unless changed.
        new DownloadManager(profile);
    }
    return profile;
}

} // namespace pelmora::web
