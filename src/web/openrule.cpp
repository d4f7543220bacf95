#include "openrule.h"

#include <QUrl>

namespace pelmora::web {

namespace {
bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

bool mayOpen(const QUrl &target, const QUrl &initiator)
{
    if (!target.isValid() || target.isRelative())
        return false;
    if (isWeb(target))
        return !target.host().isEmpty();
    const QString scheme = target.scheme(); // QUrl keeps schemes in lower case
    if (scheme == QLatin1String("about"))   // the engine marks an address it refused #blocked
        return target.path() == QLatin1String("blank") &&
               target.fragment() != QLatin1String("blocked");
    if (scheme == QLatin1String("file"))
        return !target.path().isEmpty() &&
               (initiator.isEmpty() || initiator.scheme() == QLatin1String("file"));
    if (scheme == QLatin1String("blob")) {
        // A page may open its own blobs: the inner address names their origin.
        const QUrl inner(target.path());
        return isWeb(inner) && isWeb(initiator) && inner.scheme() == initiator.scheme() &&
               inner.host() == initiator.host() && inner.port(80) == initiator.port(80);
    }
    // javascript:, data:, view-source:, chrome:, devtools:, qrc: and the rest.
    return false;
}

} // namespace pelmora::web
