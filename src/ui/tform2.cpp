#include "tform2.h"

#include "failuredialog.h"
#include "pictures.h"
#include "windowframe.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace pelmora::ui {

TForm2::TForm2(web::WebViewFactory makeWebView, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), m_frame(new WindowFrame(this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Pelmora-Sub"));
    setWindowIcon(programIcon());
    if (owner) {
        setFont(owner->font());
        m_frame->setFrameReference(owner);
    }
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    layout->addWidget(Panel1);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    edUrl = new QLineEdit(QStringLiteral("URL"), Panel1);
    edUrl->setObjectName(QStringLiteral("edUrl"));
    panelLayout->addWidget(edUrl);

    EdgeBrowser2 = makeWebView(this);
    EdgeBrowser2->setObjectName(QStringLiteral("EdgeBrowser2"));
    layout->addWidget(EdgeBrowser2, 1);
    connect(EdgeBrowser2, &web::WebView::NavigationCompleted, this,
            handler(this, &TForm2::EdgeBrowser2NavigationCompleted));
    connect(EdgeBrowser2, &web::WebView::CreationFailed, this, &showFailure);

    setOuterSize(QSize(901, 697));
}

void TForm2::setOuterSize(const QSize &outer)
{
    m_frame->setOuterSize(outer);
}

QRect TForm2::outerBounds() const
{
    return m_frame->outerBounds();
}

void TForm2::placeOnFirstShow()
{
    // Centred on its monitor's work area with the size it has now, but never
    // with its top-left corner outside that area.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize outer = outerBounds().size();
    const int x = qMax(area.left(), area.left() + (area.width() - outer.width()) / 2);
    const int y = qMax(area.top(), area.top() + (area.height() - outer.height()) / 2);
    m_frame->setOuterBounds(QRect(QPoint(x, y), outer));
}

void TForm2::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from restoring a minimised window.
    if (!event->spontaneous()) {
        if (!m_placed) {
            m_placed = true;
            placeOnFirstShow();
        }
        runHandler([this] { FormShow(); });
    }
    QWidget::showEvent(event);
}

void TForm2::closeEvent(QCloseEvent *event)
{
    runHandler([this] { FormCloseQuery(); });
    event->accept();
}

void TForm2::FormShow()
{
    EdgeBrowser2->CreateWebView();
}

void TForm2::FormCloseQuery()
{
    EdgeBrowser2->CloseWebView();
}

void TForm2::EdgeBrowser2NavigationCompleted(bool, int)
{
    edUrl->setText(EdgeBrowser2->LocationURL());
    setWindowTitle(EdgeBrowser2->DocumentTitle());
}

} // namespace pelmora::ui
