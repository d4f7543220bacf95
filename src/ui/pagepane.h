#pragma once

#include "web/webview.h"

#include <QFrame>

class QLabel;

namespace pelmora::ui {

class PageStatus;

// A window's web view with what goes with it in both windows: the status of
// its page, the mouse's back and forward buttons anywhere in the window, and
// the window's caption that follows the page. Where the status and the
// address are shown is the window's own.
class PagePane : public QFrame
{
    Q_OBJECT

public:
    PagePane(const web::WebViewFactory &makeWebView, QWidget *parent);

    web::WebView *view() const { return m_view; }
    PageStatus *status() const { return m_status; }

    // The status drawn over the foot of the page, for a window without a
    // status bar: the window keeps its sizes. Made once.
    QLabel *addStatusBubble();

signals:
    // A navigation has ended at address (empty for a blank page): the window
    // shows it in its address control. The caption, the page's title, is set
    // right after.
    void navigated(const QString &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateStatusBubble();

    web::WebView *m_view;
    PageStatus *m_status;
    QLabel *m_bubble = nullptr;
};

} // namespace pelmora::ui
