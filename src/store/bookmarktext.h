#pragma once

// The characters and character sets of a bookmarks file, for its reader.

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringConverter>
#include <QStringView>
#include <optional>

namespace pelmora::store::bookmarktext {

// ---- characters -----------------------------------------------------------------------------

inline bool isAsciiSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

inline bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

inline char16_t unit(char c)
{
    return uchar(c);
}

inline char16_t unit(QChar c)
{
    return c.unicode();
}

// Whether text holds word (ASCII, lower case) at pos, in any case. Works on
// bytes and on text alike.
template <typename View> bool hasAt(View text, qsizetype pos, QLatin1StringView word)
{
    if (pos < 0 || text.size() - pos < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (asciiLower(unit(text[pos + i])) != char16_t(uchar(word.data()[i])))
            return false;
    }
    return true;
}

// Where the declaration <!DOCTYPE NETSCAPE-Bookmark-file-1> ends, after
// white space and comments; -1 when the text does not start with it.
template <typename View> qsizetype afterDeclaration(View text)
{
    qsizetype pos = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (pos < n && isAsciiSpace(unit(text[pos])))
            ++pos;
        if (!hasAt(text, pos, QLatin1StringView("<!--")))
            break;
        qsizetype end = pos + 4;
        while (end < n && !hasAt(text, end, QLatin1StringView("-->")))
            ++end;
        if (end >= n)
            return -1;
        pos = end + 3;
    }
    if (!hasAt(text, pos, QLatin1StringView("<!doctype")))
        return -1;
    pos += 9;
    const qsizetype spaceStart = pos;
    while (pos < n && isAsciiSpace(unit(text[pos])))
        ++pos;
    if (pos == spaceStart || !hasAt(text, pos, QLatin1StringView("netscape-bookmark-file-1")))
        return -1;
    pos += 24;
    while (pos < n && isAsciiSpace(unit(text[pos])))
        ++pos;
    if (pos >= n || unit(text[pos]) != u'>')
        return -1;
    return pos + 1;
}

// ---- texts ----------------------------------------------------------------------------------

// One line of a list file: every control character and line break becomes a
// space (isEntryControl).
QString withSpacedControls(QString text);
// As withSpacedControls, and the ends are trimmed.
QString asEntryText(QString text);
// Entities the file's writer escaped; one not known stays as it stands.
QString unescaped(QStringView text);
// The scheme of an address ("https" of "HTTPS://x"), lower case; empty when
// it has none (a relative address, or no address at all).
QString schemeOf(QStringView url);

// ---- character set --------------------------------------------------------------------------

enum class Charset { Utf8, Utf16LE, Utf16BE, Cp932, Latin1, Unknown };

Charset charsetNamed(QByteArray name);
// The character set a <meta> before the first list declares, or empty:
// <meta http-equiv="Content-Type" content="text/html; charset=..."> or
// <meta charset=...>. Looked for in the bytes, whose markup is ASCII in every
// character set read here.
QByteArray declaredCharset(QByteArrayView bytes);
// The bytes as text, or nothing when some byte has no character.
std::optional<QString> decodeStrict(QByteArrayView bytes, QStringConverter::Encoding encoding);

} // namespace pelmora::store::bookmarktext
