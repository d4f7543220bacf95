#pragma once

#include "favourites.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace pelmora::store {

// One stored list as the program holds it while it runs: the favourites of a
// list (title, address, and a check flag that nothing shows) or the memos (a
// text each, kept as the title). Views show it as it stands; every change
// goes through here, so the rows to save are always the model's own.
class EntryList : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind { Favourites, Memos };
    static constexpr int CheckedRole = Qt::UserRole + 1;

    explicit EntryList(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    // The column headers views show.
    void setCaptions(const QStringList &captions) { m_captions = captions; }

    // A locked list takes no change of a title from a view.
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }

    int count() const { return int(m_rows.size()); }
    // Every row as it stands: a shared copy costs nothing however long the list.
    const QList<Favourite> &rows() const { return m_rows; }
    const Favourite &entry(int row) const { return m_rows.at(row); }
    // The memos as texts.
    QStringList texts() const { return textsOf(m_rows); }
    static QStringList textsOf(const QList<Favourite> &rows);
    // Memos as rows.
    static QList<Favourite> rowsOf(const QStringList &texts);

    // A whole stored list goes in with one insertion, not one per row.
    void append(QList<Favourite> entries);
    void appendTexts(const QStringList &texts);
    void insert(int row, const Favourite &entry);
    Favourite take(int row);
    // The entry at from ends up at row to.
    void move(int from, int to);
    void setTitle(int row, const QString &title);
    void setChecked(int row, bool checked);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Rows dragged within a view are moved; the view moves them (move()).
    Qt::DropActions supportedDropActions() const override
    {
        return Qt::MoveAction | Qt::CopyAction;
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    Kind m_kind;
    bool m_locked = false;
    QStringList m_captions;
    QList<Favourite> m_rows;
};

} // namespace pelmora::store
