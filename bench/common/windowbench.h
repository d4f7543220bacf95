#pragma once

// What the benchmarks of the windows share: a web view that does nothing, the
// window thread's CPU time, and the median of a run's figures.

#include "store/favourites.h"
#include "web/webview.h"

#include <QList>
#include <algorithm>
#include <ctime>

namespace pelmora::bench {

// The least a web view must do here: nothing.
class StandInView : public web::WebView
{
public:
    using WebView::WebView;
    void load(const QUrl &) override {}
    void createPage() override {}
    void closePage() override {}
    void back() override {}
    void forward() override {}
    QUrl url() const override { return QUrl(QStringLiteral("https://example.com/page")); }
    QString title() const override { return QStringLiteral("A page"); }
    void copySelection() override {}
};

// CPU time this thread has used, in ms: the window's own work, whatever else
// the machine runs.
inline double threadCpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Favourites as people have them, Japanese and ASCII mixed, with the words
// find is asked for; each list of a window its own (list 0 to 4).
inline QList<store::Favourite> mixedFavourites(int count, int list = 0)
{
    const QStringList words = {QStringLiteral("経費精算"),      QStringLiteral("会議室予約"),
                               QStringLiteral("ﾏﾆｭｱﾙ"),         QStringLiteral("ＡＢＣ商事"),
                               QStringLiteral("Release notes"), QStringLiteral("天気予報"),
                               QStringLiteral("経理部"),        QStringLiteral("abc news"),
                               QStringLiteral("ガイド"),        QStringLiteral("旅費・経費"),
                               QStringLiteral("Wiki"),          QStringLiteral("経費abcシート"),
                               QStringLiteral("レシピ"),        QStringLiteral("Bug tracker"),
                               QStringLiteral("ﾆｭｰｽ速報")};
    QList<store::Favourite> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString title =
            QStringLiteral("%1 %2 第%3号")
                .arg(words[(i + list) % words.size()], words[(i / 7) % words.size()])
                .arg(i);
        const QString url = QStringLiteral("https://www%1.example.co.jp/docs/page-%2.html")
                                .arg(i % 97)
                                .arg(qint64(list) * count + i);
        entries.append({title, url, true});
    }
    return entries;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace pelmora::bench
