#pragma once

#include "store/favourites.h"

#include <QColor>
#include <QTimer>
#include <QTreeWidget>

namespace pelmora::ui {

// A report-style list: column headers, single selection, no sorting, and
// in-place editing of the first column only where allowed.
class ListView : public QTreeWidget
{
    Q_OBJECT

public:
    struct Column
    {
        QString caption;
        int width;
    };

    ListView(const QString &name, const QList<Column> &columns, QColor background, bool editable,
             QWidget *parent = nullptr);
    ~ListView() override;

    bool isEditable() const { return m_editable; }
    // A locked list takes no edit in place; an attempt says so through EditRefused.
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }

    // Favourites rows: title, URL and a check flag that nothing shows.
    void appendFavourite(const QString &title, const QString &url, bool checked = true);
    void appendFavourites(const QList<store::Favourite> &entries);
    QString title(int row) const;
    QString url(int row) const;
    bool checked(int row) const;
    void setChecked(int row, bool checked);

    // Memo rows: a single text.
    void appendText(const QString &text);
    void appendTexts(const QStringList &texts);
    QString text(int row) const;

    // Any row as it stands, and a row put in or taken out with its flag.
    store::Favourite entry(int row) const { return rowAt(row); }
    void insertEntry(int row, const store::Favourite &entry);
    store::Favourite takeEntry(int row);
    // Selects a row and brings it into view.
    void selectRow(int row);

    // Rows may be dragged: within the list to reorder it (ReorderDropped),
    // or elsewhere (the main window's tabs, a page) with their address.
    void setReorderable(bool reorderable);
    // The row being dragged, while a drag from this list is under way; -1
    // otherwise: what a drop takes from the list.
    int draggedRow() const { return m_draggedRow; }

    int count() const { return topLevelItemCount(); }
    // Every row as it stands, for saving: kept up to date with each change,
    // so taking it costs nothing however long the list. A memo row's text is
    // its title.
    const QList<store::Favourite> &rows() const { return m_rows; }
    // The selected row, or -1.
    int selectedRow() const;
    bool isEditing() const { return state() == EditingState; }

    // The form in which find compares texts: width and case do not count
    // (ＡＢＣ, abc; ｶﾞ, ガ).
    static QString findKey(const QString &text);
    // Shows only the rows whose title or address holds every word of query,
    // compared as findKey; an empty query shows every row. Hides rows only:
    // rows() and the model stay as they are. Returns the number shown.
    int filter(const QString &query);
    // The first row not hidden by filter, or -1.
    int firstShownRow() const;
    // Makes the comparison keys filter needs, a slice at a time while the
    // program is idle: the first keystroke then need not.
    void prepareFind();

signals:
    // A left click in the item area, after the selection has followed it.
    void Click();
    // Enter or Return on the list while it isn't editing.
    void EnterPressed();
    // The user tried to edit an entry of a locked list.
    void EditRefused();
    // Delete, or the copy key, on the list while it isn't editing.
    void DeletePressed();
    void CopyPressed();
    // Every row was replaced at once (the list emptied, or read anew).
    void RowsReplaced();
    // The pointer is over a favourite (its address), or has left them (empty).
    void Hovered(const QString &url);
    // Alt+Up (-1) or Alt+Down (+1) on the list while it isn't editing.
    void MoveKeyPressed(int step);
    // The undo key on the list while it isn't editing.
    void UndoPressed();
    // A row dragged within the list was dropped: it is to end up at row to.
    void ReorderDropped(int from, int to);

protected:
    bool viewportEvent(QEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QTreeWidgetItem *makeRow(const QStringList &texts) const;
    QTreeWidgetItem *appendRow(const QStringList &texts);
    store::Favourite rowAt(int row) const;
    void followModel();

    QList<store::Favourite> m_rows;
    // Beside each row: its title and URL as findKey, made when first needed
    // (null until then, and again once the row changes); whether filter hides
    // it (asking the view costs far more); and whether it was compared with
    // the words last filtered by, as it stands.
    struct Found
    {
        QString key;
        bool hidden = false;
        bool compared = false;
    };
    QList<Found> m_found;
    QStringList m_findWords; // as last filtered
    const QString &findKeyOf(int row);
    QTimer m_keyMaker;
    int m_nextKey = 0;
    bool m_rowsKnown = false; // rows added by the list itself are not read back

    bool m_editable;
    bool m_reorderable = false;
    bool m_locked = false;
    bool m_leftPressed = false;
    int m_draggedRow = -1;
    QString m_hovered;
};

} // namespace pelmora::ui
