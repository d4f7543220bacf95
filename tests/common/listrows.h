#pragma once

#include "store/entrylist.h"
#include "store/listeditor.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"

#include <QList>
#include <QString>

// What a list view shows, read from its list, and entries put into it as the
// user's commands put them: through the window's list editor, so that each
// is saved soon and can be taken back, as any other change.

inline const QList<pelmora::store::Favourite> &rowsOf(const pelmora::ui::ListView *list)
{
    return list->entries()->rows();
}
inline int countOf(const pelmora::ui::ListView *list)
{
    return list->entries()->count();
}
// A favourite's title, or a memo's text.
inline QString titleAt(const pelmora::ui::ListView *list, int row)
{
    return list->entries()->entry(row).title;
}
inline QString urlAt(const pelmora::ui::ListView *list, int row)
{
    return list->entries()->entry(row).url;
}
inline bool checkedAt(const pelmora::ui::ListView *list, int row)
{
    return list->entries()->entry(row).checked;
}

// The list a view of the main window shows: ListView1..5 or the memo list.
inline pelmora::store::ListId listOf(const pelmora::ui::ListView *list)
{
    const QString name = list->objectName();
    if (name.startsWith(QLatin1String("ListView")) && name.size() == 9)
        return pelmora::store::favouriteList(name.back().digitValue() - 1);
    return pelmora::store::ListId::Memos;
}

inline pelmora::store::ListEditor *editorOf(const pelmora::ui::ListView *list)
{
    const auto *window = qobject_cast<const pelmora::ui::MainWindow *>(list->window());
    if (!window)
        qFatal("%s is not in a main window", qPrintable(list->objectName()));
    return window->editor();
}

// A favourite (or with the title alone, a memo) at the end of the list.
inline void addEntry(pelmora::ui::ListView *list, const QString &title, const QString &url = {},
                     bool checked = true)
{
    if (!editorOf(list)->add(listOf(list), {title, url, checked}).done())
        qWarning("%s refused an entry", qPrintable(list->objectName()));
}
inline void addEntries(pelmora::ui::ListView *list, const QList<pelmora::store::Favourite> &rows)
{
    editorOf(list)->append({{listOf(list), rows}});
}
inline void insertEntry(pelmora::ui::ListView *list, int row,
                        const pelmora::store::Favourite &entry)
{
    editorOf(list)->insert(listOf(list), row, entry);
}
inline void removeEntry(pelmora::ui::ListView *list, int row)
{
    editorOf(list)->remove(listOf(list), row);
}
inline void clearEntries(pelmora::ui::ListView *list)
{
    for (int row = countOf(list) - 1; row >= 0; --row)
        editorOf(list)->remove(listOf(list), row);
}
inline void renameEntry(pelmora::ui::ListView *list, int row, const QString &title)
{
    editorOf(list)->rename(listOf(list), row, title);
}
inline void setEntryChecked(pelmora::ui::ListView *list, int row, bool checked)
{
    editorOf(list)->setChecked(listOf(list), row, checked);
}
