#pragma once

class QString;
class QWebEngineProfile;

namespace pelmora::web {

// The one persistent profile that every view of the program shares, so that
// cookies and logins survive a restart. Owned by the application object.
QWebEngineProfile *sharedProfile();

// Where the profile keeps its cookies, storage and cache: the program's data
// folder, set once before the first view is made. Unset, the engine's default.
void setProfileFolder(const QString &folder);

} // namespace pelmora::web
