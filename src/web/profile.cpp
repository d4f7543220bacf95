#include "profile.h"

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
    }
    return profile;
}

} // namespace pelmora::web
