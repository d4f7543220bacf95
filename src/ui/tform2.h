#pragma once

#include "web/webview.h"

#include <QWidget>

class QFrame;
class QLineEdit;

namespace pelmora::ui {

class WindowFrame;

// The sub window: an always-on-top browser window with an address line.
// Closing it hides it and releases its web view; the program goes on.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    TForm2(web::WebViewFactory makeWebView, QWidget *owner = nullptr);

    QFrame *Panel1;
    QLineEdit *edUrl;
    web::WebView *EdgeBrowser2;

    void FormShow();
    void FormCloseQuery();
    void EdgeBrowser2NavigationCompleted(bool isSuccess, int webErrorStatus);

    // Outer size, frame and title bar included; the top-left corner stays.
    void setOuterSize(const QSize &outer);
    QRect outerBounds() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeOnFirstShow();

    WindowFrame *m_frame;
    bool m_placed = false;
};

} // namespace pelmora::ui
