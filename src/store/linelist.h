#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace pelmora::store {

// The lines of a file as read, and the first of them (from 0) that holds
// bytes the file's encoding has no character for; -1 when every byte decoded.
struct LineListText
{
    QStringList lines;
    qsizetype firstUndecodedLine = -1;
};

// Bytes of a line-list file <-> its lines. Every line is followed by CR LF.
// Without a byte-order mark a file is UTF-8 when all of it is valid UTF-8
// and it holds more than ASCII (what today's editors write), else the narrow
// code page, where bytes that do not decode become U+FFFD.
// Both decoders throw pelmora::Failure for invalid UTF-8 after the mark and
// for a UTF-16 file with exactly one byte after its mark.
LineListText decodeLineListText(const QByteArray &bytes);

// Text without a byte-order mark, read as a list file is (see above), and
// the place (from 0) in text of the first character that stands for bytes
// that did not decode; -1 when every byte decoded.
struct UnmarkedText
{
    QString text;
    qsizetype firstUndecoded = -1;
};
UnmarkedText decodeUnmarked(QByteArrayView bytes);
// Where the first sequence starts that is not valid UTF-8 (strict, as
// above), in bytes from 0; -1 when all of them are.
qsizetype invalidUtf8At(QByteArrayView bytes);
QStringList decodeLineList(const QByteArray &bytes);
QByteArray encodeLineList(const QStringList &lines);

// Whole-file load and atomic save. They throw pelmora::Failure with the
// user-facing message.
LineListText readLineList(const QString &path);
QStringList loadLineList(const QString &path);
void saveLineList(const QString &path, const QStringList &lines);

// A text as one line of a file: CR LF, CR and LF each become a space. A break
// inside an entry would otherwise come back as two entries, and shift every
// later entry of a favourites list against its other two files.
QString asOneLine(const QString &text);

// A file that was read whole although some of its bytes did not decode: its
// list shows what was read, and must never be written back over it.
struct UndecodedFile
{
    QString path;
    qsizetype line = 0; // the first line (from 0) that did not decode
};

// The lines of the file, none when there is no file; a file with bytes that
// did not decode is added to undecoded, where given. Throws as readLineList.
QStringList readLinesIfFile(const QString &path, QList<UndecodedFile> *undecoded);

// One file of a set saved together, and the lines it is to hold.
struct LineListFile
{
    QString path;
    QStringList lines;
};
// Saves the files together (atomically, as saveLineList), unless every one
// of them holds its lines already: as bytes the program would write, or as a
// file in another encoding that decodes cleanly to the same lines. A list
// nobody changed is never rewritten. Returns whether the files were written.
bool saveLineListsIfChanged(const QList<LineListFile> &files);

} // namespace pelmora::store
