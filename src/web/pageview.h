#pragma once

#include <QWebEngineView>

namespace pelmora::web {

// The engine's view with the engine's own context menu. The engine lists
// "inspect" only while developer tools are attached; here it is always
// there and opens them.
class PageView : public QWebEngineView
{
    Q_OBJECT

public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace pelmora::web
