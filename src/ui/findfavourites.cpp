/*
 * Sends what is typed on the favourites lists into a find field and filters the list on view by
 * it. One event filter serves the field and the lists: text from a list opens the field and goes
 * on there, while Enter, Down and Escape in the field act on the list. Changes of text or tab lead
 * to apply(), which does nothing while the field is closed; showField() and close() rely on that
 * in the order of their steps.
 */
#include "findfavourites.h"

#include "listview.h"
#include "texts.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>
#include <utility>

namespace pelmora::ui {

namespace {

// A key that types text, as opposed to one that moves, edits or commands:
// a blank alone keeps its meaning on the list.
bool typesText(const QKeyEvent *key)
{
    // Shift is left out of the mask, so capitals count as text.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.trimmed().isEmpty())
        return false;
    // Escape, Backspace and Delete can carry control characters as text, which aren't printable;
    // Enter and Tab already fell out above as white space.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace

FindFavourites::FindFavourites(QTabWidget *tabs,
                               const std::array<ListView *, store::FavouriteListCount> &lists,
                               QWidget *column)
    : QWidget(column), m_tabs(tabs), m_lists(lists), m_field(new QLineEdit(this)),
      m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("findFavouritesBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(2);
    m_field->setObjectName(QStringLiteral("findFavourites"));
    m_field->setPlaceholderText(texts::findFavourites);
    m_field->setAccessibleName(texts::findFavourites);
    // One button ends the search: it clears the field and shows the lists whole.
    // No hint: the window's hints are its toolbar buttons' alone.
    QAction *closeAction = m_field->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                              QLineEdit::TrailingPosition);
    closeAction->setObjectName(QStringLiteral("findFavouritesClose"));
    connect(closeAction, &QAction::triggered, this, &FindFavourites::close);
    layout->addWidget(m_field, 1);
    m_count->setObjectName(QStringLiteral("findFavouritesCount"));
    m_count->hide();
    layout->addWidget(m_count);
    // An explicit hide keeps the bar hidden when the column is shown, so isOpen() is false until
    // showField().
    hide();

    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &FindFavourites::apply);
    connect(m_tabs, &QTabWidget::currentChanged, this, &FindFavourites::apply);

    // Only where the column has the focus: the page keeps Ctrl+F for its own find.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), column, this,
                                   &FindFavourites::open, Qt::WidgetWithChildrenShortcut);
    shortcut->setObjectName(QStringLiteral("findFavouritesShortcut"));

    for (ListView *list : m_lists) {
        // Input methods compose on the list only when it says it takes text.
        list->setAttribute(Qt::WA_InputMethodEnabled);
        list->installEventFilter(this);
    }
}

ListView *FindFavourites::shownList() const
{
    const int index = m_tabs->currentIndex();
    // Takes the tabs to be in the order of m_lists. With no tab the index is -1 and the result
    // null.
    return index >= 0 && index < int(m_lists.size()) ? m_lists[index] : nullptr;
}

void FindFavourites::showField()
{
    if (isOpen())
        return;
    // Cleared while still hidden, so the apply() this may set off returns at once. An open field
    // never gets here and keeps its text.
    m_field->clear();
    show();
    // Clearing an empty field signals nothing, so this call is what sets m_filtered for the keys
    // that follow.
    apply();
}

void FindFavourites::open()
{
    showField();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindFavourites::close()
{
    if (!isOpen())
        return;
    // Read before hide(), which moves the focus away from the field.
    const bool hadFocus = window()->focusWidget() == m_field;
    m_composingOn = nullptr;
    hide();
    // Taken out after hide() and before clear(): the field now counts as closed, so the change of
    // text can't filter the list again or set m_filtered anew.
    ListView *list = std::exchange(m_filtered, nullptr);
    m_field->clear();
    m_count->hide();
    if (!list)
        return;
    list->filter(QString());
    const int selected = list->selectedRow();
    // Without a selection the current entry is brought into view; if there is none either, the
    // list stays where it is.
    if (const QModelIndex shown =
            selected < 0 ? list->currentIndex() : list->model()->index(selected, 0);
        shown.isValid())
        list->scrollTo(shown);
    // Closing while the focus is elsewhere, as by Escape on the list, leaves it there.
    if (hadFocus)
        list->setFocus(Qt::OtherFocusReason);
}

void FindFavourites::apply()
{
    if (!isOpen())
        return;
    ListView *list = shownList();
    // The list left for another tab is shown whole again.
    if (m_filtered && m_filtered != list)
        m_filtered->filter(QString());
    // Set even for an empty query, so Enter and Down in the field have a list to act on.
    m_filtered = list;
    const QString query = m_field->text();
    const bool finding = !query.trimmed().isEmpty();
    const int shown = list ? list->filter(query) : 0;
    m_count->setText(texts::foundCount(shown));
    // A query of blanks alone shows no count.
    m_count->setVisible(finding && list);
}

// Returns true when the key is used up and must not reach the field.
bool FindFavourites::fieldKey(int key)
{
    ListView *list = m_filtered;
    switch (key) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: {
        const int row = list ? list->firstShownRow() : -1;
        // With no match the key is still used up, and the selection stays as it was.
        if (row < 0)
            return true;
        list->selectRow(row);
        if (key == Qt::Key_Down)
            list->setFocus(Qt::OtherFocusReason);
        else
            emit activated(list);
        return true;
    }
    default:
        return false;
    }
}

bool FindFavourites::listEvent(ListView *list, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // While an entry is being edited, its keys belong to the editor.
        if (list->isEditing())
            return false;
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && isOpen()) {
            close();
            return true;
        }
        if (!typesText(key))
            return false;
        showField();
        m_field->setFocus(Qt::OtherFocusReason);
        // Moving to the end drops any selection, which the insertion would otherwise replace: "ne"
        // selected and "w" typed gives "new".
        m_field->end(false);
        m_field->insert(key->text());
        return true;
    }
    case QEvent::InputMethod: {
        const auto *input = static_cast<QInputMethodEvent *>(event);
        if (list->isEditing())
            return false;
        if (m_composingOn != list) {
            // An event with no text at all starts no composition and doesn't open the field.
            if (input->preeditString().isEmpty() && input->commitString().isEmpty())
                return false;
            showField();
            m_field->end(false);
            m_composingOn = list;
        }
        // The composition goes on in the field, where it shows; the focus
        // follows once it ends, as moving it sooner would end it early.
        QCoreApplication::sendEvent(m_field, event);
        // An empty preedit ends the composition, whether its text was committed or given up.
        if (input->preeditString().isEmpty()) {
            m_composingOn = nullptr;
            m_field->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    case QEvent::InputMethodQuery: {
        if (m_composingOn != list)
            return false;
        // The input method places its candidates by the field's cursor, in
        // the list's coordinates.
        auto *query = static_cast<QInputMethodQueryEvent *>(event);
        // The field fills in the answers; returning true below keeps the list from answering over
        // them.
        QCoreApplication::sendEvent(m_field, event);
        // With the field 300 pixels below the list's top, a cursor rectangle at y = 4 becomes y =
        // 304.
        const QPoint offset = list->mapFromGlobal(m_field->mapToGlobal(QPoint()));
        for (const Qt::InputMethodQuery rectangle : {Qt::ImCursorRectangle, Qt::ImAnchorRectangle})
            if (query->queries() & rectangle)
                query->setValue(rectangle, query->value(rectangle).toRectF().translated(offset));
        return true;
    }
    case QEvent::FocusIn:
        // Returning false lets the list handle the focus change itself as well.
        list->prepareFind();
        return false;
    case QEvent::FocusOut:
        // A composition left unfinished shows no more in the field.
        if (m_composingOn == list) {
            m_composingOn = nullptr;
            // An event with neither preedit nor commit text clears the composition and inserts
            // nothing.
            QInputMethodEvent dropped;
            QCoreApplication::sendEvent(m_field, &dropped);
        }
        return false;
    default:
        return false;
    }
}

bool FindFavourites::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries the keypad modifier, so it is let through; keys with
        // other modifiers stay with the field.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            if (fieldKey(key->key()))
                return true;
    }
    for (ListView *list : m_lists)
        if (watched == list)
            return listEvent(list, event);
    return QWidget::eventFilter(watched, event);
}

} // namespace pelmora::ui
