/*
 * Gathers the view's hover, message and progress signals into one line and emits changed when
 * text() should be read again. Link, message and progress are kept side by side, so a message
 * covered by a link shows again once the pointer leaves, if its time has not run out.
 */
#include "pagestatus.h"

#include "addressline.h"
#include "texts.h"
#include "web/showntext.h"
#include "web/webview.h"

namespace pelmora::ui {

PageStatus::PageStatus(web::WebView *view, QObject *parent) : QObject(parent)
{
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(MessageMs);
    connect(&m_messageTimer, &QTimer::timeout, this, [this] {
        m_message.clear();
        emit changed();
    });
    m_progressTimer.setSingleShot(true);
    m_progressTimer.setInterval(ProgressDelayMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &PageStatus::changed);
    connect(view, &web::WebView::loadProgress, this, [this](int percent) {
        // The first report starts the delay and later ones are only stored while it runs: 10 at
        // once and 40 after 300 ms are first told as 40, at 500 ms.
        const bool starting = m_progress < 0;
        m_progress = percent;
        if (starting)
            m_progressTimer.start();
        else if (!m_progressTimer.isActive())
            emit changed();
    });
    connect(view, &web::WebView::loadFinished, this, [this] {
        // Worked out before the two lines below reset what it reads; a load that ended within the
        // delay was never shown, so nothing is emitted.
        const bool shown = m_progress >= 0 && !m_progressTimer.isActive();
        m_progressTimer.stop();
        m_progress = -1;
        if (shown)
            emit changed();
    });
    connect(view, &web::WebView::linkHovered, this, &PageStatus::showHovered);
    connect(view, &web::WebView::statusMessage, this, &PageStatus::showMessage);
}

void PageStatus::showHovered(const QString &url)
{
    // As people read it, whether a page or a list gives it.
    const QString shown = AddressLine::shownText(url);
    if (m_link == shown)
        return;
    m_link = shown;
    emit changed();
}

QString PageStatus::text() const
{
    // A link or a message may be megabytes long (a page's data: address).
    if (!m_link.isEmpty())
        return web::shownPart(m_link);
    if (!m_message.isEmpty())
        return web::shownPart(m_message);
    if (progress() >= 0)
        return texts::loadingPercent(m_progress);
    return {};
}

void PageStatus::showMessage(const QString &message)
{
    m_message = message;
    // Starts the time anew if it is already running, so a second message gets its full time too.
    m_messageTimer.start();
    emit changed();
}

} // namespace pelmora::ui
