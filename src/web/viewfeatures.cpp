/*
 * Equips one engine view with a browser's controls. Shortcuts and an event filter turn keys, wheel
 * turns and window events into calls on the view, its find bar, its developer tools and its print
 * dialogs. Requests that come from the page end in the same methods, so printing shares one dialog
 * slot and one busy flag whoever asked. Leaving full screen takes a round trip: Escape or closing
 * the window only asks the engine, whose answer reaches leaveFullScreen() through WebPage. Any
 * change to the full-screen window, the find bar or loading has to be followed by updateEscape().
 */
#include "viewfeatures.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include "boxes.h"
#include "devtoolswindow.h"
#include "downloadname.h"
#include "findbar.h"
#include "hangwatch.h"
#include "pagebox.h"
#include "pagedialog.h"
#include "pageview.h"
#include "texts.h"
#include "webpage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QChildEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>
#include <array>
#include <memory>

namespace pelmora::web {

namespace {

// Must stay in ascending order: nextZoom() takes the first larger step from the front or the first
// smaller one from the back, and the two ends are the limits.
constexpr std::array ZoomSteps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                               1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
// Absorbs rounding in the factor read back from the view: at 1.0999999, zooming in gives 1.25 and
// not 1.1 again. It must stay well below the smallest gap between steps, 0.05.
constexpr qreal ZoomSlack = 0.001;

} // namespace

ViewFeatures::ViewFeatures(QWebEngineView *view)
    : QObject(view), m_view(view), m_page(view->page()),
      m_webPage(qobject_cast<WebPage *>(view->page())), m_findBar(new FindBar(m_page, view))
{
    Q_ASSERT(m_webPage);
    m_hangWatch = new HangWatch(view, m_webPage);
    setObjectName(QStringLiteral("ViewFeatures"));
    addShortcuts();
    connect(m_page, &QWebEnginePage::loadingChanged, this, &ViewFeatures::updateEscape);
    // The bar can be hidden without passing through this class, so its show and hide events are
    // watched to keep Escape right.
    m_findBar->installEventFilter(this);
    // Ctrl+wheel reaches the engine's own child widget, not the view.
    m_view->installEventFilter(this);
    // Covers the children present now; those added later get the filter through ChildAdded in
    // eventFilter(). The find bar has it already.
    for (QObject *child : m_view->children())
        if (child->isWidgetType() && child != m_findBar)
            child->installEventFilter(this);

    connect(m_page, &QWebEnginePage::printRequested, this, &ViewFeatures::pageAsksToPrint);
}

ViewFeatures::~ViewFeatures()
{
    // The pointer is null if the window has already been destroyed, and deleting null does
    // nothing.
    delete m_devTools;
    if (m_fullScreen)
        m_fullScreen->deleteLater(); // the view, inside it, is being deleted
}

ViewFeatures *ViewFeatures::of(const QWebEngineView *view)
{
    // The cast gives null for a null view as well as for one of another class, so WebPage can pass
    // on whatever forPage() returns.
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
        // The shortcuts belong to the view and work only while the focus is in it or in a child
        // such as the find bar. They therefore move with it into the full-screen window.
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
    // On many keyboards plus is Shift with the equals key, so this spares the user the Shift.
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomIn(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomOut(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { resetZoom(); });
    add(QKeySequence(Qt::Key_F5), [this] { m_view->reload(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { m_view->reload(); });
    m_escape = add(QKeySequence(Qt::Key_Escape), [this] { escape(); });
    // Reads m_escape, so it can run only once that shortcut has been made.
    updateEscape();
    add(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    add(QKeySequence(Qt::Key_F12), [this] { openDevTools(); });
}

void ViewFeatures::updateEscape()
{
    // A disabled shortcut leaves the key to the page. The three conditions match the three
    // branches of escape() and must change together with them. isHidden() is the bar's own state,
    // whether or not the view around it is visible.
    m_escape->setEnabled(m_fullScreen || !m_findBar->isHidden() || m_page->isLoading());
}

void ViewFeatures::openFindBar()
{
    m_findBar->open();
}

qreal ViewFeatures::nextZoom(qreal current, int direction)
{
    // From 0.95, up gives 1.0 and down gives 0.9. At 5.0, up finds no larger step and stays at
    // 5.0.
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
    // This may also be the question from askToStopPrinting(), which is then brought forward in
    // place of a new dialog.
    if (m_printDialog) {
        m_printDialog->raise();
        m_printDialog->activateWindow();
        return;
    }
    // One job at a time: the engine prints a page once at a time.
    if (!m_printing)
        openPrintDialog(false);
}

void ViewFeatures::pageAsksToPrint()
{
    // Asked while a dialog is up or a job runs, it is dropped.
    if (m_printDialog || m_printing)
        return;
    switch (m_webPage->printRequest()) {
    case WebPage::PrintRequest::Drop:
        return;
    case WebPage::PrintRequest::AskToStop:
        askToStopPrinting();
        return;
    case WebPage::PrintRequest::Ask:
        openPrintDialog(true);
        return;
    }
}

void ViewFeatures::openPrintDialog(bool forPage)
{
    // The dialog works on the printer until it goes, and the job after it.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // Names the job, and the file when printing to one.
    if (const QString title = m_view->title(); !title.isEmpty())
        printer->setDocName(safeDownloadName(title));
    auto *dialog = new QPrintDialog(printer.get(), m_view);
    dialog->setObjectName(QStringLiteral("PrintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    // The empty slot is there for its capture. The dialog holds only a bare pointer, and destroyed
    // comes after the QPrintDialog part is gone, so this share keeps the printer alive long
    // enough.
    connect(dialog, &QObject::destroyed, [printer] {});
    connect(dialog, &QDialog::finished, this, [this, printer, forPage](int result) {
        // Cleared before anything else, as requests are dropped while it is set and the dialog
        // object itself goes only later.
        m_printDialog = nullptr;
        if (result != QDialog::Accepted) {
            // Only a dialog the page brought up counts as a cancel against it, not one the user
            // opened with the print command.
            if (forPage)
                m_webPage->notePrintCancelled();
            return;
        }
        m_printing = true;
        // Connected before the job starts, and for one signal only: a lasting connection would run
        // again for later jobs and hold on to this printer. The captured share keeps the printer
        // alive until the job has finished.
        connect(
            m_view, &QWebEngineView::printFinished, this,
            [this, printer](bool success) {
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
        m_view->print(printer.get());
    });
    m_printDialog = dialog;
    // Like the page's own boxes, it blocks no window: a page that asks
    // without end traps no one, and the program closes while it is up.
    showPageBox(dialog);
}

void ViewFeatures::askToStopPrinting()
{
    auto *question = new PageDialog(PageDialog::Kind::Confirm, m_page->url(),
                                    texts::printAgainQuestion, {}, true, m_view);
    question->setObjectName(QStringLiteral("PrintAgainQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->stopBox()->setText(texts::stopPrintRequests);
    question->okButton()->setText(texts::printCaption);
    // A key meant for another window prints nothing.
    question->okButton()->setDefault(false);
    question->cancelButton()->setDefault(true);
    question->cancelButton()->setFocus();
    connect(question, &QDialog::finished, this, [this, question](int result) {
        // Must come before openPrintDialog(), which stores the new dialog here; cleared
        // afterwards, that dialog would be lost track of.
        m_printDialog = nullptr;
        // The tick wins over both buttons: with it set, even OK prints nothing.
        if (question->stopAsked())
            m_webPage->stopPrintRequests();
        else if (result == QDialog::Accepted)
            openPrintDialog(true);
        else
            m_webPage->notePrintCancelled();
    });
    m_printDialog = question;
    showPageBox(question);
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
    // Taken before the view leaves the layout. It is -1 when there is no parent or no box layout,
    // and leaveFullScreen() then only restores the parent.
    m_homeIndex = box ? box->indexOf(m_view) : -1;
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("FullScreenWindow"));
    window->setAttribute(Qt::WA_QuitOnClose, false);
    // Read before the move, while window() is still the one the view came from.
    window->setWindowTitle(m_view->window()->windowTitle());
    window->installEventFilter(this);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Changing its parent hid the view.
    m_view->show();
    // Set before the window is shown, because eventFilter() recognises the window's events by this
    // pointer.
    m_fullScreen = window;
    updateEscape();
    window->showFullScreen();
    window->activateWindow();
    m_view->setFocus(Qt::OtherFocusReason);
    showFullScreenNotice();
}

void ViewFeatures::showFullScreenNotice()
{
    // The page may draw anything, a fake address bar included: the notice
    // names the site it came from, which the page cannot change.
    const QUrl url = m_page->url();
    // An explicit port is kept, as in example.com:8443. An address without a host, such as a local
    // file, is named by its scheme, file.
    QString site = url.host();
    if (site.isEmpty())
        site = url.scheme();
    else if (url.port() != -1)
        site += QLatin1Char(':') + QString::number(url.port());
    auto *notice = new QLabel(m_fullScreen);
    notice->setObjectName(QStringLiteral("fullScreenNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setText(texts::fullScreenBy(site) + QLatin1Char('\n') + texts::fullScreenLeave);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setMargin(14);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(32, 33, 36, 230); color: white; "
                       "border-radius: 8px; }"));
    m_fullScreenNotice = notice;
    placeFullScreenNotice();
    notice->show();
    notice->raise();
    // With the notice as context, the timer lapses if the notice goes earlier together with its
    // window.
    QTimer::singleShot(FullScreenNoticeMs, notice, &QObject::deleteLater);
}

void ViewFeatures::placeFullScreenNotice()
{
    if (!m_fullScreenNotice || !m_fullScreen)
        return;
    QWidget *notice = m_fullScreenNotice;
    // A window 1920 wide gives 520, placed at x = 700; one 300 wide gives 280. The width is fixed
    // before adjustSize() so that the height fits the wrapped text.
    const int width = qMin(m_fullScreen->width() - 20, 520);
    notice->setFixedWidth(qMax(width, 100));
    notice->adjustSize();
    notice->move((m_fullScreen->width() - notice->width()) / 2, 24);
}

void ViewFeatures::leaveFullScreen()
{
    QWidget *window = m_fullScreen;
    m_fullScreen = nullptr;
    updateEscape();
    if (m_home) {
        auto *box = qobject_cast<QBoxLayout *>(m_home->layout());
        // The layout may have shrunk meanwhile: index 3 with 2 items left inserts at 2. Either way
        // the view gets a new parent before the window is deleted, or it would be deleted with it.
        if (box && m_homeIndex >= 0)
            box->insertWidget(std::min(m_homeIndex, int(box->count())), m_view);
        else
            m_view->setParent(m_home);
    } else {
        // The view had no parent, or the parent has been destroyed since, so it becomes a window
        // of its own.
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
        // These two events follow the bar's own show and hide even while its parent is not
        // visible, which agrees with isHidden() in updateEscape().
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            updateEscape();
    } else if (watched == m_view && event->type() == QEvent::ChildAdded) {
        // The child may still be under construction here, so nothing beyond its being a widget is
        // asked of it.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType() && child != m_findBar)
            child->installEventFilter(this);
    } else if (watched == m_fullScreen && event->type() == QEvent::Resize) {
        placeFullScreenNotice();
    } else if (watched == m_fullScreen && event->type() == QEvent::Close) {
        // Closing the full-screen window asks the page to leave full screen,
        // which brings the view back.
        event->ignore();
        m_view->triggerPageAction(QWebEnginePage::ExitFullScreen);
        return true;
    } else if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) &&
               watched == m_view->focusProxy()) {
        // Only keys and clicks in the widget that takes the page's input count, not those in the
        // find bar. The event still goes on to the page.
        m_webPage->noteUserAct();
    } else if (event->type() == QEvent::Wheel && watched != m_fullScreen) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta > 0)
                zoomIn();
            else if (delta < 0)
                zoomOut();
            // Swallowed even when the wheel moved only sideways, so a turn with Ctrl held never
            // reaches the engine as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelmora::web
