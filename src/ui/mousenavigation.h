#pragma once

#include <QObject>

class QWidget;

namespace pelmora::web {
class WebView;
}

namespace pelmora::ui {

// The mouse's back and forward buttons go back and forward in a window's web
// view wherever in the window they are pressed. Over the page the engine
// takes them itself.
class MouseNavigation : public QObject
{
    Q_OBJECT

public:
    MouseNavigation(QWidget *window, web::WebView *view);
    ~MouseNavigation() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    web::WebView *m_view;
};

} // namespace pelmora::ui
