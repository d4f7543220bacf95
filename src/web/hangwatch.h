#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QPushButton;
class QWebEngineView;

namespace pelmora::web {

class WebPage;

// Says in a view that its page does not answer, with a button to wait and
// one to end the page. Shown over the top of the view.
class HangNotice : public QFrame
{
    Q_OBJECT

public:
    explicit HangNotice(QWidget *view);

    QPushButton *waitButton() const { return m_wait; }
    QPushButton *endButton() const { return m_end; }
    // Over the top of the view, whatever its size.
    void place();

private:
    QPushButton *m_wait;
    QPushButton *m_end;
};

// Watches whether a view's page still answers while the user tries to use it
// (input to the page, a reload, a navigation of its view: WebPage::userActed).
// For WatchMs after each try the page's process is asked, again and again,
// for a trivial answer by script (what the user did may set it off only
// after the first answer); when one has gone AnswerMs without an answer, the
// view shows the notice. Waiting hides it until the next try; ending the
// page ends its process, and the view then shows that the page has stopped
// (StoppedPage), from where a reload or another address starts a new one.
// Nothing else waits for the page: the other view, the windows and the
// program's close go on as before. Lives as long as the view.
class HangWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int AnswerMs = 5000;
    static constexpr int WatchMs = 5000;
    static constexpr int AskEveryMs = 500;

    HangWatch(QWebEngineView *view, WebPage *page);

    HangNotice *notice() const { return m_notice; }
    // Whether the page is watched: the user tried to use it lately, or a
    // question to it waits for its answer.
    bool isWatching() const { return m_asking.isActive() || m_deadline.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the page may be silent for a reason of its own.
    bool mayWait() const;
    void userActed();
    // Asks the page anew; only the latest question counts.
    void ask();
    void answered(quint64 question);
    void noAnswer();
    void showNotice();
    void hideNotice();
    // The user chose 「待機」 or 「ページを終了」.
    void wait();
    void endPage();

    QWebEngineView *m_view;
    WebPage *m_page;
    HangNotice *m_notice;
    // Runs while the latest question waits for its answer.
    QTimer m_deadline;
    // Asks again, while the user's last try is recent.
    QTimer m_asking;
    QElapsedTimer m_sinceUserActed;
    quint64 m_question = 0;
    // The latest question has not been answered yet.
    bool m_waiting = false;
};

} // namespace pelmora::web
