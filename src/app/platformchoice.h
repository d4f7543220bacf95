#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pelmora::app {

// The toolkit platform to ask for before the application object is made, or
// empty to leave the toolkit's own choice. A Wayland client may neither place
// its windows nor keep one on top, so where the session offers X11 as well
// (XWayland: DISPLAY is set) the program runs on X11 (xcb). A platform the
// user chose stands: QT_QPA_PLATFORM, or -platform on the command line (which
// reaches the toolkit only this way, as the rest of the command line does not).
QString preferredPlatform(const QProcessEnvironment &environment, const QStringList &arguments);

// Whether the toolkit runs on Wayland, where placement and stay-on-top are
// not available.
bool onWayland(const QString &platformName);

} // namespace pelmora::app
