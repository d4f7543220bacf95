#pragma once

#include "heaptrim.h"
#include "permissionprompt.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineProfile;

namespace pelmora::web {

class DownloadManager;

// What every view of one program run shares: the persistent profile (cookies
// and logins survive a restart), the download manager that takes its
// downloads, and the user's answers to permission questions for the run.
// Made once by the program's entry and handed to the views it makes; the
// views and their pages must go before it does.
class Engine : public QObject
{
    Q_OBJECT

public:
    // profileFolder: where the profile keeps its cookies, storage and cache
    // (the program's data folder); empty, the engine's default.
    explicit Engine(QString profileFolder = {}, QObject *parent = nullptr);
    ~Engine() override;

    // The profile, made at the first use: nothing starts the web engine
    // before a view needs it.
    QWebEngineProfile *profile();
    // The manager of the profile's downloads, made with the profile.
    DownloadManager *downloads();
    PermissionAnswers &permissionAnswers() { return m_answers; }
    // The program's heap, trimmed once the views' navigation settles.
    HeapTrim &heapTrim() { return m_heapTrim; }

private:
    QString m_folder;
    QPointer<QWebEngineProfile> m_profile;
    DownloadManager *m_downloads = nullptr;
    PermissionAnswers m_answers;
    HeapTrim m_heapTrim;
};

} // namespace pelmora::web
