#include "hangwatch.h"

#include "texts.h"
#include "webpage.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace pelmora::web {

HangNotice::HangNotice(QWidget *view)
    : QFrame(view), m_wait(new QPushButton(texts::wait, this)),
      m_end(new QPushButton(texts::endPage, this))
{
    setObjectName(QStringLiteral("hangNotice"));
    setFrameShape(QFrame::StyledPanel);
    // In the colours of a notice, apart from the page under it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto *title = new QLabel(texts::pageNotAnswering, this);
    title->setObjectName(QStringLiteral("hangTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *hint = new QLabel(texts::pageNotAnsweringHint, this);
    hint->setWordWrap(true);
    m_wait->setObjectName(QStringLiteral("hangWait"));
    m_end->setObjectName(QStringLiteral("hangEnd"));

    auto *words = new QVBoxLayout;
    words->addWidget(title);
    words->addWidget(hint);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->addLayout(words, 1);
    layout->addWidget(m_wait);
    layout->addWidget(m_end);
    hide();
}

void HangNotice::place()
{
    const QWidget *view = parentWidget();
    const int width = qMin(view->width(), qMax(sizeHint().width(), 420));
    setGeometry((view->width() - width) / 2, 0, width, sizeHint().height());
    raise();
}

HangWatch::HangWatch(QWebEngineView *view, WebPage *page)
    : QObject(view), m_view(view), m_page(page), m_notice(new HangNotice(view))
{
    setObjectName(QStringLiteral("HangWatch"));
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(AnswerMs);
    connect(&m_deadline, &QTimer::timeout, this, &HangWatch::noAnswer);
    m_asking.setSingleShot(true);
    m_asking.setInterval(AskEveryMs);
    connect(&m_asking, &QTimer::timeout, this, &HangWatch::ask);
    connect(page, &WebPage::userActed, this, &HangWatch::userActed);
    // A new document, or the end of one that was loading, answers in a
    // process of its own: a question to the one before may go unanswered.
    connect(page, &QWebEnginePage::loadingChanged, this, [this] {
        if (m_deadline.isActive())
            ask();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_waiting = false;
        m_deadline.stop();
        m_asking.stop();
        hideNotice();
    });
    connect(m_notice->waitButton(), &QPushButton::clicked, this, &HangWatch::wait);
    connect(m_notice->endButton(), &QPushButton::clicked, this, &HangWatch::endPage);
    view->installEventFilter(this);
}

bool HangWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize && !m_notice->isHidden())
        m_notice->place();
    return QObject::eventFilter(watched, event);
}

bool HangWatch::mayWait() const
{
    // A page inside one of its boxes waits for the user, not the other way
    // round; one under the developer tools may be held at a breakpoint.
    return m_page->isAsking() || m_page->devToolsPage();
}

void HangWatch::userActed()
{
    if (!m_notice->isHidden())
        return;
    m_sinceUserActed.start();
    // A question that waits already has its deadline.
    if (!m_deadline.isActive())
        ask();
}

void HangWatch::ask()
{
    m_asking.stop();
    if (mayWait() || m_page->renderProcessPid() <= 0) {
        m_deadline.stop();
        return;
    }
    const quint64 question = ++m_question;
    const QPointer<HangWatch> self(this);
    // In a world of the program's own: the page's script can neither see
    // nor change the question.
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                          [self, question](const QVariant &) {
                              if (self)
                                  self->answered(question);
                          });
    m_waiting = true;
    m_deadline.start();
}

void HangWatch::answered(quint64 question)
{
    // An answer after the notice came takes it away: the page answers again.
    if (question != m_question || !m_waiting)
        return;
    m_waiting = false;
    m_deadline.stop();
    hideNotice();
    if (m_sinceUserActed.isValid() && m_sinceUserActed.elapsed() < WatchMs)
        m_asking.start();
}

void HangWatch::noAnswer()
{
    if (mayWait())
        return;
    showNotice();
}

void HangWatch::showNotice()
{
    QWidget *focused = QApplication::focusWidget();
    const bool hadFocus = focused && (focused == m_view || m_view->isAncestorOf(focused));
    m_notice->place();
    m_notice->show();
    if (hadFocus)
        m_notice->waitButton()->setFocus();
}

void HangWatch::hideNotice()
{
    if (m_notice->isHidden())
        return;
    const bool hadFocus = m_notice->isAncestorOf(QApplication::focusWidget());
    m_notice->hide();
    if (hadFocus)
        m_view->setFocus();
}

void HangWatch::wait()
{
    // Asked again at the user's next try, should the page still not answer.
    m_sinceUserActed.invalidate();
    hideNotice();
}

void HangWatch::endPage()
{
    hideNotice();
    m_page->endProcess();
}

} // namespace pelmora::web
