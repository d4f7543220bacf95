#pragma once

#include <QWebEngineView>

class QWebEngineNewWindowRequest;

namespace pelmora::web {

// The engine's view as every window of the program shows it: a page of the
// shared profile, what a browser gives around it (ViewFeatures), and the
// engine's context menu with "inspect" always there.
class PageView : public QWebEngineView
{
    Q_OBJECT

public:
    // The one way views are made.
    static PageView *create(QWidget *parent = nullptr);

    // Serves a new-window request that nobody routes in a plain window of its own.
    static void openInPopup(QWebEngineNewWindowRequest &request);

protected:
    using QWebEngineView::QWebEngineView;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace pelmora::web
