#include "linelist.h"

#include "atomicfile.h"
#include "codepage.h"
#include "fileerrors.h"
#include "sysfile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>

namespace pelmora::store {
namespace {

constexpr char utf8Mark[] = "\xEF\xBB\xBF";

Failure noMapping()
{
    return Failure(QStringLiteral(
        "No mapping for the Unicode character exists in the target multi-byte code page"));
}

// Strict: a stray or missing continuation byte, an overlong form, a surrogate
// or a value past U+10FFFF fails the whole text.
QString decodeStrictUtf8(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    auto *dst = reinterpret_cast<char16_t *>(out.data());
    const auto *src = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const auto *end = src + bytes.size();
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
            throw noMapping();
        }
        if (end - src <= extra)
            throw noMapping();
        for (int k = 1; k <= extra; ++k) {
            if ((src[k] & 0xC0) != 0x80)
                throw noMapping();
            c = c << 6 | (src[k] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            throw noMapping();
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

QStringList decodeLineList(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith(QByteArrayView(utf8Mark, 3)))
        return splitLines(decodeStrictUtf8(view.sliced(3)));
    if (view.startsWith("\xFF\xFE"))
        return splitLines(decodeUtf16(view.sliced(2), true));
    if (view.startsWith("\xFE\xFF"))
        return splitLines(decodeUtf16(view.sliced(2), false));
    return splitLines(decodeAnsi(view));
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
        if (std::optional<QByteArray> narrow = encodeAnsi(text))
            return *std::move(narrow);
    }
    return QByteArray(utf8Mark, 3) + withoutLoneSurrogates(std::move(text)).toUtf8();
}

QStringList loadLineList(const QString &path)
{
    if (QFileInfo(path).isDir())
        throw cannotOpenFile(path, sys::folderInTheWayText());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw cannotOpenFile(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw cannotOpenFile(path, file.errorString());
    try {
        return decodeLineList(bytes);
    } catch (const Failure &failure) {
        // The decoder's message names no file; the user must learn which one.
        throw cannotReadFile(path, failure.message());
    }
}

void saveLineList(const QString &path, const QStringList &lines)
{
    replaceFile(path, encodeLineList(lines));
}

} // namespace pelmora::store
