#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Waits until the page has drawn its content: the engine drops a click that
// comes before the first frame, though the page's title may be there already.
inline bool waitForFirstFrame(QWebEnginePage *page, int timeoutMs = 30000)
{
    page->runJavaScript(QStringLiteral(
        "requestAnimationFrame(function() {"
        "  requestAnimationFrame(function() { window.__pelmoraDrawn = true; }); });"));
    bool drawn = false;
    return QTest::qWaitFor(
        [&] {
            page->runJavaScript(QStringLiteral("window.__pelmoraDrawn === true"),
                                [&drawn](const QVariant &v) { drawn = drawn || v.toBool(); });
            QTest::qWait(20);
            return drawn;
        },
        timeoutMs);
}
