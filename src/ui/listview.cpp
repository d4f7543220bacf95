#include "listview.h"

#include "listcells.h"
#include "store/entryfilter.h"
#include "store/entrylist.h"
#include "web/readableaddress.h"
#include "web/showntext.h"

#include <QDrag>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace pelmora::ui {

namespace {

// Measures its sections in its own font. QHeaderView measures them in bold, for
// sections drawn highlighted, which these lists never show; with a Japanese
// caption that loads the bold face of a large CJK font at start-up for nothing.
// It may show a mark beside the first caption.
class ListHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

    void setFirstIcon(const QIcon &icon)
    {
        m_firstIcon = icon;
        viewport()->update();
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, orientation()).toString();
        if (logicalIndex == 0)
            option.icon = m_firstIcon;
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }

    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (logicalIndex == 0 && !m_firstIcon.isNull())
            option->icon = m_firstIcon;
    }

private:
    QIcon m_firstIcon;
};

// Edits a title in place, and hands what the user confirmed to the view as a
// gesture (titleEdited) instead of writing it into the list.
// Both redo keys, on every desktop: Ctrl+Y and Ctrl+Shift+Z.
bool isRedo(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return event->matches(QKeySequence::Redo) ||
           (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
           (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

} // namespace

ListView::ListView(const QString &name, store::EntryList *entries, const QList<Column> &columns,
                   QColor background, Renaming renaming, QWidget *parent)
    : QTreeView(parent), m_entries(entries), m_renaming(renaming)
{
    setObjectName(name);
    setMouseTracking(true); // the address under the pointer goes to the status line
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(renaming == Renaming::InPlace
                        ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ListCells(this));
    setHeader(new ListHeader(Qt::Horizontal, this));
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter); // as the tree view's own
    QStringList captions;
    for (const Column &column : columns)
        captions << column.caption;
    m_entries->setCaptions(captions);
    setModel(m_entries);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
    if (columns.size() > 1)
        m_firstColumnWidth = columns.first().width;
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    setPalette(p);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

ListView::~ListView() = default;

bool ListView::isLocked() const
{
    return m_entries->isLocked();
}

void ListView::setCaptionIcon(const QIcon &icon)
{
    static_cast<ListHeader *>(header())->setFirstIcon(icon);
}

void ListView::setCurrentRow(int row)
{
    setCurrentIndex(m_entries->index(row, 0));
}

void ListView::selectRow(int row)
{
    const QModelIndex index = m_entries->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
}

QRect ListView::rowRect(int row) const
{
    const QModelIndex first = m_entries->index(row, 0);
    return visualRect(first).united(
        visualRect(first.siblingAtColumn(m_entries->columnCount() - 1)));
}

int ListView::rowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

void ListView::setReorderable(bool reorderable)
{
    setDragDropMode(reorderable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(reorderable);
}

// The list itself moves the row when it is dropped (reorderDropped), and so
// does whatever else takes it: the drag never removes the row on its own.
void ListView::startDrag(Qt::DropActions)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The model's own form lets the view place its drop indicator.
    QMimeData *data = m_entries->mimeData({m_entries->index(row, 0)});
    if (!data)
        return;
    if (m_entries->kind() == store::EntryList::Kind::Favourites) {
        const QString url = m_entries->entry(row).url;
        const QUrl address(url, QUrl::TolerantMode);
        if (address.isValid())
            data->setUrls({address});
        data->setText(url);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(rowRect(row)));
    m_draggedRow = row;
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_draggedRow = -1;
    m_leftPressed = false; // the drag took the release: it was no click
}

void ListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() != this || m_draggedRow < 0) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

void ListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this || m_draggedRow < 0) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event); // places the drop indicator between rows
    if (event->isAccepted()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void ListView::dropEvent(QDropEvent *event)
{
    if (event->source() != this || m_draggedRow < 0) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    int to = m_entries->count();
    if (index.isValid() && dropIndicatorPosition() != OnViewport)
        to = index.row() + (dropIndicatorPosition() == BelowItem ? 1 : 0);
    if (to > m_draggedRow)
        --to; // counted with the dragged row still in its place
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (to != m_draggedRow)
        emit reorderDropped(m_draggedRow, to);
}

int ListView::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

store::EntryFilter *ListView::finder()
{
    if (!m_finder)
        m_finder = new store::EntryFilter(m_entries, this);
    return m_finder;
}

int ListView::filter(const QString &query)
{
    if (!m_finder && query.trimmed().isEmpty())
        return m_entries->count(); // never filtered: every row is shown
    // Only the rows that change: each call costs a persistent index.
    return finder()->setQuery(
        query, [this](int row, bool hidden) { setRowHidden(row, QModelIndex(), hidden); });
}

int ListView::firstShownRow() const
{
    if (!m_finder)
        return m_entries->count() > 0 ? 0 : -1;
    return m_finder->firstShown();
}

void ListView::prepareFind()
{
    finder()->prepare();
}

bool ListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_renaming == Renaming::Off)
        return false;
    if (isLocked()) {
        if (editTriggers() & trigger)
            emit editRefused();
        return false;
    }
    // Only the title (first column) is edited in place; URLs never change.
    if (index.column() != 0) {
        if (!(editTriggers() & trigger))
            return false;
        return QTreeView::edit(index.siblingAtColumn(0), trigger, event);
    }
    return QTreeView::edit(index, trigger, event);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    if (state() == EditingState) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // The window decides what copying and deleting an entry do, as its menus do.
    const bool alt = (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    if (event->matches(QKeySequence::Copy))
        emit copyPressed();
    else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
        emit deletePressed();
    else if (event->matches(QKeySequence::Undo))
        emit undoPressed();
    else if (isRedo(event))
        emit redoPressed();
    else if (alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        emit moveKeyPressed(event->key() == Qt::Key_Up ? -1 : 1);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
    else {
        QTreeView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ListView::focusInEvent(QFocusEvent *event)
{
    // Reached by a key, the list shows where its focus is: its current row,
    // the first one shown if it has none, drawn as the keyboard's.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        const QModelIndex current = currentIndex();
        if (!current.isValid() || isRowHidden(current.row(), QModelIndex()))
            if (const int row = firstShownRow(); row >= 0)
                selectionModel()->setCurrentIndex(m_entries->index(row, 0),
                                                  QItemSelectionModel::NoUpdate);
    }
    QTreeView::focusInEvent(event);
}

void ListView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    // A list with no row to show its focus on shows it around its rows.
    const QModelIndex current = currentIndex();
    if (!hasFocus() || (current.isValid() && !isRowHidden(current.row(), QModelIndex())))
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = viewport()->rect();
    frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    frame.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

bool ListView::viewportEvent(QEvent *event)
{
    // A favourite's full title and address: the columns cut them short.
    // Computed when asked, so a list of thousands keeps no extra text.
    const bool favourites = m_entries->kind() == store::EntryList::Kind::Favourites;
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = rowAt(help->pos());
        if (row < 0 || !favourites)
            break;
        const store::Favourite &entry = m_entries->entry(row);
        QToolTip::showText(help->globalPos(),
                           web::plainHoverText({entry.title, web::readableAddress(entry.url)}),
                           viewport(), rowRect(row));
        return true;
    }
    case QEvent::MouseMove:
    case QEvent::HoverMove: {
        if (!favourites)
            break;
        const auto *hover = static_cast<QSinglePointEvent *>(event);
        const int row = rowAt(hover->position().toPoint());
        const QString address = row < 0 ? QString() : m_entries->entry(row).url;
        if (address != m_hovered)
            emit hovered(m_hovered = address);
        break;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (!m_hovered.isEmpty())
            emit hovered(m_hovered = QString());
        break;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitFirstColumn();
}

void ListView::fitFirstColumn()
{
    if (m_firstColumnWidth <= 0)
        return;
    int others = 0;
    for (int i = 1; i < header()->count(); ++i)
        others += columnWidth(i);
    setColumnWidth(0, std::max(m_firstColumnWidth, viewport()->width() - others));
}

void ListView::mousePressEvent(QMouseEvent *event)
{
    m_leftPressed = event->button() == Qt::LeftButton;
    QTreeView::mousePressEvent(event);
    // A click on empty space leaves no entry selected.
    if (m_leftPressed && !indexAt(event->position().toPoint()).isValid())
        clearSelection();
}

void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_leftPressed && event->button() == Qt::LeftButton;
    m_leftPressed = false;
    QTreeView::mouseReleaseEvent(event);
    if (click && viewport()->rect().contains(event->position().toPoint()))
        emit rowClicked();
}

} // namespace pelmora::ui
