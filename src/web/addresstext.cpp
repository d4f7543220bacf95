/*
 * Converts between address text and QUrl, with an empty result for what can't be used.
 */
#include "addresstext.h"

namespace pelmora::web {

QUrl addressFromText(const QString &text)
{
    const QUrl parsed(text, QUrl::TolerantMode);
    // "index.html" parses but has no scheme, so it counts as relative.
    if (!parsed.isValid() || parsed.isRelative())
        return {};
    return parsed;
}

QString addressText(const QUrl &address)
{
    const QString text = address.toString(QUrl::FullyEncoded);
    if (text.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return {};
    return text;
}

} // namespace pelmora::web
