/*
 * Runs the sub window, tying the life of its page to showing and closing. A show by the program
 * places the window the first time, then has the web view created; a close has it released, so a
 * later show starts it anew. Addresses flow one way, from the page pane's navigated signal into
 * the address line. Sizes and positions go through m_frame, so they count the frame and title bar.
 */
#include "tform2.h"

#include "failuredialog.h"
#include "formcontrols.h"
#include "modalguard.h"
#include "pagepane.h"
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
        // Until this window has a frame of its own, its margins can come from the owner's, so this
        // precedes the sizing at the end of the constructor.
        m_frame->setFrameReference(owner);
    }
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    auto *layout = tightLayout<QVBoxLayout>(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    layout->addWidget(Panel1);
    auto *panelLayout = tightLayout<QVBoxLayout>(Panel1);
    edUrl = new QLineEdit(QStringLiteral("URL"), Panel1);
    edUrl->setObjectName(QStringLiteral("edUrl"));
    edUrl->setAccessibleName(texts::subAddress);
    panelLayout->addWidget(edUrl);

    m_page = new PagePane(makeWebView, this);
    layout->addWidget(m_page, 1);
    // The view belongs to the pane; this pointer must be set before the key actions below, which
    // connect to it.
    EdgeBrowser2 = m_page->view();
    EdgeBrowser2->setObjectName(QStringLiteral("EdgeBrowser2"));
    EdgeBrowser2->setAccessibleName(texts::subPage);
    connect(m_page, &PagePane::navigated, this, handler(this, &TForm2::showAddress));
    statusBubble = m_page->addStatusBubble();
    statusBubble->setObjectName(QStringLiteral("statusBubble"));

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
    // Read before the base call, after which isVisible() already answers true. The owner is set
    // after that call because a window that isn't shown yet has no native window to mark.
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
    // With a work area from 0 to 1920 and a 901 wide window, x is (1920 - 901) / 2 = 509. In an
    // 800 wide area the sum gives -50, and qMax brings it back to 0.
    const int x = qMax(area.left(), area.left() + (area.width() - outer.width()) / 2);
    const int y = qMax(area.top(), area.top() + (area.height() - outer.height()) / 2);
    m_frame->setOuterBounds(QRect(QPoint(x, y), outer));
}

void TForm2::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from restoring a minimised window.
    if (!event->spontaneous()) {
        if (!m_placed) {
            // Set once and never reset, so later shows leave the window where the user moved it.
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
    // Accepted whatever runHandler returned: a failure while releasing the view doesn't keep the
    // window open.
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

void TForm2::showAddress(const QString &address)
{
    edUrl->setText(address);
}

} // namespace pelmora::ui
