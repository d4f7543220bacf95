#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWebEnginePage>

class QWebEngineView;

namespace pelmora::web {

class DownloadGate;
class Engine;
class PageDialog;

// The program's page: its JavaScript boxes block only the page itself, and
// a page that keeps opening them can be silenced; its navigations tell the
// download gate what the user started.
class WebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // A box that follows the page's last one within this time offers to stop them.
    static constexpr qint64 RepeatMs = 3000;

    // A page of engine's profile.
    WebPage(Engine &engine, QObject *parent);

    Engine &engine() const { return m_engine; }
    DownloadGate *downloadGate() const { return m_gate; }
    // Whether the user stopped the boxes of the page's current document.
    bool boxesStopped() const { return m_stopped; }
    // Whether one of its boxes waits for an answer.
    bool isAsking() const { return !m_boxes.isEmpty(); }
    // Closes the boxes that wait, unanswered (cancelled).
    void closeBoxes();

    // Deletes a view now, or, while its page waits in one of its boxes,
    // closes the boxes and deletes it once they have returned.
    static void dispose(QWebEngineView *view);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    struct Answer
    {
        bool accepted = false;
        QString text;
    };
    Answer ask(int kind, const QUrl &origin, const QString &message, const QString &defaultText);
    static bool isLeaveQuestion(const QString &message);

    Engine &m_engine;
    DownloadGate *m_gate;
    QList<QPointer<PageDialog>> m_boxes;
    QElapsedTimer m_sinceLastBox;
    bool m_stopped = false;
    bool m_disposeWhenIdle = false;
    // A main-frame load started since the boxes were stopped.
    bool m_newDocumentComing = false;
};

} // namespace pelmora::web
