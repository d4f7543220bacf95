#include "listview.h"

#include <QDrag>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <algorithm>

namespace pelmora::ui {

namespace {
constexpr int CheckedRole = Qt::UserRole + 1;

// Measures its sections in its own font. QHeaderView measures them in bold, for
// sections drawn highlighted, which these lists never show; with a Japanese
// caption that loads the bold face of a large CJK font at start-up for nothing.
class ListHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, orientation()).toString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

} // namespace

ListView::ListView(const QString &name, const QList<Column> &columns, QColor background,
                   bool editable, QWidget *parent)
    : QTreeWidget(parent), m_editable(editable)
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
    setEditTriggers(editable
                        ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    setHeader(new ListHeader(Qt::Horizontal, this));
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter); // as the tree view's own
    setColumnCount(int(columns.size()));
    QStringList captions;
    for (const Column &column : columns)
        captions << column.caption;
    setHeaderLabels(captions);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    setPalette(p);
    setContextMenuPolicy(Qt::CustomContextMenu);
    followModel();

    // A slice of keys a little under a millisecond long.
    m_keyMaker.setInterval(0);
    connect(&m_keyMaker, &QTimer::timeout, this, [this] {
        const int end = std::min(m_nextKey + 1000, int(m_found.size()));
        for (; m_nextKey < end; ++m_nextKey)
            findKeyOf(m_nextKey);
        if (m_nextKey >= m_found.size())
            m_keyMaker.stop();
    });
}

ListView::~ListView()
{
    // The tree's own destructor empties the model after this object's rows
    // are gone: they must not follow it there.
    model()->disconnect(this);
}

void ListView::followModel()
{
    QAbstractItemModel *rowsModel = model();
    connect(rowsModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (parent.isValid() || m_rowsKnown)
                    return;
                QList<store::Favourite> inserted;
                for (int row = first; row <= last; ++row)
                    inserted.append(rowAt(row));
                m_rows.insert(first, inserted.size(), store::Favourite());
                std::copy(inserted.cbegin(), inserted.cend(), m_rows.begin() + first);
                m_found.insert(first, inserted.size(), Found());
            });
    connect(rowsModel, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (parent.isValid())
                    return;
                m_rows.remove(first, last - first + 1);
                m_found.remove(first, last - first + 1);
            });
    connect(rowsModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (topLeft.parent().isValid())
                    return;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    if (row < m_rows.size()) {
                        m_rows[row] = rowAt(row);
                        m_found[row] = {QString(), m_found[row].hidden, false};
                    }
            });
    const auto reread = [this] {
        m_rows.clear();
        for (int row = 0; row < count(); ++row)
            m_rows.append(rowAt(row));
        m_found = QList<Found>(m_rows.size());
        for (int row = 0; row < m_found.size(); ++row)
            m_found[row].hidden = isRowHidden(row, QModelIndex());
    };
    connect(rowsModel, &QAbstractItemModel::modelReset, this, [this, reread] {
        reread();
        emit RowsReplaced();
    });
    connect(rowsModel, &QAbstractItemModel::layoutChanged, this, reread);
    connect(rowsModel, &QAbstractItemModel::rowsMoved, this, reread);
}

store::Favourite ListView::rowAt(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return {item->text(0), columnCount() > 1 ? item->text(1) : QString(),
            item->data(0, CheckedRole).toBool()};
}

QTreeWidgetItem *ListView::makeRow(const QStringList &texts) const
{
    auto *item = new QTreeWidgetItem(texts);
    // Never a drop target: rows are dropped between rows, not on them.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_editable)
        flags |= Qt::ItemIsEditable;
    if (m_reorderable)
        flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    return item;
}

QTreeWidgetItem *ListView::appendRow(const QStringList &texts)
{
    QTreeWidgetItem *item = makeRow(texts);
    addTopLevelItem(item);
    return item;
}

void ListView::appendFavourite(const QString &title, const QString &url, bool checked)
{
    QTreeWidgetItem *item = makeRow({title, url});
    item->setData(0, CheckedRole, checked);
    addTopLevelItem(item);
}

// A whole stored list goes in with one insertion, not one per row.
void ListView::appendFavourites(const QList<store::Favourite> &entries)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(entries.size());
    for (const store::Favourite &entry : entries) {
        items.append(makeRow({entry.title, entry.url}));
        items.last()->setData(0, CheckedRole, entry.checked);
    }
    // A stored list is taken as it is, not read back from its thousands of rows.
    m_rowsKnown = true;
    addTopLevelItems(items);
    m_rowsKnown = false;
    m_rows.append(entries);
    m_found.resize(m_rows.size());
}

QString ListView::title(int row) const
{
    return topLevelItem(row)->text(0);
}

QString ListView::url(int row) const
{
    return topLevelItem(row)->text(1);
}

bool ListView::checked(int row) const
{
    return topLevelItem(row)->data(0, CheckedRole).toBool();
}

void ListView::setChecked(int row, bool checked)
{
    topLevelItem(row)->setData(0, CheckedRole, checked);
}

void ListView::appendText(const QString &text)
{
    appendRow({text});
}

void ListView::appendTexts(const QStringList &texts)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(texts.size());
    QList<store::Favourite> rows;
    rows.reserve(texts.size());
    for (const QString &text : texts) {
        items.append(makeRow({text}));
        rows.append({text, QString(), true});
    }
    m_rowsKnown = true;
    addTopLevelItems(items);
    m_rowsKnown = false;
    m_rows.append(rows);
    m_found.resize(m_rows.size());
}

QString ListView::text(int row) const
{
    return topLevelItem(row)->text(0);
}

void ListView::insertEntry(int row, const store::Favourite &entry)
{
    QTreeWidgetItem *item =
        makeRow(columnCount() > 1 ? QStringList{entry.title, entry.url} : QStringList{entry.title});
    item->setData(0, CheckedRole, entry.checked);
    insertTopLevelItem(row, item);
}

store::Favourite ListView::takeEntry(int row)
{
    const store::Favourite taken = rowAt(row);
    delete takeTopLevelItem(row);
    return taken;
}

void ListView::selectRow(int row)
{
    QTreeWidgetItem *item = topLevelItem(row);
    setCurrentItem(item);
    scrollToItem(item);
}

void ListView::setReorderable(bool reorderable)
{
    m_reorderable = reorderable;
    setDragDropMode(reorderable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(reorderable);
}

// The list itself moves the row when it is dropped (ReorderDropped), and so
// does whatever else takes it: the drag never removes the row on its own.
void ListView::startDrag(Qt::DropActions)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The model's own form lets the view place its drop indicator.
    QMimeData *data = model()->mimeData({model()->index(row, 0)});
    if (!data)
        return;
    if (columnCount() > 1) {
        const QUrl address(url(row), QUrl::TolerantMode);
        if (address.isValid())
            data->setUrls({address});
        data->setText(url(row));
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualItemRect(topLevelItem(row))));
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
    QTreeWidget::dragEnterEvent(event);
}

void ListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this || m_draggedRow < 0) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event); // places the drop indicator between rows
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
    int to = count();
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
        emit ReorderDropped(m_draggedRow, to);
}

int ListView::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

QString ListView::findKey(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

int ListView::filter(const QString &query)
{
    const QStringList words =
        findKey(query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Typing on narrows what was found: a row hidden then stays hidden.
    // Erasing widens it: a row shown then stays shown. Either way a row that
    // changed since is compared again.
    const auto holdsAll = [](const QStringList &words, const QStringList &within) {
        return std::all_of(within.cbegin(), within.cend(), [&words](const QString &part) {
            return std::any_of(words.cbegin(), words.cend(),
                               [&part](const QString &word) { return word.contains(part); });
        });
    };
    const bool narrower = holdsAll(words, m_findWords);
    const bool wider = holdsAll(m_findWords, words);
    m_findWords = words;
    int shown = 0;
    for (int row = 0; row < m_found.size(); ++row) {
        Found &found = m_found[row];
        if (found.compared) {
            if (narrower && found.hidden)
                continue;
            if (wider && !found.hidden) {
                ++shown;
                continue;
            }
        }
        bool match = true;
        if (!words.isEmpty()) {
            const QString &key = findKeyOf(row);
            match = std::all_of(words.cbegin(), words.cend(),
                                [&key](const QString &word) { return key.contains(word); });
        }
        shown += match;
        found.compared = true;
        // Only the rows that change: each call costs a persistent index.
        if (found.hidden == match) {
            found.hidden = !match;
            setRowHidden(row, QModelIndex(), !match);
        }
    }
    return shown;
}

const QString &ListView::findKeyOf(int row)
{
    QString &key = m_found[row].key;
    if (key.isNull()) {
        // A separator no word holds: a word never matches across the two.
        const store::Favourite &entry = m_rows.at(row);
        key = findKey(entry.title) + QChar(u'\n') + findKey(entry.url);
    }
    return key;
}

void ListView::prepareFind()
{
    if (m_keyMaker.isActive())
        return;
    m_nextKey = 0;
    m_keyMaker.start();
}

int ListView::firstShownRow() const
{
    const auto shown =
        std::find_if(m_found.cbegin(), m_found.cend(), [](const Found &f) { return !f.hidden; });
    return shown == m_found.cend() ? -1 : int(shown - m_found.cbegin());
}

bool ListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_locked) {
        if (m_editable && (editTriggers() & trigger))
            emit EditRefused();
        return false;
    }
    // Only the title (first column) is edited in place; URLs never change.
    if (index.column() != 0) {
        if (!m_editable || !(editTriggers() & trigger))
            return false;
        return QTreeWidget::edit(index.siblingAtColumn(0), trigger, event);
    }
    return QTreeWidget::edit(index, trigger, event);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    // The window decides what copying and deleting an entry do, as its menus do.
    if (event->matches(QKeySequence::Copy) && state() != EditingState) {
        emit CopyPressed();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
        state() != EditingState) {
        emit DeletePressed();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo) && state() != EditingState) {
        emit UndoPressed();
        event->accept();
        return;
    }
    const bool alt = (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    if (alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        state() != EditingState) {
        emit MoveKeyPressed(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
        emit EnterPressed();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool ListView::viewportEvent(QEvent *event)
{
    // A favourite's full title and address: the columns cut them short.
    // Computed when asked, so a list of thousands keeps no extra text.
    const bool favourites = columnCount() > 1;
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = indexOfTopLevelItem(itemAt(help->pos()));
        if (row < 0 || !favourites)
            break;
        QToolTip::showText(help->globalPos(), title(row) + QLatin1Char('\n') + url(row), viewport(),
                           visualItemRect(topLevelItem(row)));
        return true;
    }
    case QEvent::MouseMove:
    case QEvent::HoverMove: {
        if (!favourites)
            break;
        const auto *hover = static_cast<QSinglePointEvent *>(event);
        const int row = indexOfTopLevelItem(itemAt(hover->position().toPoint()));
        const QString address = row < 0 ? QString() : url(row);
        if (address != m_hovered)
            emit Hovered(m_hovered = address);
        break;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (!m_hovered.isEmpty())
            emit Hovered(m_hovered = QString());
        break;
    default:
        break;
    }
    return QTreeWidget::viewportEvent(event);
}

void ListView::mousePressEvent(QMouseEvent *event)
{
    m_leftPressed = event->button() == Qt::LeftButton;
    QTreeWidget::mousePressEvent(event);
    // A click on empty space leaves no entry selected.
    if (m_leftPressed && !indexAt(event->position().toPoint()).isValid())
        clearSelection();
}

void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_leftPressed && event->button() == Qt::LeftButton;
    m_leftPressed = false;
    QTreeWidget::mouseReleaseEvent(event);
    if (click && viewport()->rect().contains(event->position().toPoint()))
        emit Click();
}

} // namespace pelmora::ui
