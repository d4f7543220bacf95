#include "stoppedpage.h"

#include "texts.h"
#include "webpage.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace pelmora::web {

StoppedPage::StoppedPage(QWebEngineView *view, QWidget *parent)
    : QWidget(parent), m_view(view), m_title(new QLabel(texts::pageStopped, this)),
      m_reason(new QLabel(this)), m_reload(new QPushButton(texts::reload, this))
{
    setObjectName(QStringLiteral("stoppedPage"));
    // A click anywhere on it makes F5 work.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    m_title->setObjectName(QStringLiteral("stoppedTitle"));
    sizeTitle();
    m_reason->setObjectName(QStringLiteral("stoppedReason"));
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setWordWrap(true);
    auto *hint = new QLabel(texts::reloadHint, this);
    hint->setWordWrap(true);
    m_reload->setObjectName(QStringLiteral("stoppedReload"));
    for (QLabel *label : {m_title, m_reason, hint})
        label->setAlignment(Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_reason);
    layout->addWidget(hint);
    layout->addSpacing(8);
    layout->addWidget(m_reload, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    hide();

    connect(m_reload, &QPushButton::clicked, this, &StoppedPage::reload);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, this, &StoppedPage::reload,
                             Qt::WidgetWithChildrenShortcut);
    f5->setObjectName(QStringLiteral("F5"));
    // It goes with its view (the sub window's view is made anew at each showing).
    connect(view, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now)
            m_viewHadFocus = now == m_view || m_view->isAncestorOf(now);
    });
    QWebEnginePage *page = view->page();
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &StoppedPage::onTerminated);
    // Any load brings a new process: the user's reload, an address, back or forward.
    connect(page, &QWebEnginePage::loadStarted, this, &StoppedPage::showView);
}

void StoppedPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        sizeTitle();
    QWidget::changeEvent(event);
}

// Half as big again as the rest, in whichever unit the font comes: the
// windows give theirs in pixels.
void StoppedPage::sizeTitle()
{
    QFont bigger = font();
    if (bigger.pixelSize() > 0)
        bigger.setPixelSize(qRound(bigger.pixelSize() * 1.5));
    else
        bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    bigger.setBold(true);
    m_title->setFont(bigger);
}

QString StoppedPage::reasonText(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus:
        return texts::processCrashed(exitCode);
    case QWebEnginePage::KilledTerminationStatus:
        return texts::processKilled(exitCode);
    case QWebEnginePage::AbnormalTerminationStatus:
    case QWebEnginePage::NormalTerminationStatus:
        break;
    }
    return texts::processEnded(exitCode);
}

void StoppedPage::onTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    // A process that ended normally was let go by the engine, not lost.
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    const auto *page = qobject_cast<const WebPage *>(m_view->page());
    m_reason->setText(page && page->endedByUser() ? texts::pageEndedByUser
                                                  : reasonText(status, exitCode));
    QWidget *focused = QApplication::focusWidget();
    const bool hadFocus =
        focused ? focused == m_view || m_view->isAncestorOf(focused) : m_viewHadFocus;
    m_view->hide();
    show();
    // Only where the user was typing into the page: the other window keeps its focus.
    if (hadFocus)
        m_reload->setFocus();
}

void StoppedPage::reload()
{
    if (isHidden())
        return;
    showView();
    m_view->reload();
}

void StoppedPage::showView()
{
    if (isHidden())
        return;
    const bool hadFocus = hasFocus() || isAncestorOf(QApplication::focusWidget());
    hide();
    m_view->show();
    if (hadFocus)
        m_view->setFocus();
}

} // namespace pelmora::web
