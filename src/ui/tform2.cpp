#include "tform2.h"

#include "failuredialog.h"
#include "modalguard.h"
#include "mousenavigation.h"
#include "pagestatus.h"
#include "pictures.h"
#include "texts.h"
#include "windowframe.h"
#include "windowstacking.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace pelmora::ui {

TForm2::TForm2(web::WebViewFactory makeWebView, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), m_frame(new WindowFrame(this)),
      m_modalGuard(new ModalGuard(this))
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
    edUrl->setAccessibleName(texts::subAddress);
    panelLayout->addWidget(edUrl);

    EdgeBrowser2 = makeWebView(this);
    EdgeBrowser2->setObjectName(QStringLiteral("EdgeBrowser2"));
    EdgeBrowser2->setAccessibleName(texts::subPage);
    layout->addWidget(EdgeBrowser2, 1);
    connect(EdgeBrowser2, &web::WebView::NavigationCompleted, this,
            handler(this, &TForm2::EdgeBrowser2NavigationCompleted));

    statusBubble = new QLabel(EdgeBrowser2);
    statusBubble->setObjectName(QStringLiteral("statusBubble"));
    statusBubble->setTextFormat(Qt::PlainText);
    statusBubble->setFrameStyle(QFrame::Box | QFrame::Plain);
    statusBubble->setAutoFillBackground(true);
    statusBubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusBubble->setMargin(2);
    statusBubble->hide();
    EdgeBrowser2->installEventFilter(this);
    m_status = new PageStatus(EdgeBrowser2, this);
    connect(m_status, &PageStatus::changed, this, &TForm2::updateStatusBubble);

    // No buttons of its own: the keys every browser has go back and forward.
    const auto addKey = [this](const char *name, QKeyCombination keys, void (web::WebView::*go)()) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(keys));
        connect(action, &QAction::triggered, EdgeBrowser2, go);
        addAction(action);
    };
    addKey("acSubModoru", Qt::ALT | Qt::Key_Left, &web::WebView::GoBack);
    addKey("acSubSusumu", Qt::ALT | Qt::Key_Right, &web::WebView::GoForward);
    new MouseNavigation(this, EdgeBrowser2);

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

bool TForm2::isLoweredForBox() const
{
    return m_modalGuard->lowered();
}

void TForm2::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    QWidget::setVisible(visible);
    // Qt drops the owner at every show of an ordinary window.
    if (showing)
        setOwner(this, parentWidget());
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

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdgeBrowser2 && event->type() == QEvent::Resize)
        updateStatusBubble();
    return QWidget::eventFilter(watched, event);
}

void TForm2::updateStatusBubble()
{
    const QString text = m_status->text();
    if (text.isEmpty()) {
        statusBubble->hide();
        return;
    }
    const int widest = qMax(EdgeBrowser2->width() / 2, 1);
    statusBubble->setText(statusBubble->fontMetrics().elidedText(text, Qt::ElideMiddle, widest));
    statusBubble->adjustSize();
    statusBubble->move(0, EdgeBrowser2->height() - statusBubble->height());
    statusBubble->show();
    statusBubble->raise();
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
