#include "savedrows.h"

#include <QHash>
#include <QMutexLocker>
#include <algorithm>

namespace pelmora::store {

// An entry as a key of the counts below (found by argument-dependent lookup).
static size_t qHash(const Favourite &entry, size_t seed = 0)
{
    return qHashMulti(seed, entry.title, entry.url, entry.checked);
}

namespace {

using Counts = QHash<Favourite, int>;

Counts countsOf(const QList<Favourite> &rows)
{
    Counts counts;
    counts.reserve(rows.size());
    for (const Favourite &row : rows)
        ++counts[row];
    return counts;
}

// How often each entry of wanted appears in rows.
void countInto(Counts &wanted, const QList<Favourite> &rows)
{
    for (const Favourite &row : rows)
        if (const auto it = wanted.find(row); it != wanted.end())
            ++it.value();
}

} // namespace

void SavedRows::setRead(ListId list, const QList<Favourite> &rows)
{
    const QMutexLocker locker(&m_mutex);
    m_onDisk[indexOf(list)] = rows;
}

QList<Favourite> SavedRows::rowsToWrite(ListId list, const FavouriteRows &memory) const
{
    const QMutexLocker locker(&m_mutex);
    const int self = indexOf(list);
    const QList<Favourite> &rows = memory[self];
    // What the write takes from this list's files: usually nothing, or the
    // entry just deleted or moved away.
    Counts leaving = countsOf(m_onDisk[self]);
    for (const Favourite &row : rows)
        if (const auto it = leaving.find(row); it != leaving.end() && --it.value() == 0)
            leaving.erase(it);
    if (leaving.isEmpty())
        return rows;

    Counts elsewhere; // in other lists' files
    Counts inMemory;  // in the lists as they stand
    Counts staying;   // in this list's rows to write
    for (auto it = leaving.cbegin(); it != leaving.cend(); ++it)
        elsewhere[it.key()] = inMemory[it.key()] = staying[it.key()] = 0;
    for (int i = 0; i < FavouriteListCount; ++i) {
        if (i != self)
            countInto(elsewhere, m_onDisk[i]);
        countInto(inMemory, memory[i]);
    }
    countInto(staying, rows);

    QList<Favourite> toWrite = rows;
    for (auto it = leaving.cbegin(); it != leaving.cend(); ++it) {
        const Favourite &entry = it.key();
        const int onDiskNow = elsewhere[entry] + staying[entry] + it.value();
        const int needed = std::min(onDiskNow, inMemory[entry]);
        const int afterWrite = elsewhere[entry] + staying[entry];
        for (int n = afterWrite; n < needed; ++n)
            toWrite.append(entry);
    }
    return toWrite;
}

void SavedRows::written(ListId list, const QList<Favourite> &rows)
{
    const QMutexLocker locker(&m_mutex);
    m_onDisk[indexOf(list)] = rows;
}

void SavedRows::failed(ListId list, const QList<Favourite> &rows)
{
    // Only what both hold is surely on disk.
    const QMutexLocker locker(&m_mutex);
    QList<Favourite> &onDisk = m_onDisk[indexOf(list)];
    Counts written = countsOf(rows);
    QList<Favourite> both;
    for (const Favourite &row : std::as_const(onDisk))
        if (const auto it = written.find(row); it != written.end() && it.value() > 0) {
            --it.value();
            both.append(row);
        }
    onDisk = both;
}

} // namespace pelmora::store
