#pragma once

// What the benchmarks of the windows share: a web view that does nothing, the
// window thread's CPU time, and the median of a run's figures.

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

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace pelmora::bench
