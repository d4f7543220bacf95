#pragma once

#include <QPointer>
#include <QWidget>

class QWebEnginePage;
class QWebEngineView;

namespace pelmora::web {

// The engine's developer tools for one page, in a window of their own.
class DevToolsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DevToolsWindow(QWebEnginePage *inspected);
    ~DevToolsWindow() override;

    QWebEngineView *view() const { return m_view; }

private:
    QPointer<QWebEnginePage> m_inspected;
    QWebEngineView *m_view;
};

} // namespace pelmora::web
