#pragma once

#include "store/listid.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace pelmora::ui {

class ListView;

// The find field at the foot of the favourites column. Hidden until used, so
// that the column looks as ever without it: Ctrl+F in the column opens it, and
// so does typing on a list, the typed text or the input method's composition
// going into it. While it is open, the list on view shows only the entries
// whose title or address holds what the field holds; the stored lists are
// never touched.
class FindFavourites : public QWidget
{
    Q_OBJECT

public:
    FindFavourites(QTabWidget *tabs, const std::array<ListView *, store::FavouriteListCount> &lists,
                   QWidget *column);

    QLineEdit *field() const { return m_field; }
    bool isOpen() const { return !isHidden(); }

    // Shows the field with the focus, its text selected.
    void open();
    // Hides the field and shows each list whole, its selection in view.
    void close();

signals:
    // Enter in the field: the list's first match is now its selection, to be
    // opened as a click on it would.
    void activated(ListView *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void showField();
    bool listEvent(ListView *list, QEvent *event);
    bool fieldKey(int key);
    ListView *shownList() const;

    QTabWidget *m_tabs;
    std::array<ListView *, store::FavouriteListCount> m_lists;
    QLineEdit *m_field;
    QLabel *m_count;
    // The list whose rows the field hides, while it is open.
    ListView *m_filtered = nullptr;
    // An input method composes on a list: its events go on to the field
    // until the composition ends.
    ListView *m_composingOn = nullptr;
};

} // namespace pelmora::ui
