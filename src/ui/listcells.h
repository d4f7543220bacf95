#pragma once

#include <QStyledItemDelegate>

namespace pelmora::ui {

class ListView;

// How a list's cells show their text: each cut to what a screen can show
// and isolated, so that a title of megabytes is drawn as fast as any other
// and a direction control in it reorders nothing beyond its own cell. The
// rows keep their texts whole; an edit in place that changed nothing leaves
// a title whole too, also one longer than the editor holds.
class ListCells : public QStyledItemDelegate
{
public:
    explicit ListCells(ListView *view);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    ListView *m_view;
};

} // namespace pelmora::ui
