// The bookmarks file reader under arbitrary bytes: it never crashes; what it
// returns can go into the list files as it is (no line breaks or control
// characters, only web and file addresses, none empty); and what it returns,
// written as a list and read again, comes back unchanged.

#include "store/bookmarkfile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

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
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() == 0x85 ||
            c.unicode() == 0x2028 || c.unicode() == 0x2029)
            return true;
    return false;
}

bool hasTakenScheme(const QString &url)
{
    for (const char *scheme : {"http:", "https:", "ftp:", "file:"})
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
        if (!read.entries.isEmpty() || read.skipped != 0)
            std::abort();
        return 0;
    }
    bool writable = true;
    for (const Favourite &entry : read.entries) {
        if (holdsControl(entry.title) || holdsControl(entry.url))
            fail("an entry holds a break or a control character", entry);
        if (entry.url.isEmpty() || !hasTakenScheme(entry.url))
            fail("an address that is not taken", entry);
        if (entry.title != entry.title.trimmed() || entry.url != entry.url.trimmed())
            fail("untrimmed", entry);
        writable &= entry.title.isValidUtf16() && entry.url.isValidUtf16();
    }
    if (!writable) // a lone surrogate has no form in UTF-8
        return 0;
    const pelmora::store::BookmarkRead again =
        pelmora::store::parseBookmarks(pelmora::store::encodeBookmarks({read.entries}));
    if (again.problem != pelmora::store::BookmarkProblem::None || again.skipped != 0 ||
        again.entries.size() != read.entries.size())
        std::abort();
    for (qsizetype i = 0; i < read.entries.size(); ++i)
        if (again.entries[i] != read.entries[i])
            fail("written and read again, the entry differs", read.entries[i]);
    return 0;
}
