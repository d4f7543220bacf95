#pragma once

#include <QWidget>

class QWebEnginePage;
class QWebEngineView;

namespace pelmora::web {

class Engine;

// A plain browser window for pages that open a window nobody routes.
// Deletes itself when closed, by the user or by the page.
class PopupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PopupWindow(Engine &engine);
    ~PopupWindow() override;

    QWebEnginePage *page() const;

private:
    QWebEngineView *m_view;
};

} // namespace pelmora::web
