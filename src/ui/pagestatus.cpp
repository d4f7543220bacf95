#include "pagestatus.h"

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
    connect(view, &web::WebView::LoadProgress, this, [this](int percent) {
        m_progress = percent;
        emit changed();
    });
    connect(view, &web::WebView::NavigationCompleted, this, [this] {
        m_progress = -1;
        emit changed();
    });
    connect(view, &web::WebView::LinkHovered, this, [this](const QString &url) {
        m_link = url;
        emit changed();
    });
    connect(view, &web::WebView::StatusMessage, this, &PageStatus::showMessage);
}

QString PageStatus::text() const
{
    if (!m_link.isEmpty())
        return m_link;
    if (!m_message.isEmpty())
        return m_message;
    if (m_progress >= 0)
        return QStringLiteral("読み込み中… %1%").arg(m_progress);
    return {};
}

void PageStatus::showMessage(const QString &message)
{
    m_message = message;
    m_messageTimer.start();
    emit changed();
}

} // namespace pelmora::ui
