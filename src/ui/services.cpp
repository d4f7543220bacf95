#include "services.h"

#include <QUrl>

namespace pelmora::ui {

Services &services()
{
    static Services instance;
    return instance;
}

QString searchAddress(int kind, const QString &text)
{
    const Services &s = services();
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
