#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace pelmora::store {

class EntryList;

// Find over one list: which entries hold every word of a query in their title
// or address, compared as key() (width and case do not count: ＡＢＣ, abc;
// ｶﾞ, ガ). It follows the list's changes; the list itself is never touched.
class EntryFilter : public QObject
{
    Q_OBJECT

public:
    explicit EntryFilter(EntryList *list, QObject *parent = nullptr);

    // The form in which texts are compared.
    static QString key(const QString &text);

    // Filters by query (empty: every entry is shown) and returns the number
    // shown. changed is called for each row whose shown state changes.
    using RowChanged = std::function<void(int row, bool hidden)>;
    int setQuery(const QString &query, const RowChanged &changed);
    bool isHidden(int row) const { return m_found.at(row).hidden; }
    // The first row shown, or -1.
    int firstShown() const { return nextShown(-1); }
    // The first row shown below row (-1: from the top), or -1.
    int nextShown(int row) const;
    // Makes the comparison keys a slice at a time while the program is idle,
    // so that the first keystroke need not.
    void prepare();

private:
    const QString &keyOf(int row);
    void follow();

    // Beside each row: its key, made when first needed (null until then, and
    // again once the row changes); whether it is hidden; and whether it was
    // compared with the words last filtered by, as it stands.
    struct Found
    {
        QString key;
        bool hidden = false;
        bool compared = false;
    };
    EntryList *m_list;
    QList<Found> m_found;
    QStringList m_words; // as last filtered
    QTimer m_keyMaker;
    int m_nextKey = 0;
};

} // namespace pelmora::store
