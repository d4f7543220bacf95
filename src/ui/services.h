#pragma once

#include <QString>

namespace pelmora::ui {

// Addresses of the outside services the program reaches. Fixed in the
// program; the main window is given them, so tests can point them at a local
// server.
struct Services
{
    QString homePage = QStringLiteral("https://www.google.co.jp");
    QString imageSearch = QStringLiteral("https://www.google.co.jp");
    QString mapSearch = QStringLiteral("https://www.google.co.jp");
    QString timePage = QStringLiteral("https://www.nict.go.jp/JST/JST5.html");
};

// What a search looks for: web pages (the address box and the selection
// search too), images or places on a map.
enum class SearchKind { Web, Images, Maps };

// The site's address, the kind's path and query key, then the text encoded as
// a query value, so "C#", "AT&T" and "a+b" reach the service as written.
QString searchAddress(const Services &services, SearchKind kind, const QString &text);

} // namespace pelmora::ui
