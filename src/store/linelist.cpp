#include "linelist.h"

#include "atomicfile.h"
#include "codepage.h"
#include "fileerrors.h"
#include "regularfile.h"
#include "storagetexts.h"
#include "sysfile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <optional>

namespace pelmora::store {
namespace {

constexpr char utf8Mark[] = "\xEF\xBB\xBF";

Failure noMapping()
{
    return Failure(texts::noMapping);
}

// Strict: a stray or missing continuation byte, an overlong form, a surrogate
// or a value past U+10FFFF fails the whole text (empty result); where the
// sequence that failed starts goes to invalidAt, where given.
std::optional<QString> decodeUtf8IfValid(QByteArrayView bytes, qsizetype *invalidAt = nullptr)
{
    QString out(bytes.size(), Qt::Uninitialized);
    auto *dst = reinterpret_cast<char16_t *>(out.data());
    const auto *src = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const auto *end = src + bytes.size();
    const auto invalid = [&] {
        if (invalidAt)
            *invalidAt = src - reinterpret_cast<const std::uint8_t *>(bytes.data());
        return std::nullopt;
    };
    while (src < end) {
        const std::uint8_t lead = *src;
        if (lead < 0x80) {
            *dst++ = lead;
            ++src;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, c = lead & 0x07, least = 0x10000;
        } else {
            return invalid();
        }
        if (end - src <= extra)
            return invalid();
        for (int k = 1; k <= extra; ++k) {
            if ((src[k] & 0xC0) != 0x80)
                return invalid();
            c = c << 6 | (src[k] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return invalid();
        src += extra + 1;
        if (QChar::requiresSurrogates(c)) {
            *dst++ = QChar::highSurrogate(c);
            *dst++ = QChar::lowSurrogate(c);
        } else {
            *dst++ = char16_t(c);
        }
    }
    out.truncate(dst - reinterpret_cast<char16_t *>(out.data()));
    return out;
}

QString decodeStrictUtf8(QByteArrayView bytes)
{
    std::optional<QString> text = decodeUtf8IfValid(bytes);
    if (!text)
        throw noMapping();
    return *std::move(text);
}

QString decodeUtf16(QByteArrayView bytes, bool littleEndian)
{
    if (bytes.size() == 1)
        throw noMapping();
    const qsizetype units = bytes.size() / 2; // an odd last byte is ignored
    QString out(units, Qt::Uninitialized);
    auto *dst = reinterpret_cast<char16_t *>(out.data());
    const auto *src = reinterpret_cast<const std::uint8_t *>(bytes.data());
    for (qsizetype i = 0; i < units; ++i) {
        const std::uint8_t first = src[2 * i];
        const std::uint8_t second = src[2 * i + 1];
        dst[i] = littleEndian ? char16_t(second << 8 | first) : char16_t(first << 8 | second);
    }
    return out;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; });
}

// The code page's decoder gives U+FFFD for every byte sequence it has no
// character for, and no valid sequence of it stands for U+FFFD.
qsizetype firstLineWith(const QStringList &lines, QChar c)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(c))
            return i;
    }
    return -1;
}

// Japanese, Chinese and most other text outside Europe takes three bytes a
// character in UTF-8. Code page text with only two-byte-looking runs (half-width
// katakana such as "ﾃｽﾄｱ" is C3 BD C4 B1) can be valid UTF-8 by chance.
bool hasLongUtf8Sequence(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0xF0) >= 0xE0; });
}

LineListText decodeWithoutMark(QByteArrayView bytes)
{
    UnmarkedText text = decodeUnmarked(bytes);
    LineListText lines{splitLines(text.text), -1};
    if (text.firstUndecoded >= 0)
        lines.firstUndecodedLine = firstLineWith(lines.lines, QChar(QChar::ReplacementCharacter));
    return lines;
}

// UTF-8 has no form for a lone surrogate either; it becomes U+FFFD, not "?".
QString withoutLoneSurrogates(QString text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

UnmarkedText decodeUnmarked(QByteArrayView bytes)
{
    QString narrow = decodeAnsi(bytes);
    const qsizetype undecoded = narrow.indexOf(QChar(QChar::ReplacementCharacter));
    // UTF-8 (as today's editors write) when it holds characters of three
    // bytes or more, or when the code page cannot read it.
    if (!isAscii(bytes) && (undecoded >= 0 || hasLongUtf8Sequence(bytes))) {
        if (std::optional<QString> utf8 = decodeUtf8IfValid(bytes))
            return {*std::move(utf8), -1};
    }
    return {std::move(narrow), undecoded};
}

qsizetype invalidUtf8At(QByteArrayView bytes)
{
    qsizetype at = -1;
    decodeUtf8IfValid(bytes, &at);
    return at;
}

LineListText decodeLineListText(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith(QByteArrayView(utf8Mark, 3)))
        return {splitLines(decodeStrictUtf8(view.sliced(3))), -1};
    if (view.startsWith("\xFF\xFE"))
        return {splitLines(decodeUtf16(view.sliced(2), true)), -1};
    if (view.startsWith("\xFE\xFF"))
        return {splitLines(decodeUtf16(view.sliced(2), false)), -1};
    return decodeWithoutMark(view);
}

QStringList decodeLineList(const QByteArray &bytes)
{
    return decodeLineListText(bytes).lines;
}

QByteArray encodeLineList(const QStringList &lines)
{
    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    // A list the code page can't hold goes out as UTF-8 with its mark rather
    // than with "?" in place of characters; loading accepts both.
    if (!ansiIsUtf8()) {
        // Unless its bytes would read back as UTF-8 (see decodeWithoutMark).
        std::optional<QByteArray> narrow = encodeAnsi(text);
        if (narrow &&
            (isAscii(*narrow) || !hasLongUtf8Sequence(*narrow) || !decodeUtf8IfValid(*narrow)))
            return *std::move(narrow);
    }
    return QByteArray(utf8Mark, 3) + withoutLoneSurrogates(std::move(text)).toUtf8();
}

namespace {

// The file's bytes; nothing when there is no file. A stored list is never
// opened when it is not a regular file: a FIFO would hold the start, or the
// close, until a writer came.
std::optional<QByteArray> readIfFile(const QString &path)
{
    FileBytes read = readRegularFile(path);
    if (read.kind == FileKind::Missing)
        return std::nullopt;
    if (read.kind != FileKind::Regular)
        throw Failure(texts::notRegularFile(nativePath(path), read.kind));
    if (!read.error.isEmpty())
        throw cannotOpenFile(path, read.error);
    return std::move(read.bytes);
}

LineListText decodeFile(const QString &path, const QByteArray &bytes)
{
    try {
        return decodeLineListText(bytes);
    } catch (const Failure &failure) {
        // The decoder's message names no file; the user must learn which one.
        throw cannotReadFile(path, failure.message());
    }
}

} // namespace

LineListText readLineList(const QString &path)
{
    QString whyMissing;
    const FileKind kind = sys::kindOf(path, &whyMissing);
    if (kind == FileKind::Missing)
        throw cannotOpenFile(path, whyMissing);
    if (kind == FileKind::Folder)
        throw cannotOpenFile(path, sys::folderInTheWayText());
    std::optional<QByteArray> bytes = readIfFile(path);
    if (!bytes)
        throw cannotOpenFile(path, sys::noSuchFileText());
    return decodeFile(path, *bytes);
}

QStringList readLinesIfFile(const QString &path, QList<UndecodedFile> *undecoded)
{
    const std::optional<QByteArray> bytes = readIfFile(path);
    if (!bytes)
        return {};
    LineListText text = decodeFile(path, *bytes);
    if (text.firstUndecodedLine >= 0 && undecoded)
        undecoded->append({path, text.firstUndecodedLine});
    return std::move(text.lines);
}

QString asOneLine(const QString &text)
{
    // Nearly every entry has no break: hand back the shared text uncopied.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QStringList loadLineList(const QString &path)
{
    return readLineList(path).lines;
}

void saveLineList(const QString &path, const QStringList &lines)
{
    replaceFile(path, encodeLineList(lines));
}

bool saveLineListsIfChanged(const QList<LineListFile> &files)
{
    if (files.isEmpty())
        return false;
    QList<FileContent> contents;
    contents.reserve(files.size());
    for (const LineListFile &file : files)
        contents.append({file.path, encodeLineList(file.lines)});
    // A save that a crash cut short is finished first: the files then hold
    // what settling would give them.
    recoverFolder(QFileInfo(files.first().path).absolutePath());
    const auto holds = [](const LineListFile &file, const QByteArray &bytes) {
        const FileBytes current = readRegularFile(file.path);
        if (!current.isRead())
            return false;
        const QByteArray &stored = current.bytes;
        if (stored == bytes)
            return true;
        try {
            // What each would read back as (a character that no encoding
            // holds, as a lone surrogate, comes back as U+FFFD).
            const LineListText text = decodeLineListText(stored);
            return text.firstUndecodedLine < 0 && text.lines == decodeLineList(bytes);
        } catch (const Failure &) {
            return false;
        }
    };
    bool same = true;
    for (qsizetype i = 0; i < files.size() && same; ++i)
        same = holds(files[i], contents[i].bytes);
    if (same)
        return false;
    replaceFiles(contents);
    return true;
}

} // namespace pelmora::store
