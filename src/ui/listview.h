#pragma once

#include "store/favourites.h"

#include <QColor>
#include <QIcon>
#include <QTreeView>

namespace pelmora::store {
class EntryFilter;
class EntryList;
} // namespace pelmora::store

namespace pelmora::ui {

// A report-style view of one stored list: column headers, single selection,
// no sorting, and in-place editing of the first column only where allowed.
// The rows are the list's own (store::EntryList); this class shows them and
// turns what the user does into signals for the window to act on.
class ListView : public QTreeView
{
    Q_OBJECT

public:
    struct Column
    {
        QString caption;
        int width;
    };

    ListView(const QString &name, store::EntryList *entries, const QList<Column> &columns,
             QColor background, bool editable, QWidget *parent = nullptr);
    ~ListView() override;

    using QTreeView::edit; // as a user starts it; the override decides

    store::EntryList *entries() const { return m_entries; }
    bool isEditable() const { return m_editable; }
    // A locked list takes no edit in place; an attempt says so through editRefused.
    void setLocked(bool locked);
    bool isLocked() const;
    // A mark beside the first column's caption (a padlock), or none.
    void setCaptionIcon(const QIcon &icon);

    // Favourites rows: title, URL and a check flag that nothing shows.
    void appendFavourite(const QString &title, const QString &url, bool checked = true);
    void appendFavourites(const QList<store::Favourite> &entries);
    QString title(int row) const;
    QString url(int row) const;
    bool checked(int row) const;
    void setChecked(int row, bool checked);
    void setTitle(int row, const QString &title);

    // Memo rows: a single text.
    void appendText(const QString &text);
    void appendTexts(const QStringList &texts);
    QString text(int row) const;

    // Any row as it stands, and a row put in or taken out with its flag.
    store::Favourite entry(int row) const;
    void insertEntry(int row, const store::Favourite &entry);
    store::Favourite takeEntry(int row);
    // Makes a row the current and selected one (the view follows it).
    void setCurrentRow(int row);
    // Selects a row and brings it into view.
    void selectRow(int row);
    // Where a row is drawn, all its columns, in the viewport.
    QRect rowRect(int row) const;

    // Rows may be dragged: within the list to reorder it (reorderDropped),
    // or elsewhere (the main window's tabs, a page) with their address.
    void setReorderable(bool reorderable);
    // The row being dragged, while a drag from this list is under way; -1
    // otherwise: what a drop takes from the list.
    int draggedRow() const { return m_draggedRow; }

    int count() const;
    // Empties the list.
    void clear();
    // Every row as it stands: the list's own, shared however long it is. A
    // memo row's text is its title.
    const QList<store::Favourite> &rows() const;
    // The selected row, or -1.
    int selectedRow() const;
    bool isEditing() const { return state() == EditingState; }

    // Shows only the rows whose title or address holds every word of query
    // (store::EntryFilter); an empty query shows every row. Hides rows only:
    // the list stays as it is. Returns the number shown.
    int filter(const QString &query);
    // The first row not hidden by filter, or -1.
    int firstShownRow() const;
    // Makes the comparison keys filter needs while the program is idle.
    void prepareFind();

signals:
    // A left click in the item area, after the selection has followed it.
    void rowClicked();
    // Enter or Return on the list while it isn't editing.
    void enterPressed();
    // The user tried to edit an entry of a locked list.
    void editRefused();
    // Delete, or the copy key, on the list while it isn't editing.
    void deletePressed();
    void copyPressed();
    // Every row was replaced at once (the list emptied, or read anew).
    void rowsReplaced();
    // The pointer is over a favourite (its address), or has left them (empty).
    void hovered(const QString &url);
    // Alt+Up (-1) or Alt+Down (+1) on the list while it isn't editing.
    void moveKeyPressed(int step);
    // The undo key on the list while it isn't editing.
    void undoPressed();
    // A row dragged within the list was dropped: it is to end up at row to.
    void reorderDropped(int from, int to);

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
    store::EntryFilter *finder();
    int rowAt(const QPoint &pos) const;

    store::EntryList *m_entries;
    // Made when find is first used: most lists are never searched.
    store::EntryFilter *m_finder = nullptr;
    bool m_editable;
    bool m_leftPressed = false;
    int m_draggedRow = -1;
    QString m_hovered;
};

} // namespace pelmora::ui
