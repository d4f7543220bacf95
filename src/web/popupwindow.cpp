#include "popupwindow.h"

#include "pageview.h"
#include "profile.h"
#include "viewfeatures.h"

#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace pelmora::web {

PopupWindow::PopupWindow() : m_view(new PageView(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PopupWindow"));
    auto *page = new QWebEnginePage(sharedProfile(), m_view);
    m_view->setPage(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    new ViewFeatures(m_view);
    resize(800, 600);
    connect(page, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [](QWebEngineNewWindowRequest &request) {
                auto *popup = new PopupWindow();
                request.openIn(popup->page());
                popup->show();
            });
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
