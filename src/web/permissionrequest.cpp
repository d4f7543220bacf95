/*
 * Turns the engine's permission signals into PermissionRequest values and carries the user's
 * answer back to the engine. Two sets of the same functions stand here, and the engine version
 * picks one at compile time. With permission objects, the answer closure holds the permission
 * itself; with feature signals, it holds the page, origin and feature that setFeaturePermission()
 * needs. The request passed to asked is a temporary, so a receiver that answers later must keep a
 * copy of it.
 */
#include "permissionrequest.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

// Qt 6.8 asks through QWebEnginePermission and deprecates the page's feature
// signals that Qt 6.4 has only: this file alone chooses between them.
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#define PELMORA_PERMISSION_OBJECTS 1
#include <QWebEnginePermission>
#endif

namespace pelmora::web {

using Kind = PermissionRequest::Kind;

#ifdef PELMORA_PERMISSION_OBJECTS

namespace {

// Unsupported and a value that a newer engine adds both end as Unknown. The switch has no default
// label, so the compiler can still warn of an enumerator left out.
Kind kindOf(QWebEnginePermission::PermissionType type)
{
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
    case Type::Notifications:
        return Kind::Notifications;
    case Type::Geolocation:
        return Kind::Geolocation;
    case Type::MediaAudioCapture:
        return Kind::Microphone;
    case Type::MediaVideoCapture:
        return Kind::Camera;
    case Type::MediaAudioVideoCapture:
        return Kind::CameraAndMicrophone;
    case Type::MouseLock:
        return Kind::MouseLock;
    case Type::DesktopVideoCapture:
        return Kind::Screen;
    case Type::DesktopAudioVideoCapture:
        return Kind::ScreenAndAudio;
    case Type::ClipboardReadWrite:
        return Kind::Clipboard;
    case Type::LocalFontsAccess:
        return Kind::LocalFonts;
    case Type::Unsupported:
        return Kind::Unknown;
    }
    return Kind::Unknown;
}

} // namespace

void watchPermissionRequests(QWebEnginePage *page, QObject *context,
                             std::function<void(const PermissionRequest &)> asked,
                             std::function<void(const PermissionRequest &)> withdrawn)
{
    // This version names no withdrawn request: a prompt goes with its page's
    // document (see PermissionPrompt).
    Q_UNUSED(withdrawn);
    // With context as the receiver, the connection ends when either it or the page is destroyed.
    QObject::connect(page, &QWebEnginePage::permissionRequested, context,
                     [page, asked](QWebEnginePermission permission) {
                         // The fields are filled by position, so this list must follow their order
                         // in PermissionRequest. The closure holds its own copy of the permission
                         // and may run long after this slot has returned.
                         asked({page, permission.origin(), kindOf(permission.permissionType()),
                                int(permission.permissionType()), [permission](bool allowed) {
                                    if (allowed)
                                        permission.grant();
                                    else
                                        permission.deny();
                                }});
                     });
}

void keepPermissionsForRun(QWebEngineProfile *profile)
{
    // A named profile would otherwise store the answers on disk.
    profile->setPersistentPermissionsPolicy(
        QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
}

#else

namespace {

// Clipboard and LocalFonts have no case here, so this branch never yields those kinds.
Kind kindOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications:
        return Kind::Notifications;
    case QWebEnginePage::Geolocation:
        return Kind::Geolocation;
    case QWebEnginePage::MediaAudioCapture:
        return Kind::Microphone;
    case QWebEnginePage::MediaVideoCapture:
        return Kind::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
        return Kind::CameraAndMicrophone;
    case QWebEnginePage::MouseLock:
        return Kind::MouseLock;
    case QWebEnginePage::DesktopVideoCapture:
        return Kind::Screen;
    case QWebEnginePage::DesktopAudioVideoCapture:
        return Kind::ScreenAndAudio;
    }
    return Kind::Unknown;
}

// Both signals build their request here, so a withdrawn one carries the same page, origin and
// engineCode as the one asked before. A receiver can match the two by these; the answer closures
// cannot be compared.
PermissionRequest requestOf(QWebEnginePage *page, const QUrl &origin,
                            QWebEnginePage::Feature feature)
{
    // The user may answer after the page is gone: the QPointer is null by then and the answer does
    // nothing.
    return {page, origin, kindOf(feature), int(feature),
            [page = QPointer(page), origin, feature](bool allowed) {
                if (page)
                    page->setFeaturePermission(origin, feature,
                                               allowed ? QWebEnginePage::PermissionGrantedByUser
                                                       : QWebEnginePage::PermissionDeniedByUser);
            }};
}

} // namespace

void watchPermissionRequests(QWebEnginePage *page, QObject *context,
                             std::function<void(const PermissionRequest &)> asked,
                             std::function<void(const PermissionRequest &)> withdrawn)
{
    // The bare page pointer is enough in these slots, since the page itself sends the signal.
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, context,
                     [page, asked](const QUrl &origin, QWebEnginePage::Feature feature) {
                         asked(requestOf(page, origin, feature));
                     });
    QObject::connect(page, &QWebEnginePage::featurePermissionRequestCanceled, context,
                     [page, withdrawn](const QUrl &origin, QWebEnginePage::Feature feature) {
                         withdrawn(requestOf(page, origin, feature));
                     });
}

void keepPermissionsForRun(QWebEngineProfile *)
{
    // This version stores no answers: the program keeps them itself.
}

#endif

} // namespace pelmora::web
