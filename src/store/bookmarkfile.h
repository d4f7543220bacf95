#pragma once

#include "favourites.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pelmora::store {

// The HTML bookmarks file that browsers import and export
// (<!DOCTYPE NETSCAPE-Bookmark-file-1>): folders of <DL> lists holding
// <DT><H3>folder</H3> and <DT><A HREF="...">title</A> entries.

// Why a file was not taken; nothing of it is used then.
enum class BookmarkProblem {
    None,
    Unreadable,     // the file could not be opened or read (detail: the system's text)
    NotBookmarks,   // no bookmarks declaration at its start
    NoBookmarkList, // declared, but holds no <DL> list
    UnknownCharset, // declares a character set not read here (detail: its name)
    Undecodable,    // bytes that its character set has no character for
};

// A title's prefix names at most this many folders, the outermost, each cut
// to this length: a file's titles don't grow with its nesting.
constexpr int BookmarkPrefixFolders = 16;
constexpr int BookmarkFolderNameLength = 256;

struct BookmarkRead
{
    BookmarkProblem problem = BookmarkProblem::None;
    QString detail;
    // In file order, each title after the path of the folders it is in
    // ("Folder / Sub / Title"), every text on one line. Empty on a problem.
    QList<Favourite> entries;
    // Entries left out because their address could run script or is no web
    // or file address (javascript:, data:, place: ...).
    int skipped = 0;
};

// The whole file is parsed before anything is returned, so a file is taken
// whole or not at all.
BookmarkRead parseBookmarks(const QByteArray &bytes);
BookmarkRead readBookmarkFile(const QString &path);

struct BookmarkMerge
{
    QList<Favourite> added; // in file order
    int skipped = 0;        // as read.skipped, and the addresses seen before
};

// What of read goes into a list holding rows: an address already in the
// list, or earlier in the file, is not added twice.
BookmarkMerge mergeBookmarks(const QList<Favourite> &rows, const BookmarkRead &read);

// The favourites lists A, B, ... as one file, UTF-8, a folder each (also an
// empty list). The folders are marked as the lists they are, so that reading
// the file back gives the titles without the folder's name before them.
QByteArray encodeBookmarks(const QList<QList<Favourite>> &lists);
// Written atomically. Throws pelmora::Failure naming the file.
void writeBookmarkFile(const QString &path, const QList<QList<Favourite>> &lists);

} // namespace pelmora::store
