#pragma once

#include <QWebEngineView>

class QWebEnginePage;

namespace pelmora::web {

class Engine;
class ViewFeatures;

// The engine's view as every window of the program shows it: a page of the
// engine's profile, what a browser gives around it (ViewFeatures), and the
// engine's context menu with "inspect" always there; an element's hover text
// (its title attribute) shown as plain text.
class PageView : public QWebEngineView
{
    Q_OBJECT

public:
    // The one way views are made: over a page of engine's profile.
    static PageView *create(Engine &engine, QWidget *parent = nullptr);

    ViewFeatures *features() const { return m_features; }

protected:
    using QWebEngineView::QWebEngineView;
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ViewFeatures *m_features = nullptr;
};

} // namespace pelmora::web
