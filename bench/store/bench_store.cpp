// Start-up and close-down storage work at a large size: five favourites lists
// of 20,000 entries and 20,000 memos, Japanese and ASCII mixed. The plain
// write cases give the floor of a save: the same bytes encoded and written
// without the temporary files, commit record, lock and syncs of a real save;
// the plain read the floor of a load. The bookmark cases read and merge a
// browser's HTML export of 5,000 entries, and write five lists of 5,000 as one.

#include "store/bookmarkfile.h"
#include "store/favourites.h"
#include "store/linelist.h"
#include "store/memos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace pelmora::store;

namespace {

// Google Benchmark cases that time saving, loading, encoding and decoding of list files, and
// importing and exporting HTML bookmarks. The list cases share one data set, built on the first
// call of data() in a temporary folder. Its lineLists() gives the same content as plain lines per
// path, so the plain cases write and read the very files that the real save and load use. Cases
// that read first write the files themselves, so each can run alone or in another order.
// Throughput in the save, load and plain cases comes from file sizes on disk, taken once the timed
// loop is over. The bookmark cases make their own input and leave the shared set alone.
constexpr int entriesPerList = 20000;
constexpr int listCount = 5;

// Odd numbers give the ASCII text, even ones the Japanese text with two more non-ASCII characters:
// text(3, "memo", ...) is "memo 3". The number goes in by a second arg() call, so the text passed
// must not itself hold a marker such as %1.
QString text(int i, const char *ascii, const char16_t *japanese)
{
    return i % 2 ? QString("%1 %2").arg(QLatin1String(ascii)).arg(i)
                 : QString("%1 %2 ～①").arg(QString::fromUtf16(japanese)).arg(i);
}

struct Data
{
    // Removes the folder and all files in it when destroyed, so it has to live as long as the
    // paths below are used.
    QTemporaryDir dir;
    QList<FavouriteFiles> files;
    // Runs parallel to files: lists[i] is saved to files[i], so both must be appended in the same
    // order.
    QList<QList<Favourite>> lists;
    QString memoPath;
    QStringList memos;

    Data()
    {
        for (int list = 0; list < listCount; ++list) {
            const QString folder = dir.filePath(QString("okiniiri%1").arg(list + 1));
            QDir().mkpath(folder);
            const QDir d(folder);
            files.append(
                {d.filePath("okini0.txt"), d.filePath("okini1.txt"), d.filePath("okini2.txt")});
            QList<Favourite> entries;
            for (int i = 0; i < entriesPerList; ++i) {
                // Every seventh entry from 0 on is unchecked (0, 7, 14, ...), so that the flag
                // file holds both values.
                entries.append({text(i, "Example Domain page", u"日本語のページ題名"),
                                QString("https://example.com/list%1/page?id=%2").arg(list).arg(i),
                                i % 7 != 0});
            }
            lists.append(entries);
        }
        memoPath = dir.filePath("oboegaki.txt");
        for (int i = 0; i < entriesPerList; ++i)
            memos.append(text(i, "memo text to search for", u"覚え書きの検索語"));
    }

    // The sixteen files with the lines each holds.
    QList<QPair<QString, QStringList>> lineLists() const
    {
        // Three files for each list, then the memos: 5 * 3 + 1 = 16. Line i of a list's flag,
        // title and URL files belongs to the same entry i.
        QList<QPair<QString, QStringList>> out;
        for (int list = 0; list < listCount; ++list) {
            QStringList flags, titles, urls;
            for (const Favourite &e : lists[list]) {
                flags.append(e.checked ? "1" : "0");
                titles.append(e.title);
                urls.append(e.url);
            }
            out.append({files[list].flagPath, flags});
            out.append({files[list].titlePath, titles});
            out.append({files[list].urlPath, urls});
        }
        out.append({memoPath, memos});
        return out;
    }

    void saveAll() const
    {
        for (int list = 0; list < listCount; ++list)
            saveFavourites(files[list], lists[list]);
        saveMemos(memoPath, memos);
    }
};

// Built on the first call and kept to the end of the process; it is const, so no case can change
// the input of another.
const Data &data()
{
    static const Data instance;
    return instance;
}

// Asks the disk, not the encoder, and a file that does not exist counts as 0. Call it only after
// the files have been written.
qint64 totalBytes()
{
    qint64 total = 0;
    for (const auto &[path, lines] : data().lineLists())
        total += QFileInfo(path).size();
    return total;
}

void saveAll(benchmark::State &state)
{
    for (auto _ : state)
        data().saveAll();
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

void loadAll(benchmark::State &state)
{
    // Puts the files in place outside the timing, whichever cases ran before or were filtered out.
    data().saveAll();
    for (auto _ : state) {
        // Kept to the end, as the program keeps what it loaded (and as the
        // plain read keeps its lines).
        QList<QList<Favourite>> lists;
        for (const FavouriteFiles &files : data().files)
            lists.append(loadFavourites(files));
        QStringList memos = loadMemos(data().memoPath);
        benchmark::DoNotOptimize(lists);
        benchmark::DoNotOptimize(memos);
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

// Lines are gathered before the loop, so an iteration times encoding, opening, writing and
// closing. On a failed open the case is marked as failed and left at once, without a throughput
// figure.
void plainWrite(benchmark::State &state, bool sync)
{
    const auto lists = data().lineLists();
    for (auto _ : state) {
        for (const auto &[path, lines] : lists) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                state.SkipWithError("cannot write");
                return;
            }
            file.write(encodeLineList(lines));
            // Hands Qt's own buffer to the system. It has to come before fsync, which covers only
            // what the system has already received.
            file.flush();
#ifdef Q_OS_UNIX
            if (sync)
                ::fsync(file.handle());
#else
            // Without fsync the two plain write cases do the same work here.
            Q_UNUSED(sync);
#endif
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

// BENCHMARK takes a function of the state alone, so this and the next case each fix the sync
// argument.
void plainWriteOnly(benchmark::State &state)
{
    plainWrite(state, false);
}

void plainWriteSynced(benchmark::State &state)
{
    plainWrite(state, true);
}

// The floor of a load: the same files read whole and decoded, without the
// folder lock, the settling of an earlier save or the building of entries.
void plainRead(benchmark::State &state)
{
    data().saveAll();
    // Only the paths are kept, so that building the lines is not timed.
    QStringList paths;
    for (const auto &[path, lines] : data().lineLists())
        paths.append(path);
    for (auto _ : state) {
        // Kept to the end, as a load keeps what it read.
        QList<QStringList> read;
        for (const QString &path : paths) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("cannot read");
                return;
            }
            read.append(decodeLineList(file.readAll()));
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

void encodeOnly(benchmark::State &state)
{
    const auto lists = data().lineLists();
    // Summed over all iterations, so it goes to SetBytesProcessed as it is, not multiplied by the
    // iteration count.
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const auto &[path, lines] : lists)
            bytes += encodeLineList(lines).size();
    }
    state.SetBytesProcessed(bytes);
}

void decodeOnly(benchmark::State &state)
{
    // Encoded in memory beforehand: the loop touches no file and times decoding alone.
    QList<QByteArray> encoded;
    for (const auto &[path, lines] : data().lineLists())
        encoded.append(encodeLineList(lines));
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QByteArray &b : encoded) {
            benchmark::DoNotOptimize(decodeLineList(b));
            bytes += b.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

// ---- HTML bookmarks file -------------------------------------------------------------------

constexpr int bookmarkEntries = 5000;

// A browser's export: ten folders of five subfolders of 100 entries, with
// icons, dates and escapes, Japanese and ASCII titles mixed.
QByteArray bookmarkExport()
{
    QString out =
        QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                       "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n");
    // Runs on across all folders, from 0 to 4999, so that each address in the export is different.
    int n = 0;
    for (int folder = 0; folder < 10; ++folder) {
        out += QStringLiteral("    <DT><H3 ADD_DATE=\"1700000000\">フォルダ %1</H3>\n    <DL><p>\n")
                   .arg(folder);
        for (int sub = 0; sub < 5; ++sub) {
            out += QStringLiteral("        <DT><H3>サブ &amp; %1</H3>\n        <DL><p>\n").arg(sub);
            // 50 is 10 folders times 5 subfolders, giving 100 entries in each. bookmarkEntries
            // must stay a multiple of 50, or the export holds fewer entries than the cases count.
            for (int i = 0; i < bookmarkEntries / 50; ++i, ++n) {
                // For n = 1234 the id is 1234, the date 1700000234 and the title Japanese, as n is
                // even. The ampersand is written escaped, so a reader has to undo that to get the
                // real address.
                out +=
                    QStringLiteral("            <DT><A HREF=\"https://example.com/list?id=%1&amp;"
                                   "lang=ja\" ADD_DATE=\"1700000%2\" ICON=\"data:image/png;"
                                   "base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQ\">%3</A>\n")
                        .arg(n)
                        .arg(n % 1000)
                        .arg(text(n, "Example &lt;Domain&gt; page", u"日本語のページ題名"));
            }
            out += QStringLiteral("        </DL><p>\n");
        }
        out += QStringLiteral("    </DL><p>\n");
    }
    out += QStringLiteral("</DL><p>\n");
    return out.toUtf8();
}

// Reads the file and merges it into a list of 1,000 entries, 500 of them in the file.
void importBookmarks(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bookmarks.html");
    const QByteArray bytes = bookmarkExport();
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing writes out what is still buffered, so the reader, which opens the file by its path,
    // finds all of it.
    file.close();
    QList<Favourite> rows;
    // Ids go up in tens from 0 to 9990. Those of i = 0 to 499 (0 to 4990) are in the export, the
    // other 500 are beyond its last id, 4999. The titles match none in the export, so a match can
    // come only from the address.
    for (int i = 0; i < 1000; ++i)
        rows.append({QString("Have %1").arg(i),
                     QString("https://example.com/list?id=%1&lang=ja").arg(i * 10), true});
    // The other lists stay empty, so only these 1,000 rows can match an entry of the file.
    std::array<QList<Favourite>, pelmora::store::FavouriteListCount> lists;
    lists[0] = rows;
    qsizetype added = 0;
    for (auto _ : state) {
        BookmarkImport plan = planBookmarkImport(lists, 0, readBookmarkFile(path));
        added = plan.added[0].size();
        benchmark::DoNotOptimize(plan);
    }
    // 5000 - 500 = 4500 entries must be new. Another count means that the merge did other work
    // than intended, and the case is reported as failed. Changing the ids or the export's
    // addresses changes this number.
    if (added != bookmarkEntries - 500)
        state.SkipWithError("unexpected merge");
    state.SetItemsProcessed(state.iterations() * bookmarkEntries);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Parses from memory; the import case adds reading the file and the merge to this.
void parseBookmarksOnly(benchmark::State &state)
{
    const QByteArray bytes = bookmarkExport();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseBookmarks(bytes));
    state.SetItemsProcessed(state.iterations() * bookmarkEntries);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Titles and addresses hold bare quotes and ampersands, which HTML needs escaped, so that writing
// them includes that work.
QList<QList<Favourite>> bookmarkLists()
{
    QList<QList<Favourite>> lists;
    for (int list = 0; list < listCount; ++list) {
        QList<Favourite> entries;
        for (int i = 0; i < bookmarkEntries; ++i)
            entries.append({text(i, "Example \"Domain\" & page", u"日本語のページ題名"),
                            QString("https://example.com/list%1/page?id=%2&x=1").arg(list).arg(i),
                            true});
        lists.append(entries);
    }
    return lists;
}

// Five lists of 5,000 written as one file, atomically (synced) as every save.
void exportBookmarks(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bookmarks.html");
    const QList<QList<Favourite>> lists = bookmarkLists();
    for (auto _ : state)
        writeBookmarkFile(path, lists);
    state.SetItemsProcessed(state.iterations() * listCount * bookmarkEntries);
    // The size is read after the loop, as the file does not exist before the first write.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// The export's encoding without the file; it reports entries per second only.
void encodeBookmarksOnly(benchmark::State &state)
{
    const QList<QList<Favourite>> lists = bookmarkLists();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeBookmarks(lists));
    state.SetItemsProcessed(state.iterations() * listCount * bookmarkEntries);
}

} // namespace

// The cases run in the order registered here, with times shown in milliseconds.
BENCHMARK(importBookmarks)->Unit(benchmark::kMillisecond);
BENCHMARK(parseBookmarksOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(exportBookmarks)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeBookmarksOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(saveAll)->Unit(benchmark::kMillisecond);
BENCHMARK(loadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(plainWriteOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(plainWriteSynced)->Unit(benchmark::kMillisecond);
BENCHMARK(plainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeOnly)->Unit(benchmark::kMillisecond);
// Supplies main(), which creates no Qt application object, so a case here can't rely on one or on
// its event loop.
BENCHMARK_MAIN();
