#include "listcells.h"

#include "listview.h"
#include "web/showntext.h"

#include <QLineEdit>
#include <QMetaProperty>

namespace pelmora::ui {

ListCells::ListCells(ListView *view) : QStyledItemDelegate(view), m_view(view) {}

QString ListCells::displayText(const QVariant &value, const QLocale &) const
{
    return web::isolated(value.toString());
}

void ListCells::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A cell drawn shows no more characters than it is pixels wide: a list
    // of long titles is then drawn as fast as one of short ones.
    const qsizetype width = option->rect.width();
    if (width > 0 && option->text.size() > width + 2)
        option->text = web::isolated(index.data(Qt::DisplayRole).toString(), width);
}

// What the editor holds becomes the title through the list editor, as a
// command that can be taken back: the view only reports it.
void ListCells::setModelData(QWidget *editor, QAbstractItemModel *,
                             const QModelIndex &index) const
{
    // The editor takes a text up to its maximum length; a longer title,
    // confirmed untouched, would come back cut.
    if (const auto *line = qobject_cast<const QLineEdit *>(editor)) {
        const QString stored = index.data(Qt::EditRole).toString();
        if (stored.size() > line->maxLength() && line->text() == stored.left(line->maxLength()))
            return;
    }
    const QByteArray property = editor->metaObject()->userProperty().name();
    emit m_view->titleEdited(index.row(), editor->property(property.constData()).toString());
}

} // namespace pelmora::ui
