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
class PageStatus : public QObject
{
    Q_OBJECT

public:
    static constexpr int MessageMs = 6000;

    explicit PageStatus(web::WebView *view, QObject *parent = nullptr);

    QString text() const;
    // 0..100 while a page loads, else -1.
    int progress() const { return m_progress; }
    void showMessage(const QString &message);

signals:
    void changed();

private:
    QString m_link;
    QString m_message;
    int m_progress = -1;
    QTimer m_messageTimer;
};

} // namespace pelmora::ui
