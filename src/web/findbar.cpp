/*
 * Lays a search bar over a web page's view and drives the page's own text search. Typing, the
 * buttons and the Enter keys lead to one search step, and the page answers later through a signal
 * that updates the counts and the label. Hiding the bar ends the search, and results that arrive
 * while it is hidden are ignored. An event filter on the view keeps the bar in its corner, and one
 * on the text box catches Enter.
 */
#include "findbar.h"

#include "texts.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace pelmora::web {

// The view becomes the parent, so the bar moves in its coordinates and is destroyed with it. The
// page is kept as a plain pointer and must stay alive while the bar is used.
FindBar::FindBar(QWebEnginePage *page, QWidget *view)
    : QWidget(view), m_page(page), m_edit(new QLineEdit(this)), m_result(new QLabel(this))
{
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    m_edit->setObjectName(QStringLiteral("findText"));
    m_edit->setPlaceholderText(texts::findInPage);
    m_edit->setClearButtonEnabled(true);
    m_edit->installEventFilter(this);
    m_result->setObjectName(QStringLiteral("findResult"));
    const auto button = [this](const QString &name, const QString &text, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    QToolButton *previous =
        button(QStringLiteral("findPrevious"), texts::findPreviousMark, texts::findPrevious);
    QToolButton *next = button(QStringLiteral("findNext"), texts::findNextMark, texts::findNext);
    QToolButton *close =
        button(QStringLiteral("findClose"), texts::findCloseMark, texts::findClose);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(m_edit);
    layout->addWidget(m_result);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(close);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close, &QToolButton::clicked, this, &FindBar::dismiss);
    // Typing searches as it goes, from the start of the page.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { find(false); });
    connect(page, &QWebEnginePage::findTextFinished, this, &FindBar::showResult);
    view->installEventFilter(this);
    // An explicit hide keeps the bar from appearing together with its parent; only open() shows
    // it.
    hide();
}

QString FindBar::text() const
{
    return m_edit->text();
}

// Places the bar before showing it, since view resizes are not followed while it is hidden.
void FindBar::open()
{
    place();
    show();
    raise();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

void FindBar::dismiss()
{
    if (isHidden())
        return;
    // Hiding comes before clearing, so that showResult drops any answer still on its way instead
    // of refilling the label.
    hide();
    clearSearch();
    parentWidget()->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    find(false);
}

void FindBar::findPrevious()
{
    find(true);
}

// Empty text ends the search rather than starting one, so deleting the last character also removes
// the highlight and the counts.
void FindBar::find(bool backward)
{
    if (m_edit->text().isEmpty()) {
        clearSearch();
        return;
    }
    m_page->findText(m_edit->text(),
                     backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::clearSearch()
{
    m_page->findText(QString()); // ends the search and its highlight
    m_matches = m_active = 0;
    m_result->clear();
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    if (isHidden())
        return;
    m_matches = result.numberOfMatches();
    m_active = result.activeMatch();
    m_result->setText(m_matches == 0 ? texts::notFound : texts::foundAt(m_active, m_matches));
}

// Takes at least 320 pixels but never more than the view's width, 16 from the right edge. With a
// size hint of 280, a 1000 wide view gives width 320 at x = 664; a 300 wide view gives width 300
// at x = 0.
void FindBar::place()
{
    adjustSize();
    const QWidget *view = parentWidget();
    const int width = std::min(std::max(sizeHint().width(), 320), view->width());
    resize(width, sizeHint().height());
    move(view->width() - width - 16 > 0 ? view->width() - width - 16 : 0, 0);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers() & Qt::ShiftModifier);
            // Enter is consumed here and does not reach the text box; with Shift held it searches
            // backward.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pelmora::web
