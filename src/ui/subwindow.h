#pragma once

#include "web/webview.h"

#include <QWidget>

namespace pelmora::ui {

class AddressLine;
class ModalGuard;
class PagePane;
class WindowFrame;

// The sub window: an always-on-top browser window with an address line,
// owned by the main window. Closing it hides it and releases its web view;
// the program goes on.
class SubWindow : public QWidget
{
    Q_OBJECT

public:
    SubWindow(web::WebViewFactory makeWebView, QWidget *owner = nullptr);

    // Its page; made when the window is shown and released when it closes.
    web::WebView *view() const { return m_view; }

    // Outer size, frame and title bar included; the top-left corner stays.
    void setOuterSize(const QSize &outer);
    QRect outerBounds() const;
    // Out of the top-most band while a modal box of the program is open.
    bool isLoweredForBox() const;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    // The address the page's navigation ended at, in the address line.
    void showAddress(const QString &address);

private:
    void placeOnFirstShow();

    WindowFrame *m_frame;
    ModalGuard *m_modalGuard;
    PagePane *m_page;
    web::WebView *m_view;
    AddressLine *m_address;
    bool m_placed = false;
};

} // namespace pelmora::ui
