#include "engine.h"

#include "downloadmanager.h"
#include "permissionrequest.h"

#include <QDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <utility>

namespace pelmora::web {

Engine::Engine(QString profileFolder, QObject *parent)
    : QObject(parent), m_folder(std::move(profileFolder))
{
}

Engine::~Engine() = default;

QWebEngineProfile *Engine::profile()
{
    if (m_profile)
        return m_profile;
    // A named profile is persistent; the default one is off the record.
    m_profile = new QWebEngineProfile(QStringLiteral("Pelmora"), this);
    if (!m_folder.isEmpty()) {
        m_profile->setPersistentStoragePath(m_folder);
        m_profile->setCachePath(QDir(m_folder).filePath(QStringLiteral("cache")));
    }
    // The user's answers to permission questions last for the run only.
    keepPermissionsForRun(m_profile);
    QWebEngineSettings *settings = m_profile->settings();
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
    m_downloads = new DownloadManager(m_profile);
    return m_profile;
}

DownloadManager *Engine::downloads()
{
    profile();
    return m_downloads;
}

} // namespace pelmora::web
