/*
 * Shows one PageView in a window of its own that follows its page: the title becomes the caption
 * through captionText(), and a page that asks to close takes the same close() as the user.
 */
#include "popupwindow.h"

#include "pageview.h"
#include "showntext.h"

#include <QVBoxLayout>
#include <QWebEnginePage>

namespace pelmora::web {

PopupWindow::PopupWindow(Engine &engine) : m_view(PageView::create(engine, this))
{
    // Closing deletes the window, so it must be made with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PopupWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(800, 600);
    QWebEnginePage *page = m_view->page();
    connect(page, &QWebEnginePage::titleChanged, this,
            [this](const QString &title) { setWindowTitle(captionText(title)); });
    connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
}

PopupWindow::~PopupWindow()
{
    delete m_view; // page before profile
}

QWebEnginePage *PopupWindow::page() const
{
    return m_view->page();
}

} // namespace pelmora::web
