#include "commandline.h"

#include "web/openrule.h"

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
    // Opened as any address of the user's is; a blank page is no start page.
    if (!web::mayOpen(url, QUrl()) || url.scheme() == QLatin1String("about"))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

} // namespace pelmora::app
