/*
 * Weighs the user's own choice first, then the session's variables, and answers with a name only
 * when both display systems are on offer.
 */
#include "platformchoice.h"

namespace pelmora::app {

namespace {

// The value of -platform (or --platform) on the command line, else empty.
QString platformArgument(const QStringList &arguments)
{
    // arguments[0] is the program itself.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("-platform") ||
            arguments[i] == QLatin1String("--platform"))
            return arguments[i + 1];
    // A trailing -platform with no value ends here too, as the loop stops one short.
    return {};
}

} // namespace

QString preferredPlatform(const QProcessEnvironment &environment, const QStringList &arguments)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    if (const QString chosen = platformArgument(arguments); !chosen.isEmpty())
        return chosen;
    const bool wayland =
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    // WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 gives "xcb"; without DISPLAY the result is empty.
    return wayland && x11 ? QStringLiteral("xcb") : QString();
}

bool onWayland(const QString &platformName)
{
    // The prefix also matches variants such as "wayland-egl".
    return platformName.startsWith(QLatin1String("wayland"));
}

} // namespace pelmora::app
