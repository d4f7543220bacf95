#include "subwindow.h"

#include "addressline.h"
#include "commandkeys.h"
#include "controlnames.h"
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

SubWindow::SubWindow(web::WebViewFactory makeWebView, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), m_frame(new WindowFrame(this)),
      m_modalGuard(new ModalGuard(this))
{
    setObjectName(QLatin1String(names::subWindow));
    setWindowTitle(texts::subCaption);
    setWindowIcon(programIcon());
    if (owner) {
        setFont(owner->font());
        m_frame->setFrameReference(owner);
    }
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    auto *layout = tightLayout<QVBoxLayout>(this);
    auto *addressPanel = new QFrame(this);
    addressPanel->setObjectName(QLatin1String(names::subAddressPanel));
    addressPanel->setFixedHeight(25);
    layout->addWidget(addressPanel);
    auto *panelLayout = tightLayout<QVBoxLayout>(addressPanel);
    m_address = new AddressLine(addressPanel);
    m_address->showText(texts::addressPlaceholder);
    m_address->setObjectName(QLatin1String(names::subAddress));
    m_address->setAccessibleName(texts::subAddress);
    panelLayout->addWidget(m_address);

    m_page = new PagePane(makeWebView, this);
    layout->addWidget(m_page, 1);
    m_view = m_page->view();
    m_view->setObjectName(QLatin1String(names::subView));
    m_view->setAccessibleName(texts::subPage);
    connect(m_page, &PagePane::navigated, this, handler(this, &SubWindow::showAddress));
    // The page's status (hovered link, loading, messages), drawn over the
    // foot of the page so that the window keeps its sizes.
    m_page->addStatusBubble()->setObjectName(QStringLiteral("statusBubble"));

    // No buttons of its own: the keys every browser has go back and forward,
    // to the address line (F6 there on to the page) and close the window.
    const auto addKeys = [this](const char *name, const keys::Keys &keys, auto slot) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addKeys(names::subBackAction, keys::back, [this] { m_view->back(); });
    addKeys(names::subForwardAction, keys::forward, [this] { m_view->forward(); });
    const auto focusAddress = [this] {
        m_address->setFocus(Qt::ShortcutFocusReason);
        m_address->selectAll();
    };
    addKeys("acSubAddress", keys::addressBox, focusAddress);
    addKeys("acSubAddressOrPage", keys::addressOrPage, [this, focusAddress] {
        if (m_address->hasFocus())
            m_view->setFocus(Qt::ShortcutFocusReason);
        else
            focusAddress();
    });
    addKeys("acSubClose", keys::closeSubWindow, [this] { close(); });

    setOuterSize(QSize(901, 697));
}

void SubWindow::setOuterSize(const QSize &outer)
{
    m_frame->setOuterSize(outer);
}

QRect SubWindow::outerBounds() const
{
    return m_frame->outerBounds();
}

bool SubWindow::isLoweredForBox() const
{
    return m_modalGuard->lowered();
}

void SubWindow::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    QWidget::setVisible(visible);
    // Qt drops the owner at every show of an ordinary window.
    if (showing)
        setOwner(this, parentWidget());
}

void SubWindow::placeOnFirstShow()
{
    // Centred on its monitor's work area with the size it has now, made no
    // larger than that area, and never with its top-left corner outside it.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize outer = outerBounds().size().boundedTo(area.size());
    const int x = qMax(area.left(), area.left() + (area.width() - outer.width()) / 2);
    const int y = qMax(area.top(), area.top() + (area.height() - outer.height()) / 2);
    m_frame->setOuterBounds(QRect(QPoint(x, y), outer));
}

void SubWindow::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from restoring a minimised window.
    if (!event->spontaneous()) {
        if (!m_placed) {
            m_placed = true;
            placeOnFirstShow();
        }
        runHandler([this] { m_view->createPage(); });
    }
    QWidget::showEvent(event);
}

void SubWindow::closeEvent(QCloseEvent *event)
{
    // The page goes, to give back its memory; the window is only hidden.
    runHandler([this] { m_view->closePage(); });
    event->accept();
}

void SubWindow::showAddress(const QString &address)
{
    m_address->showAddress(address);
}

} // namespace pelmora::ui
