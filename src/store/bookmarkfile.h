#pragma once

#include "favourites.h"
#include "filekind.h"
#include "listid.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

template <typename T> class QFuture;

namespace pelmora::store {

// The HTML bookmarks file that browsers import and export
// (<!DOCTYPE NETSCAPE-Bookmark-file-1>): folders of <DL> lists holding
// <DT><H3>folder</H3> and <DT><A HREF="...">title</A> entries. The program's
// own export marks each list's folder (PELMORA_LIST="A" .. "E") and each
// cleared check flag (PELMORA_CHECK="0"), so that reading it back puts every
// entry where it was.

// Why a file was not taken; nothing of it is used then.
enum class BookmarkProblem {
    None,
    Unreadable,     // the file could not be opened or read (detail: the system's text)
    NotRegular,     // a FIFO, a device, a folder ... (kind): never opened
    TooLarge,       // longer than BookmarkFileLimit: not read
    NotBookmarks,   // no bookmarks declaration at its start
    NoBookmarkList, // declared, but holds no <DL> list
    UnknownCharset, // declares a character set not read here (detail: its name)
    Undecodable,    // bytes that its character set has no character for (line)
    // Declares no character set, and is neither UTF-8 nor CP932 (line).
    UndecodableUndeclared,
};

// No bookmarks file comes near this; a larger file is refused unread.
constexpr qint64 BookmarkFileLimit = 64 * 1024 * 1024;

// A title names at most this many folders, the outermost, each cut to this
// length: a file's titles don't grow with its nesting.
constexpr int BookmarkTitleFolders = 16;
constexpr int BookmarkFolderNameLength = 256;

// Why an entry of a file is left out.
enum class BookmarkSkip {
    Known,       // its address is in the list already (or earlier in the file)
    Bookmarklet, // javascript:
    Ftp,         // ftp:, which the program does not open
    PlaceQuery,  // place: (a browser's saved search of its own bookmarks)
    BrowserPage, // a browser's own page: about:, chrome:, moz-extension: ...
    Mail,        // mailto:
    Inline,      // data:, blob:
    Other,       // no address, a relative one, or another scheme
};
constexpr int BookmarkSkipKinds = int(BookmarkSkip::Other) + 1;

struct BookmarkSkips
{
    std::array<int, BookmarkSkipKinds> counts{};

    int &operator[](BookmarkSkip kind) { return counts[size_t(kind)]; }
    int operator[](BookmarkSkip kind) const { return counts[size_t(kind)]; }
    int total() const;
};

// The list an entry goes to when the file does not say: the one the user
// imports into.
constexpr int ShownList = -1;

struct BookmarkEntry
{
    Favourite favourite;
    // The list (0..4 for A..E) whose folder the program's own export marked,
    // or ShownList.
    int list = ShownList;

    bool operator==(const BookmarkEntry &) const = default;
};

struct BookmarkRead
{
    BookmarkProblem problem = BookmarkProblem::None;
    QString detail;
    FileKind kind = FileKind::Regular; // what stands at the path (NotRegular)
    qsizetype line = 0; // where decoding stopped (Undecodable...), from 1; 0 when not known
    // In file order. A title of another browser's file is followed by the
    // folders it is in ("Title ‹Folder/Sub›"), leaving out the browsers' own
    // root folders (bookmarks bar, menu, other bookmarks ...); every text is
    // on one line. Empty on a problem.
    QList<BookmarkEntry> entries;
    // Entries left out because their address could run script, is no web or
    // file address, or is an ftp one.
    BookmarkSkips skipped;
};

// The whole file is parsed before anything is returned, so a file is taken
// whole or not at all.
BookmarkRead parseBookmarks(const QByteArray &bytes);
// Reads only a regular file of at most BookmarkFileLimit bytes.
BookmarkRead readBookmarkFile(const QString &path);
// As readBookmarkFile, on a thread of its own: the caller goes on meanwhile
// (include <QFuture> to take the result).
QFuture<BookmarkRead> readBookmarkFileLater(const QString &path);

// What a read file adds to the five lists, which hold lists now, while the
// user has list shown on screen.
struct BookmarkImport
{
    std::array<QList<Favourite>, FavouriteListCount> added; // in file order
    BookmarkSkips skipped; // as the read's, and the addresses known already
};
// An entry whose address stands in the list it goes to is not added. An
// entry of another browser's file is not added twice either; the program's
// own export brings back each list as it was, repeats and all.
BookmarkImport planBookmarkImport(const std::array<QList<Favourite>, FavouriteListCount> &lists,
                                  int shown, const BookmarkRead &read);

// The favourites lists A, B, ... as one file, UTF-8, a folder each (also an
// empty list), marked as the lists they are, with the check flags.
QByteArray encodeBookmarks(const QList<QList<Favourite>> &lists);
// Written atomically. Throws pelmora::Failure naming the file.
void writeBookmarkFile(const QString &path, const QList<QList<Favourite>> &lists);

} // namespace pelmora::store
