#include "viewfeatures.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include "boxes.h"
#include "devtoolswindow.h"
#include "downloadname.h"
#include "findbar.h"
#include "pageview.h"
#include "texts.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>
#include <array>

namespace pelmora::web {

namespace {

constexpr std::array ZoomSteps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                               1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
constexpr qreal ZoomSlack = 0.001;

} // namespace

ViewFeatures::ViewFeatures(QWebEngineView *view)
    : QObject(view), m_view(view), m_page(view->page()), m_findBar(new FindBar(m_page, view))
{
    setObjectName(QStringLiteral("ViewFeatures"));
    addShortcuts();
    connect(m_page, &QWebEnginePage::loadingChanged, this, &ViewFeatures::updateEscape);
    m_findBar->installEventFilter(this);
    // Ctrl+wheel reaches the engine's own child widget, not the view.
    m_view->installEventFilter(this);
    for (QObject *child : m_view->children())
        if (child->isWidgetType() && child != m_findBar)
            child->installEventFilter(this);

    // window.print() from the page takes the same way as Ctrl+P.
    connect(m_page, &QWebEnginePage::printRequested, this, &ViewFeatures::print);
}

ViewFeatures::~ViewFeatures()
{
    delete m_devTools;
    if (m_fullScreen)
        m_fullScreen->deleteLater(); // the view, inside it, is being deleted
}

ViewFeatures *ViewFeatures::of(const QWebEngineView *view)
{
    const auto *own = qobject_cast<const PageView *>(view);
    return own ? own->features() : nullptr;
}

DevToolsWindow *ViewFeatures::devTools() const
{
    return m_devTools;
}

void ViewFeatures::addShortcuts()
{
    const auto add = [this](const QKeySequence &keys, auto slot) {
        auto *shortcut = new QShortcut(keys, m_view, slot, Qt::WidgetWithChildrenShortcut);
        shortcut->setObjectName(keys.toString(QKeySequence::PortableText));
        return shortcut;
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openFindBar(); });
    add(QKeySequence(Qt::Key_F3), [this] {
        if (m_findBar->isHidden() || m_findBar->text().isEmpty())
            openFindBar();
        else
            m_findBar->findNext();
    });
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] {
        if (m_findBar->isHidden() || m_findBar->text().isEmpty())
            openFindBar();
        else
            m_findBar->findPrevious();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomIn(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomIn(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomOut(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { resetZoom(); });
    add(QKeySequence(Qt::Key_F5), [this] { m_view->reload(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { m_view->reload(); });
    m_escape = add(QKeySequence(Qt::Key_Escape), [this] { escape(); });
    updateEscape();
    add(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    add(QKeySequence(Qt::Key_F12), [this] { openDevTools(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { emit focusAddressRequested(); });
}

void ViewFeatures::updateEscape()
{
    m_escape->setEnabled(m_fullScreen || !m_findBar->isHidden() || m_page->isLoading());
}

void ViewFeatures::openFindBar()
{
    m_findBar->open();
}

qreal ViewFeatures::nextZoom(qreal current, int direction)
{
    if (direction > 0) {
        for (const qreal step : ZoomSteps)
            if (step > current + ZoomSlack)
                return step;
        return ZoomSteps.back();
    }
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
        if (*it < current - ZoomSlack)
            return *it;
    return ZoomSteps.front();
}

void ViewFeatures::zoomIn()
{
    m_view->setZoomFactor(nextZoom(m_view->zoomFactor(), +1));
}

void ViewFeatures::zoomOut()
{
    m_view->setZoomFactor(nextZoom(m_view->zoomFactor(), -1));
}

void ViewFeatures::resetZoom()
{
    m_view->setZoomFactor(1.0);
}

void ViewFeatures::escape()
{
    if (m_fullScreen)
        m_view->triggerPageAction(QWebEnginePage::ExitFullScreen);
    else if (!m_findBar->isHidden())
        m_findBar->dismiss();
    else
        m_view->stop();
}

void ViewFeatures::print()
{
    // One job at a time: the engine prints a page once at a time.
    if (m_printing)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Names the job, and the file when printing to one.
    if (const QString title = m_view->title(); !title.isEmpty())
        printer->setDocName(safeDownloadName(title));
    QPrintDialog dialog(printer.get(), m_view);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_printing = true;
    QPrinter *job = printer.release();
    connect(
        m_view, &QWebEngineView::printFinished, this,
        [this, job](bool success) {
            delete job;
            m_printing = false;
            if (success)
                return;
            BoxRequest box;
            box.name = QStringLiteral("PrintFailedBox");
            box.icon = QMessageBox::Warning;
            box.title = texts::printCaption;
            box.text = texts::notPrinted;
            box.parent = m_view;
            Boxes::tell(box);
        },
        Qt::SingleShotConnection);
    m_view->print(job);
}

void ViewFeatures::openDevTools()
{
    if (!m_devTools)
        m_devTools = new DevToolsWindow(m_page);
    m_devTools->show();
    m_devTools->raise();
    m_devTools->activateWindow();
}

void ViewFeatures::inspectElement()
{
    openDevTools();
    m_page->triggerAction(QWebEnginePage::InspectElement);
}

void ViewFeatures::enterFullScreen()
{
    // The view moves into a full-screen window of its own; the window it came
    // from keeps its own state and gets the view back afterwards.
    m_home = m_view->parentWidget();
    auto *box = m_home ? qobject_cast<QBoxLayout *>(m_home->layout()) : nullptr;
    m_homeIndex = box ? box->indexOf(m_view) : -1;
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("FullScreenWindow"));
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowTitle(m_view->window()->windowTitle());
    window->installEventFilter(this);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->show();
    m_fullScreen = window;
    updateEscape();
    window->showFullScreen();
    window->activateWindow();
    m_view->setFocus(Qt::OtherFocusReason);
}

void ViewFeatures::leaveFullScreen()
{
    QWidget *window = m_fullScreen;
    m_fullScreen = nullptr;
    updateEscape();
    if (m_home) {
        auto *box = qobject_cast<QBoxLayout *>(m_home->layout());
        if (box && m_homeIndex >= 0)
            box->insertWidget(std::min(m_homeIndex, int(box->count())), m_view);
        else
            m_view->setParent(m_home);
    } else {
        m_view->setParent(nullptr);
    }
    m_view->show();
    window->removeEventFilter(this);
    window->deleteLater();
    m_view->window()->activateWindow();
    m_view->setFocus(Qt::OtherFocusReason);
}

bool ViewFeatures::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_findBar) {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            updateEscape();
    } else if (watched == m_view && event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType() && child != m_findBar)
            child->installEventFilter(this);
    } else if (watched == m_fullScreen && event->type() == QEvent::Close) {
        // Closing the full-screen window asks the page to leave full screen,
        // which brings the view back.
        event->ignore();
        m_view->triggerPageAction(QWebEnginePage::ExitFullScreen);
        return true;
    } else if (event->type() == QEvent::Wheel && watched != m_fullScreen) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta > 0)
                zoomIn();
            else if (delta < 0)
                zoomOut();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelmora::web
