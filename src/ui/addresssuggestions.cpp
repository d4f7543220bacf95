/*
 * Fills and steers a drop-down under a line edit. An edit runs offer(), which rebuilds the rows
 * from the typed text and the filtered lists, then places and shows the window. Keys reach it
 * through an event filter on the box, and mouse clicks through the tree's signals; both end in
 * choose(), which closes the list and emits what was picked. Row 0 is the typed text and row n
 * stands for m_offered[n - 1], so rows and addresses have to be rebuilt together.
 */
#include "addresssuggestions.h"

#include "store/entryfilter.h"
#include "store/entrylist.h"
#include "texts.h"
#include "web/readableaddress.h"
#include "web/showntext.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pelmora::ui {

namespace {

// Huge titles and addresses are cut before they are laid out: the row shows
// a few hundred characters at most. Each is isolated, as in the lists, so
// that a title's direction controls reorder nothing beyond its cell.
constexpr int MaxCharacters = 300;

QString cut(const QString &text)
{
    return web::isolated(text, MaxCharacters);
}

} // namespace

AddressSuggestions::AddressSuggestions(QLineEdit *box,
                                       const std::array<store::EntryList *, 5> &lists,
                                       TypedOffer typedOffer, QObject *parent)
    : QObject(parent), m_box(box), m_lists(lists), m_typedOffer(std::move(typedOffer)),
      m_popup(new QFrame(box->window(),
                         Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)),
      m_rows(new QTreeWidget(m_popup))
{
    // Filter i works on list i; offer() relies on the shared index to read the entry a filter has
    // found.
    for (size_t i = 0; i < m_lists.size(); ++i)
        m_filters[i] = new store::EntryFilter(m_lists[i], this);

    // The member is a plain QWidget pointer, but the initializer made it a QFrame, so the cast
    // holds.
    auto *frame = static_cast<QFrame *>(m_popup);
    frame->setObjectName(QStringLiteral("addressSuggestions"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Showing the window must not deactivate the box's window, since eventFilter() closes the list
    // on WindowDeactivate.
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->setFont(box->font());
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_rows);
    m_rows->setObjectName(QStringLiteral("addressSuggestionRows"));
    m_rows->setAccessibleName(texts::addressSuggestions);
    m_rows->setFocusPolicy(Qt::NoFocus);
    m_rows->setFrameStyle(QFrame::NoFrame);
    // As tall as its rows (place()), not as a scroll area would have it at least.
    m_rows->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_rows->header()->setStretchLastSection(true);
    m_rows->setColumnCount(3);
    m_rows->setHeaderHidden(true);
    m_rows->setRootIsDecorated(false);
    // place() measures row 0 and multiplies, which works because the rows share one height.
    m_rows->setUniformRowHeights(true);
    m_rows->setAllColumnsShowFocus(true);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setTextElideMode(Qt::ElideMiddle);
    // Without tracking, itemEntered would come only while a mouse button is held, and the
    // highlight wouldn't follow the pointer.
    m_rows->setMouseTracking(true);
    connect(m_rows, &QTreeWidget::itemEntered, m_rows,
            [this](QTreeWidgetItem *item) { m_rows->setCurrentItem(item); });
    connect(m_rows, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { choose(m_rows->indexOfTopLevelItem(item), false); });

    // textEdited comes from the user's edits and not from setText(), so an address the program
    // puts in the box doesn't open the list.
    connect(m_box, &QLineEdit::textEdited, this, &AddressSuggestions::offer);
    m_box->installEventFilter(this);
    m_box->window()->installEventFilter(this);
}

bool AddressSuggestions::isOpen() const
{
    return m_popup->isVisible();
}

void AddressSuggestions::close()
{
    m_popup->hide();
}

void AddressSuggestions::prepare()
{
    for (store::EntryFilter *filter : m_filters)
        filter->prepare();
}

void AddressSuggestions::offer(const QString &text)
{
    // The old rows and addresses stay behind here; offeredAddresses() hides them by asking
    // isOpen() first.
    if (text.trimmed().isEmpty()) {
        close();
        return;
    }
    m_rows->clear();
    m_offered.clear();
    const Typed typed = m_typedOffer(text);
    auto *typedRow = new QTreeWidgetItem(m_rows);
    typedRow->setIcon(0, typed.icon);
    typedRow->setText(0, cut(typed.caption));
    // Takes effect only on an item already in a tree, which the constructor above has seen to.
    typedRow->setFirstColumnSpanned(true);

    // The same address in two lists is offered once, from the first.
    QSet<QString> seen;
    // Both loops stop at the limit, and a repeated address doesn't count towards it: with 5 found
    // in the first list and 6 in the second, one of them a repeat, 5 and then 3 are offered.
    for (size_t i = 0; i < m_lists.size() && m_offered.size() < MaxFavourites; ++i) {
        store::EntryFilter *filter = m_filters[i];
        filter->setQuery(text, {});
        // The search starts before row 0, and a negative row means that the filter has no more.
        for (int row = filter->nextShown(-1); row >= 0 && m_offered.size() < MaxFavourites;
             row = filter->nextShown(row)) {
            const store::Favourite &entry = m_lists[i]->entry(row);
            if (seen.contains(entry.url))
                continue;
            seen.insert(entry.url);
            m_offered << entry.url;
            auto *item = new QTreeWidgetItem(m_rows);
            item->setText(0, texts::listLetter(store::favouriteList(int(i))));
            item->setTextAlignment(0, Qt::AlignCenter);
            item->setText(1, cut(entry.title));
            // An escape such as %41 takes three characters for one shown, so 900 stored characters
            // can still fill the 300 kept.
            item->setText(2, cut(web::readableAddress(entry.url.left(3 * MaxCharacters))));
        }
    }
    // Enter opens the typed text unless the user moves to another row.
    m_rows->setCurrentItem(typedRow);
    place();
    m_popup->show();
    m_popup->raise();
}

QStringList AddressSuggestions::offeredAddresses() const
{
    return isOpen() ? m_offered : QStringList();
}

int AddressSuggestions::currentRow() const
{
    return m_rows->indexOfTopLevelItem(m_rows->currentItem());
}

void AddressSuggestions::place()
{
    // Under the box (the control around the line, if any), as wide as it.
    QWidget *anchor = m_box->parentWidget() ? m_box->parentWidget() : m_box;
    // Three rows of 20 pixels make a window 62 high. The minimum width of 320 keeps the columns
    // usable under a narrow box.
    const int rows = m_rows->topLevelItemCount();
    const int rowHeight = qMax(m_rows->sizeHintForRow(0), m_box->fontMetrics().height() + 4);
    const QSize size(qMax(anchor->width(), 320), rows * rowHeight + 2);
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // QRect::bottom() is the last pixel inside, hence the + 1: in an area 1040 high from 0, a
        // list that ends at 1040 still fits. One that doesn't goes above the box.
        if (at.y() + size.height() > area.bottom() + 1)
            at.setY(anchor->mapToGlobal(QPoint()).y() - size.height());
        // In an area from 0 to 1919, a list 320 wide starts at 1600 at most. The inner qMax keeps
        // the upper bound from falling below the lower when the list is wider than the screen; its
        // left edge then stays in view.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - size.width())));
    }
    m_popup->setGeometry(QRect(at, size));
    const int letter = rowHeight + 4;
    m_rows->setColumnWidth(0, letter);
    // The address takes what is left: the last column stretches to the
    // viewport's edge, whatever the frame and the layout keep of the width.
    m_rows->setColumnWidth(1, (size.width() - letter) * 9 / 20);
}

void AddressSuggestions::choose(int row, bool elsewhere)
{
    // -1 is what the tree gives when there is no such item.
    if (row < 0)
        return;
    // Closed before the signal, so that receivers find isOpen() false; hiding leaves m_offered
    // intact for the lines below.
    close();
    if (row == 0)
        emit typedChosen();
    else if (row - 1 < m_offered.size())
        emit favouriteChosen(m_offered[row - 1], elsewhere);
}

// Returns true when the list has used the key, and eventFilter() then keeps it from the box. False
// lets the box handle it too.
bool AddressSuggestions::boxKey(const QKeyEvent *key)
{
    const int last = m_rows->topLevelItemCount() - 1;
    const int current = currentRow();
    const auto moveTo = [this](int row) {
        m_rows->setCurrentItem(m_rows->topLevelItem(row));
        return true;
    };
    // Keypad arrows and the keypad's Enter carry this modifier and should work like the others.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Up:
        // Held at the ends and not wrapped: Up on row 0 stays there. With a modifier, such as
        // Shift+Up, the key goes to the box.
        return modifiers == Qt::NoModifier && moveTo(qMax(0, current - 1));
    case Qt::Key_Down:
        return modifiers == Qt::NoModifier && moveTo(qMin(last, current + 1));
    case Qt::Key_PageUp:
        // The window is sized to show its rows without scrolling, so a page is the whole list.
        return moveTo(0);
    case Qt::Key_PageDown:
        return moveTo(last);
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Row 0, or Enter with another modifier such as Ctrl, falls through to the box.
        if (current > 0 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            choose(current, modifiers == Qt::ShiftModifier);
            return true;
        }
        close(); // the box opens what was typed
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The key passes on, so the focus still moves.
        close();
        return false;
    default:
        return false;
    }
}

bool AddressSuggestions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // While the list is closed, the arrows, Escape and Enter keep their usual meaning in
            // the box.
            if (isOpen() && boxKey(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::FocusIn:
            prepare();
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            close();
            break;
        default:
            break;
        }
    } else if (watched == m_box->window()) {
        // The list is a window of its own, placed in screen coordinates, so it would stay behind
        // when the box's window moves or changes size.
        switch (event->type()) {
        case QEvent::WindowDeactivate:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
            close();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelmora::ui
