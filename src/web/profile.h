#pragma once

class QWebEngineProfile;

namespace pelmora::web {

// The one persistent profile that every view of the program shares, so that
// cookies and logins survive a restart. Owned by the application object.
QWebEngineProfile *sharedProfile();

} // namespace pelmora::web
