#include "commandline.h"

#include <QUrl>

namespace pelmora::app {

QString startAddress(const QStringList &arguments)
{
    // arguments[0] is the program itself.
    if (arguments.size() != 2)
        return {};
    return acceptedAddress(arguments[1]);
}

QString acceptedAddress(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative())
        return {};
    if (scheme == QLatin1String("file")) {
        if (url.path().isEmpty())
            return {};
    } else if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
               url.host().isEmpty()) {
        return {};
    }
    return url.toString(QUrl::FullyEncoded);
}

} // namespace pelmora::app
