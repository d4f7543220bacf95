#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace pelmora::web {
class WebView;
}

namespace pelmora::ui {

// What a window's status line says about its web view, as browsers do: the
// address of the link under the pointer, else a passing message of the
// program's, else how far the page has loaded; nothing once it has loaded.
// How far is told only once a load has taken ProgressDelayMs: a quick load
// then neither flickers the line nor repaints the window while it loads.
class PageStatus : public QObject
{
    Q_OBJECT

public:
    static constexpr int MessageMs = 6000;
    static constexpr int ProgressDelayMs = 500;

    explicit PageStatus(web::WebView *view, QObject *parent = nullptr);

    QString text() const;
    // 0..100 while a page has been loading for ProgressDelayMs, else -1.
    int progress() const { return m_progressTimer.isActive() ? -1 : m_progress; }
    void showMessage(const QString &message);
    // An address under the pointer outside the page (a favourite), told as a
    // hovered link is; empty once the pointer has left.
    void showHovered(const QString &url);

signals:
    void changed();

private:
    QString m_link;
    QString m_message;
    int m_progress = -1;
    QTimer m_messageTimer;
    QTimer m_progressTimer;
};

} // namespace pelmora::ui
