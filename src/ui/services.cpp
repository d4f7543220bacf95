#include "services.h"

#include <QUrl>

namespace pelmora::ui {

Services &services()
{
#ifdef PELMORA_BENCH_HOME_PAGE
    // A start-up benchmark build: the home page comes from a local server, so
    // the timing holds no outside network. Never set in a release build.
    static Services instance = [] {
        Services s;
        s.homePage = QStringLiteral(PELMORA_BENCH_HOME_PAGE);
        return s;
    }();
#else
    static Services instance;
#endif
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
