// The bookmarks file reader under arbitrary bytes: it never crashes; what it
// returns can go into the list files as it is (no line breaks or control
// characters, no controls that reorder a title, only web and file addresses,
// an empty one only in the program's own lists); and what it returns,
// written as a list and read again, comes back unchanged.

#include "store/bookmarkfile.h"
#include "store/entrytext.h"
#include "text/bidicontrols.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using pelmora::store::BookmarkEntry;
using pelmora::store::Favourite;

[[noreturn]] void fail(const char *what, const Favourite &entry)
{
    std::fprintf(stderr, "%s\n  title: %s\n  url: %s\n", what,
                 entry.title.toUtf8().toHex(' ').constData(),
                 entry.url.toUtf8().toHex(' ').constData());
    std::abort();
}

bool holdsControl(const QString &text)
{
    for (QChar c : text)
        if (pelmora::store::isEntryControl(c.unicode()))
            return true;
    return false;
}

bool holdsBidiControl(const QString &text)
{
    for (QChar c : text)
        if (pelmora::text::isBidiControl(c.unicode()))
            return true;
    return false;
}

bool hasTakenScheme(const QString &url)
{
    for (const char *scheme : {"http:", "https:", "file:"})
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const pelmora::store::BookmarkRead read = pelmora::store::parseBookmarks(bytes);
    if (read.problem != pelmora::store::BookmarkProblem::None) {
        if (!read.entries.isEmpty() || read.skipped.total() != 0)
            std::abort();
        return 0;
    }
    bool writable = true;
    QList<Favourite> entries;
    for (const BookmarkEntry &item : read.entries) {
        const Favourite &entry = item.favourite;
        const bool own = item.list != pelmora::store::ShownList;
        if (item.list < pelmora::store::ShownList ||
            item.list >= pelmora::store::FavouriteListCount)
            fail("an entry for no list", entry);
        if (holdsControl(entry.title) || holdsControl(entry.url))
            fail("an entry holds a break or a control character", entry);
        if (holdsBidiControl(entry.title))
            fail("a title holds a control that reorders it", entry);
        if (!(own && entry.url.isEmpty()) && !hasTakenScheme(entry.url))
            fail("an address that is not taken", entry);
        if (!own && (entry.title != entry.title.trimmed() || entry.url != entry.url.trimmed()))
            fail("untrimmed", entry);
        if (!own && !entry.checked)
            fail("another browser's entry with its check flag cleared", entry);
        writable &= entry.title.isValidUtf16() && entry.url.isValidUtf16();
        entries.append(entry);
    }
    if (!writable) // a lone surrogate has no form in UTF-8
        return 0;
    const pelmora::store::BookmarkRead again =
        pelmora::store::parseBookmarks(pelmora::store::encodeBookmarks({entries}));
    if (again.problem != pelmora::store::BookmarkProblem::None || again.skipped.total() != 0 ||
        again.entries.size() != entries.size())
        std::abort();
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (again.entries[i].favourite != entries[i] || again.entries[i].list != 0)
            fail("written and read again, the entry differs", entries[i]);
    return 0;
}
