#include "engine.h"

#include "downloadmanager.h"
#include "permissionrequest.h"

#include <QDir>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <utility>

namespace pelmora::web {

namespace {

// The engine speaks the program's language: its own pages (a site that cannot
// be reached, ...) and texts are Japanese under any locale. It reads its
// language once, as it starts with the first profile.
void speakJapanese()
{
    static bool done = false;
    if (std::exchange(done, true))
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--lang=ja");
}

// The engine first makes a new profile's files in the user's data folder, and
// writes some there (user_prefs.json) before it takes the folder it is given:
// while the profile is made, that folder stands for the user's data folder,
// so that nothing of the profile lands outside it (a portable copy leaves no
// trace). The engine's threads start with its first profile, after the
// variable is set; it is put back only by replacing or removing an entry.
class ProfileBirthplace
{
public:
    explicit ProfileBirthplace(const QString &folder)
    {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        if (folder.isEmpty())
            return;
        m_set = true;
        m_had = qEnvironmentVariableIsSet(DataHome);
        m_before = qgetenv(DataHome);
        qputenv(DataHome, QFile::encodeName(folder));
#else
        Q_UNUSED(folder);
#endif
    }
    ~ProfileBirthplace()
    {
        if (!m_set)
            return;
        if (m_had)
            qputenv(DataHome, m_before);
        else
            qunsetenv(DataHome);
    }
    ProfileBirthplace(const ProfileBirthplace &) = delete;
    ProfileBirthplace &operator=(const ProfileBirthplace &) = delete;

private:
    static constexpr char DataHome[] = "XDG_DATA_HOME";
    bool m_set = false;
    bool m_had = false;
    QByteArray m_before;
};

} // namespace

Engine::Engine(QString profileFolder, QObject *parent)
    : QObject(parent), m_folder(std::move(profileFolder))
{
}

Engine::~Engine() = default;

QWebEngineProfile *Engine::profile()
{
    if (m_profile)
        return m_profile;
    speakJapanese();
    {
        // A named profile is persistent; the default one is off the record.
        const ProfileBirthplace birthplace(m_folder);
        m_profile = new QWebEngineProfile(QStringLiteral("Pelmora"), this);
        if (!m_folder.isEmpty()) {
            m_profile->setPersistentStoragePath(m_folder);
            m_profile->setCachePath(QDir(m_folder).filePath(QStringLiteral("cache")));
        }
    }
    // What pages are asked for, whatever the system's language.
    m_profile->setHttpAcceptLanguage(QStringLiteral("ja,en-US;q=0.9,en;q=0.8"));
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
