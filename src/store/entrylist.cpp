/*
 * Holds the rows of one list as a table model and announces each change to views and other
 * listeners. append, insert, remove and move alter m_rows between a begin and an end call, as Qt
 * requires; replace emits dataChanged once the row is stored. None of these five looks at the
 * lock, so that check is up to their callers.
 */
#include "entrylist.h"

#include <algorithm>

namespace pelmora::store {

EntryList::EntryList(Kind kind, QObject *parent) : QAbstractTableModel(parent), m_kind(kind) {}

QStringList EntryList::textsOf(const QList<Favourite> &rows)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const Favourite &row : rows)
        texts.append(row.title);
    return texts;
}

void EntryList::append(QList<Favourite> entries)
{
    if (entries.isEmpty())
        return;
    // Qt wants the last row inclusive: 2 entries after 3 rows are announced as 3 to 4. No entries
    // would put the end before the start, hence the return above.
    beginInsertRows({}, count(), count() + int(entries.size()) - 1);
    // A list read whole becomes the rows without a copy.
    if (m_rows.isEmpty())
        m_rows = std::move(entries);
    else
        m_rows.append(entries);
    endInsertRows();
}

QList<Favourite> EntryList::rowsOf(const QStringList &texts)
{
    QList<Favourite> rows;
    rows.reserve(texts.size());
    // Rows turned into texts and back lose their address and come back checked, as textsOf keeps
    // the title alone.
    for (const QString &text : texts)
        rows.append({text, QString(), true});
    return rows;
}

void EntryList::insert(int row, const QList<Favourite> &entries)
{
    if (entries.isEmpty())
        return;
    if (row == count()) {
        append(entries);
        return;
    }
    beginInsertRows({}, row, row + int(entries.size()) - 1);
    // Opens the whole gap at once, so the rows below shift once and not once per entry.
    m_rows.insert(row, entries.size(), Favourite());
    std::copy(entries.begin(), entries.end(), m_rows.begin() + row);
    endInsertRows();
}

void EntryList::remove(int row, int count)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
}

void EntryList::move(int from, int to)
{
    // Qt refuses a move onto the row's own place, and endMoveRows must not follow a refused
    // beginMoveRows.
    if (from == to)
        return;
    // The model's rule counts the destination before the row leaves.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_rows.move(from, to);
    endMoveRows();
}

void EntryList::replace(int row, const Favourite &entry)
{
    // An equal entry sends no signal, so EntryFilter keeps the key it made for the row.
    if (m_rows.at(row) == entry)
        return;
    m_rows[row] = entry;
    const int last = m_kind == Kind::Favourites ? 1 : 0;
    emit dataChanged(index(row, 0), index(row, last), {Qt::DisplayRole, Qt::EditRole, CheckedRole});
}

int EntryList::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : count();
}

int EntryList::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_kind == Kind::Favourites ? 2 : 1;
}

QVariant EntryList::data(const QModelIndex &index, int role) const
{
    // Turns away an index outside the present rows and columns, which keeps at() below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Favourite &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == 0 ? row.title : row.url;
    case CheckedRole:
        return row.checked;
    default:
        return {};
    }
}

Qt::ItemFlags EntryList::flags(const QModelIndex &index) const
{
    // Rows are dropped between rows (on the list), never on a row. Views
    // decide which may be edited and dragged.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsEditable;
}

QVariant EntryList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // There may be fewer captions than columns; a column without one gets an empty value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_captions.size())
        return {};
    return m_captions.at(section);
}

} // namespace pelmora::store
