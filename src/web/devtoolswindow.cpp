/*
 * Ties a page to a second page that draws its developer tools, and keeps the window's caption in
 * step with the first page's title. Closing destroys the window, and the destructor undoes the tie
 * before the tools page goes with its view.
 */
#include "devtoolswindow.h"

#include "showntext.h"
#include "texts.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace pelmora::web {

DevToolsWindow::DevToolsWindow(QWebEnginePage *inspected)
    : m_inspected(inspected), m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("DevToolsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An open tools window does not keep the program running once its other windows have closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *page = new QWebEnginePage(inspected->profile(), m_view);
    m_view->setPage(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    const auto caption = [this] {
        const QString title = m_inspected ? m_inspected->title() : QString();
        setWindowTitle(title.isEmpty() ? texts::devTools
                                       : captionText(texts::devToolsOf(isolated(title))));
    };
    connect(inspected, &QWebEnginePage::titleChanged, this, caption);
    caption();
    inspected->setDevToolsPage(page);
    resize(900, 600);
}

DevToolsWindow::~DevToolsWindow()
{
    // The page may have gone, or been given other tools since; then there is no tie of this
    // window's to undo.
    if (m_inspected && m_inspected->devToolsPage() == m_view->page())
        m_inspected->setDevToolsPage(nullptr);
    delete m_view; // its page before the profile
}

} // namespace pelmora::web
