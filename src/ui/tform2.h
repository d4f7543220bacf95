#pragma once

#include "web/webview.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;

namespace pelmora::ui {

class ModalGuard;
class PagePane;
class WindowFrame;

// The sub window: an always-on-top browser window with an address line,
// owned by the main window. Closing it hides it and releases its web view;
// the program goes on.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    TForm2(web::WebViewFactory makeWebView, QWidget *owner = nullptr);

    QFrame *Panel1;
    QLineEdit *edUrl;
    web::WebView *EdgeBrowser2;
    // The page's status (hovered link, loading, messages), drawn over the
    // foot of the page so that the window keeps its sizes.
    QLabel *statusBubble;

    void FormShow();
    void FormCloseQuery();
    // The address the page's navigation ended at, in the address line.
    void showAddress(const QString &address);

    // Outer size, frame and title bar included; the top-left corner stays.
    void setOuterSize(const QSize &outer);
    QRect outerBounds() const;
    // Out of the top-most band while a modal box of the program is open.
    bool isLoweredForBox() const;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeOnFirstShow();

    WindowFrame *m_frame;
    ModalGuard *m_modalGuard;
    PagePane *m_page;
    bool m_placed = false;
};

} // namespace pelmora::ui
