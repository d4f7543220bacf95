#pragma once

#include "favourites.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace pelmora::store {

// One stored list as the program holds it while it runs: the favourites of a
// list (title, address, and a check flag that nothing shows) or the memos (a
// text each, kept as the title). Views show it as it stands and change
// nothing: the storage session fills it as read, and every later change is a
// command of the list editor (listeditor.h), which can take it back.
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

    // A locked list takes no change (its files were not read whole, or may
    // not be written).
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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Titles are edited in place (the view opens the editor), but what the
    // editor holds becomes the title only through the list editor.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override
    {
        return Qt::MoveAction | Qt::CopyAction;
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The only hands that change the rows: the session as it reads the files
    // and locks what may not change, the editor for everything after.
    friend class StorageSession;
    friend class ListEditor;

    void setLocked(bool locked) { m_locked = locked; }
    // A whole stored list goes in with one insertion, not one per row.
    void append(QList<Favourite> entries);
    void insert(int row, const QList<Favourite> &entries);
    // Takes out count rows from row on.
    void remove(int row, int count);
    // The entry at from ends up at row to.
    void move(int from, int to);
    // A row's title or check flag.
    void replace(int row, const Favourite &entry);

    Kind m_kind;
    bool m_locked = false;
    QStringList m_captions;
    QList<Favourite> m_rows;
};

} // namespace pelmora::store
