/*
 * Builds a search address from the chosen kind's site and path and the encoded text.
 */
#include "services.h"

#include <QUrl>

namespace pelmora::ui {

QString searchAddress(const Services &s, SearchKind kind, const QString &text)
{
    QString base = s.homePage + QStringLiteral("/search?q=");
    switch (kind) {
    case SearchKind::Images:
        base = s.imageSearch + QStringLiteral("/images?q=");
        break;
    case SearchKind::Maps:
        base = s.mapSearch + QStringLiteral("/maps?q=");
        break;
    case SearchKind::Web:
        break;
    }
    // Encoding leaves only ASCII, so fromLatin1 loses nothing: "50%" becomes "50%25".
    return base + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace pelmora::ui
