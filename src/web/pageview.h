#pragma once

#include <QWebEngineView>

class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QUrl;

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

    // Serves a new-window request that nobody routes in a plain window of its
    // own, if the page that asked may open it (mayOpen).
    static void openInPopup(QWebEngineNewWindowRequest &request, const QWebEnginePage *asking);
    // The page as the initiator of what it asks to open: never empty, which
    // would stand for the user.
    static QUrl initiatorOf(const QWebEnginePage *page);

protected:
    using QWebEngineView::QWebEngineView;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace pelmora::web
