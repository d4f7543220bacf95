#pragma once

#include <QPointer>
#include <QUrl>
#include <functional>

class QObject;
class QWebEngineProfile;
class QWebEnginePage;

namespace pelmora::web {

// A site's request to use a feature of the machine, in one shape for every
// engine version the program builds against. Only permissionrequest.cpp
// knows how each version asks and takes the answer.
struct PermissionRequest
{
    enum class Kind {
        Notifications,
        Geolocation,
        Microphone,
        Camera,
        CameraAndMicrophone,
        MouseLock,
        Screen,
        ScreenAndAudio,
        Clipboard,
        LocalFonts,
        Unknown,
    };

    QPointer<QWebEnginePage> page;
    QUrl origin;
    Kind kind = Kind::Unknown;
    // The engine's own number of the feature, to name an Unknown one.
    int engineCode = -1;
    // Gives the engine the user's answer; empty where nobody waits for one.
    std::function<void(bool allowed)> answer;
};

// Hands each request of page to asked, and each request the engine withdraws
// to withdrawn, for as long as context lives.
void watchPermissionRequests(QWebEnginePage *page, QObject *context,
                             std::function<void(const PermissionRequest &)> asked,
                             std::function<void(const PermissionRequest &)> withdrawn);

// Makes the profile keep the answers it is given for the run only, never on
// disk, as the program promises its user.
void keepPermissionsForRun(QWebEngineProfile *profile);

} // namespace pelmora::web
