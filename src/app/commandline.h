#pragma once

#include <QString>
#include <QStringList>

namespace pelmora::app {

// The address to open in place of the home page: an http, https or file
// address given as the only argument (as desktops pass a link to a browser).
// Empty for anything else, which is ignored.
QString startAddress(const QStringList &arguments);

// text when it is an http address with a host, an https one, or a file
// address with a path, in its encoded form; empty for anything else.
QString acceptedAddress(const QString &text);

} // namespace pelmora::app
