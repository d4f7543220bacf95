/*
 * Keeps one Found record beside each row of an EntryList and decides from it which rows a query
 * shows. The list's signals keep m_found in the order and length of the rows, which the other
 * methods rely on when they index it. setQuery compares only rows whose last result cannot be
 * reused, with texts from keyOf; prepare has a timer fill those texts ahead.
 */
#include "entryfilter.h"

#include "entrylist.h"

#include <QRegularExpression>
#include <algorithm>

namespace pelmora::store {

EntryFilter::EntryFilter(EntryList *list, QObject *parent)
    : QObject(parent), m_list(list), m_found(list->count())
{
    follow();
    // A slice of keys a little under a millisecond long.
    m_keyMaker.setInterval(0);
    connect(&m_keyMaker, &QTimer::timeout, this, [this] {
        // The size is read again for each slice, as rows may come and go in between. A row that
        // lands before m_nextKey is passed over here and gets its key when keyOf is first asked
        // for it.
        const int end = std::min(m_nextKey + 1000, int(m_found.size()));
        for (; m_nextKey < end; ++m_nextKey)
            keyOf(m_nextKey);
        if (m_nextKey >= m_found.size())
            m_keyMaker.stop();
    });
}

void EntryFilter::follow()
{
    connect(m_list, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // New rows start shown and uncompared, and stay shown until the next setQuery.
                m_found.insert(first, last - first + 1, Found());
            });
    connect(m_list, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                m_found.remove(first, last - first + 1);
            });
    connect(m_list, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int first, int, const QModelIndex &, int to) {
                // The signal counts the destination before the row leaves, QList::move after it:
                // row 2 going to 5 arrives as 6 and becomes 5.
                m_found.move(first, to > first ? to - 1 : to);
            });
    connect(m_list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // hidden is kept, so that the next setQuery calls changed only if the new text
                // alters the result.
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    m_found[row] = {QString(), m_found[row].hidden, false};
            });
    // A list read anew is shown whole.
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] {
        m_found = QList<Found>(m_list->count());
        m_words.clear();
    });
}

QString EntryFilter::key(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

int EntryFilter::setQuery(const QString &query, const RowChanged &changed)
{
    // key() comes before the split: it turns the ideographic space U+3000 into a plain one, which
    // then parts words too.
    const QStringList words =
        key(query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Typing on narrows what was found: a row hidden then stays hidden.
    // Erasing widens it: a row shown then stays shown. Either way a row that
    // changed since is compared again.
    const auto holdsAll = [](const QStringList &words, const QStringList &within) {
        return std::all_of(within.cbegin(), within.cend(), [&words](const QString &part) {
            return std::any_of(words.cbegin(), words.cend(),
                               [&part](const QString &word) { return word.contains(part); });
        });
    };
    // From "abc" to "ab c" is wider, since both new words lie within the old one, but not
    // narrower, since "abc" lies in neither.
    const bool narrower = holdsAll(words, m_words);
    const bool wider = holdsAll(m_words, words);
    m_words = words;
    int shown = 0;
    for (int row = 0; row < m_found.size(); ++row) {
        Found &found = m_found[row];
        if (found.compared) {
            if (narrower && found.hidden)
                continue;
            if (wider && !found.hidden) {
                ++shown;
                continue;
            }
        }
        bool match = true;
        if (!words.isEmpty()) {
            const QString &rowKey = keyOf(row);
            match = std::all_of(words.cbegin(), words.cend(),
                                [&rowKey](const QString &word) { return rowKey.contains(word); });
        }
        shown += match;
        found.compared = true;
        // Equal values mean the state must flip. It is stored first, so isHidden already gives the
        // new state inside changed.
        if (found.hidden == match) {
            found.hidden = !match;
            if (changed)
                changed(row, !match);
        }
    }
    return shown;
}

const QString &EntryFilter::keyOf(int row)
{
    QString &rowKey = m_found[row].key;
    // A key once made is never null, as it holds at least the line break. The reference returned
    // lasts only until m_found changes.
    if (rowKey.isNull()) {
        // A separator no word holds: a word never matches across the two.
        const Favourite &entry = m_list->entry(row);
        rowKey = key(entry.title) + QChar(u'\n') + key(entry.url);
    }
    return rowKey;
}

void EntryFilter::prepare()
{
    if (m_keyMaker.isActive())
        return;
    m_nextKey = 0;
    m_keyMaker.start();
}

int EntryFilter::nextShown(int row) const
{
    const auto shown = std::find_if(m_found.cbegin() + (row + 1), m_found.cend(),
                                    [](const Found &f) { return !f.hidden; });
    return shown == m_found.cend() ? -1 : int(shown - m_found.cbegin());
}

} // namespace pelmora::store
