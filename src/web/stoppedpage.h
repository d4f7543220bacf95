#pragma once

#include <QWebEnginePage>
#include <QWidget>

class QLabel;
class QPushButton;
class QWebEngineView;

namespace pelmora::web {

// Takes a view's place when the process behind its page ends (a crash, a
// kill, no memory left, the user ending a page that did not answer): says
// so, with the reason, and loads the page again
// on 「再読み込み」 or F5. The view comes back with any new load.
class StoppedPage : public QWidget
{
    Q_OBJECT

public:
    // Placed beside the view in its parent's layout by the caller; hidden
    // until needed, deleted with the view.
    explicit StoppedPage(QWebEngineView *view, QWidget *parent = nullptr);

    QPushButton *reloadButton() const { return m_reload; }

    // The reason as the user reads it.
    static QString reasonText(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

protected:
    void changeEvent(QEvent *event) override;

private:
    void sizeTitle();
    void onTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void reload();
    void showView();

    QWebEngineView *m_view;
    // Whether the page had the focus when it was last given to a widget: a
    // newer engine deletes the page's focused widget with its process, so at
    // the notice the focus may already be nowhere.
    bool m_viewHadFocus = false;
    QLabel *m_title;
    QLabel *m_reason;
    QPushButton *m_reload;
};

} // namespace pelmora::web
