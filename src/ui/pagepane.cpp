/*
 * Puts the web view made by the caller's factory into a frame and ties the page's status, the
 * mouse buttons and the window's caption to it. The caption goes to whichever top-level window
 * holds the pane when a load finishes. Once a bubble has been asked for, status changes and
 * resizes of the view both lead to updateStatusBubble, which fills and places it.
 */
#include "pagepane.h"

#include "formcontrols.h"
#include "mousenavigation.h"
#include "pagestatus.h"
#include "web/addresstext.h"
#include "web/showntext.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace pelmora::ui {

PagePane::PagePane(const web::WebViewFactory &makeWebView, QWidget *parent) : QFrame(parent)
{
    auto *layout = tightLayout<QVBoxLayout>(this);
    m_view = makeWebView(this);
    layout->addWidget(m_view);
    m_status = new PageStatus(m_view, this);
    new MouseNavigation(m_view);
    connect(m_view, &web::WebView::loadFinished, this, [this] {
        emit navigated(web::addressText(m_view->url()));
        window()->setWindowTitle(web::captionText(m_view->title()));
    });
}

QLabel *PagePane::addStatusBubble()
{
    if (m_bubble)
        return m_bubble;
    m_bubble = new QLabel(m_view);
    // Plain text, so markup in a link's address or a message shows as characters.
    m_bubble->setTextFormat(Qt::PlainText);
    m_bubble->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_bubble->setAutoFillBackground(true);
    m_bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bubble->setMargin(2);
    m_bubble->hide();
    m_view->installEventFilter(this);
    connect(m_status, &PageStatus::changed, this, &PagePane::updateStatusBubble);
    return m_bubble;
}

bool PagePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        updateStatusBubble();
    return QFrame::eventFilter(watched, event);
}

void PagePane::updateStatusBubble()
{
    const QString text = m_status->text();
    if (text.isEmpty()) {
        m_bubble->hide();
        return;
    }
    // A view 800 wide gives the text 400; the cut in the middle keeps both ends of an address.
    const int widest = qMax(m_view->width() / 2, 1);
    m_bubble->setText(m_bubble->fontMetrics().elidedText(text, Qt::ElideMiddle, widest));
    m_bubble->adjustSize();
    m_bubble->move(0, m_view->height() - m_bubble->height());
    m_bubble->show();
    m_bubble->raise();
}

} // namespace pelmora::ui
