#pragma once

#include <QColor>
#include <QIcon>
#include <QTreeView>

namespace pelmora::store {
class EntryFilter;
class EntryList;
} // namespace pelmora::store

namespace pelmora::ui {

// A report-style view of one stored list: column headers, single selection,
// no sorting, and in-place editing of the first column where allowed. It
// shows the list's rows (store::EntryList) and changes none: what the user
// does comes out as signals, and the window turns them into the store's
// commands (store::ListEditor).
class ListView : public QTreeView
{
    Q_OBJECT

public:
    struct Column
    {
        QString caption;
        int width;
    };
    // Whether the user may edit a title (a memo's text) in place.
    enum class Renaming { Off, InPlace };

    ListView(const QString &name, store::EntryList *entries, const QList<Column> &columns,
             QColor background, Renaming renaming, QWidget *parent = nullptr);
    ~ListView() override;

    using QTreeView::edit; // as a user starts it; the override decides

    store::EntryList *entries() const { return m_entries; }
    Renaming renaming() const { return m_renaming; }
    // A locked list takes no edit in place; an attempt says so through editRefused.
    bool isLocked() const;
    // A mark beside the first column's caption (a padlock), or none.
    void setCaptionIcon(const QIcon &icon);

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
    // The user confirmed a title edited in place (an empty one included).
    void titleEdited(int row, const QString &title);
    // Delete, or the copy key, on the list while it isn't editing.
    void deletePressed();
    void copyPressed();
    // The pointer is over a favourite (its address), or has left them (empty).
    void hovered(const QString &url);
    // Alt+Up (-1) or Alt+Down (+1) on the list while it isn't editing.
    void moveKeyPressed(int step);
    // The undo key, or a redo key (Ctrl+Y, Ctrl+Shift+Z), on the list while
    // it isn't editing.
    void undoPressed();
    void redoPressed();
    // A row dragged within the list was dropped: it is to end up at row to.
    void reorderDropped(int from, int to);

protected:
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    store::EntryFilter *finder();
    int rowAt(const QPoint &pos) const;
    // With more than one column, the first fills what the others leave of
    // the list's width, and is never narrower than it was made.
    void fitFirstColumn();

    store::EntryList *m_entries;
    // Made when find is first used: most lists are never searched.
    store::EntryFilter *m_finder = nullptr;
    Renaming m_renaming;
    int m_firstColumnWidth = 0; // 0: the first column keeps its width
    bool m_leftPressed = false;
    int m_draggedRow = -1;
    QString m_hovered;
};

} // namespace pelmora::ui
