#pragma once

#include <QIcon>
#include <QObject>
#include <array>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace pelmora::store {
class EntryFilter;
class EntryList;
} // namespace pelmora::store

namespace pelmora::ui {

// The list that drops down from the address box while the user types in it:
// first the typed text itself, as the address or the search it opens, then
// the favourites of the five lists whose title or address holds every word
// typed, found as the lists' own find finds them (store::EntryFilter), in
// the lists' order. It never takes the focus: the keys stay in the box,
// which hands it Up, Down, Page Up, Page Down, Enter and Escape while it is
// open.
class AddressSuggestions : public QObject
{
    Q_OBJECT

public:
    // At most this many favourites are offered.
    static constexpr int MaxFavourites = 8;

    // What the typed text opens: its caption and picture in the first row.
    struct Typed
    {
        QString caption;
        QIcon icon;
    };
    using TypedOffer = std::function<Typed(const QString &text)>;

    AddressSuggestions(QLineEdit *box, const std::array<store::EntryList *, 5> &lists,
                       TypedOffer typedOffer, QObject *parent = nullptr);

    // The drop-down window, owned by the box's window; hidden while closed.
    QWidget *popup() const { return m_popup; }
    bool isOpen() const;
    void close();
    // Finds and offers what matches text now, as a keystroke would.
    void offer(const QString &text);
    // The addresses of the favourites offered, in their order.
    QStringList offeredAddresses() const;
    // The row chosen with Up and Down: 0 is the typed text.
    int currentRow() const;

signals:
    // A favourite was chosen (Enter, a click); elsewhere with Shift+Enter.
    void favouriteChosen(const QString &url, bool elsewhere);
    // The typed text was chosen by a click.
    void typedChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool boxKey(const QKeyEvent *key);
    void place();
    void choose(int row, bool elsewhere);
    // The comparison keys are made while the program is idle.
    void prepare();

    QLineEdit *m_box;
    std::array<store::EntryList *, 5> m_lists;
    std::array<store::EntryFilter *, 5> m_filters{};
    TypedOffer m_typedOffer;
    QWidget *m_popup;
    QTreeWidget *m_rows;
    // The address of each favourite row, in the rows' order after the first.
    QStringList m_offered;
};

} // namespace pelmora::ui
