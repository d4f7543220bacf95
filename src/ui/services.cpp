#include "services.h"

#include <QUrl>

namespace pelmora::ui {

QString searchAddress(const Services &s, int kind, const QString &text)
{
    QString base;
    switch (kind) {
    case ImageSearch:
        base = s.imageSearch + QStringLiteral("/images?q=");
        break;
    case MapSearch:
        base = s.mapSearch + QStringLiteral("/maps?q=");
        break;
    default:
        base = s.homePage + QStringLiteral("/search?q=");
        break;
    }
    return base + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace pelmora::ui
