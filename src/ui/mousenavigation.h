#pragma once

#include <QObject>

namespace pelmora::web {
class WebView;
}

namespace pelmora::ui {

// The mouse's back and forward buttons go back and forward in a web view
// wherever in the view's window they are pressed. Over the page the engine
// takes them itself. Deleted with the view.
class MouseNavigation : public QObject
{
    Q_OBJECT

public:
    explicit MouseNavigation(web::WebView *view);
    ~MouseNavigation() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    web::WebView *m_view;
};

} // namespace pelmora::ui
