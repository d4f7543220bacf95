#include "profile.h"

#include "downloadmanager.h"
#include "permissionrequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QString>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace pelmora::web {

namespace {
QString &profileFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void setProfileFolder(const QString &folder)
{
    profileFolder() = folder;
}

QWebEngineProfile *sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // A named profile is persistent; the default one is off the record.
        profile = new QWebEngineProfile(QStringLiteral("Pelmora"), QCoreApplication::instance());
        if (const QString &folder = profileFolder(); !folder.isEmpty()) {
            profile->setPersistentStoragePath(folder);
            profile->setCachePath(QDir(folder).filePath(QStringLiteral("cache")));
        }
        // The user's answers to permission questions last for the run only.
        keepPermissionsForRun(profile);
        QWebEngineSettings *settings = profile->settings();
        // No page may write the clipboard unasked, nor read it; the program
        // copies a page's selection itself.
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        // A local page (an attachment, a saved page) reads no other local file
        // and nothing from the web by script.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // A window opens only at the user's click; scripts may not open one on
        // their own (on load, from a timer).
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // Downloads go to the profile's download folder, the user's one unless changed.
        new DownloadManager(profile);
    }
    return profile;
}

} // namespace pelmora::web
