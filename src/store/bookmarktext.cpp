/*
 * Turns the raw bytes and escaped text of a bookmarks file into plain strings for the parser.
 * Before decoding, declaredCharset finds the name a meta tag gives, charsetNamed maps it to a
 * reader, and decodeStrict refuses bytes that do not fit the encoding. After decoding, unescaped
 * resolves character references, asEntryText or withSpacedControls replaces control characters,
 * and schemeOf gives the key by which an address is taken or skipped. No function keeps state
 * between calls.
 */
#include "bookmarktext.h"

#include "entrytext.h"

#include <QStringDecoder>

namespace pelmora::store::bookmarktext {

namespace {

int digitValue(char16_t c, bool hex)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (hex && asciiLower(c) >= u'a' && asciiLower(c) <= u'f')
        return asciiLower(c) - u'a' + 10;
    return -1;
}

// Takes the text between "&" and ";". Names match by exact case, so "AMP" gives nothing, while
// "#65" and "#x41" both give "A".
std::optional<char32_t> namedEntity(QStringView name)
{
    static const struct
    {
        QLatin1StringView name;
        char16_t c;
    } known[] = {{QLatin1StringView("amp"), u'&'},   {QLatin1StringView("lt"), u'<'},
                 {QLatin1StringView("gt"), u'>'},    {QLatin1StringView("quot"), u'"'},
                 {QLatin1StringView("apos"), u'\''}, {QLatin1StringView("nbsp"), u'\u00A0'}};
    for (const auto &entity : known) {
        if (name == entity.name)
            return entity.c;
    }
    if (name.size() < 2 || name[0] != u'#')
        return std::nullopt;
    const bool hex = name[1] == u'x' || name[1] == u'X';
    const QStringView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    char32_t value = 0;
    for (QChar d : digits) {
        const int digit = digitValue(d.unicode(), hex);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        // Checked after each digit, so value stays small enough that the next multiplication
        // cannot overflow 32 bits.
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    // A lone surrogate half would leave the string invalid UTF-16.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

} // namespace

QString withSpacedControls(QString text)
{
    for (QChar &c : text) {
        if (isEntryControl(c.unicode()))
            c = QLatin1Char(' ');
    }
    return text;
}

QString asEntryText(QString text)
{
    // Trimming comes second, so that a control character at either end, by now a space, goes too.
    return withSpacedControls(std::move(text)).trimmed();
}

QString unescaped(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(u'&', pos);
        if (amp < 0) {
            out += text.sliced(pos);
            break;
        }
        out += text.sliced(pos, amp - pos);
        // The longest entity read here, "&#x10FFFF;", takes ten characters:
        // no search past that, however many "&" a text holds.
        const QStringView window =
            text.sliced(amp + 1, std::min<qsizetype>(text.size() - amp - 1, 9));
        // indexOf gives -1 when there is no semicolon, which makes this amp; "&;" makes it amp +
        // 1. The one test below rules out both.
        const qsizetype semicolon = amp + 1 + window.indexOf(u';');
        std::optional<char32_t> c;
        if (semicolon > amp + 1)
            c = namedEntity(text.sliced(amp + 1, semicolon - amp - 1));
        if (!c) {
            out += u'&';
            pos = amp + 1;
            continue;
        }
        out += QStringView(QChar::fromUcs4(*c));
        // Goes on behind the semicolon, so a decoded "&" is not read again: "&amp;lt;" becomes
        // "&lt;", not "<".
        pos = semicolon + 1;
    }
    return out;
}

// Empty when there is no scheme, as for "a/b:c", where the "/" rules it out. Lower case, because
// skipOf compares with lower-case names: "JavaScript:x" gives "javascript".
QString schemeOf(QStringView url)
{
    // A letter, then letters, digits, "+", "-" and ".", up to the colon.
    const qsizetype colon = url.indexOf(u':');
    if (colon <= 0 || !isAsciiLetter(url[0].unicode()))
        return {};
    for (QChar c : url.first(colon)) {
        const char16_t u = c.unicode();
        if (!isAsciiLetter(u) && !(u >= u'0' && u <= u'9') && u != u'+' && u != u'-' && u != u'.')
            return {};
    }
    return url.first(colon).toString().toLower();
}

// ---- character set ------------------------------------------------------------------------

Charset charsetNamed(QByteArray name)
{
    name = name.toLower();
    // ASCII is a subset of UTF-8, so its names share that reader.
    if (name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8" || name == "us-ascii" ||
        name == "ascii")
        return Charset::Utf8;
    if (name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "x-sjis" ||
        name == "ms_kanji" || name == "csshiftjis" || name == "windows-31j" ||
        name == "cswindows31j" || name == "cp932" || name == "ms932" || name == "windows-932")
        return Charset::Cp932;
    if (name == "iso-8859-1" || name == "latin1" || name == "iso_8859-1" || name == "l1")
        return Charset::Latin1;
    return Charset::Unknown;
}

QByteArray declaredCharset(QByteArrayView bytes)
{
    // Lowering changes no length, so offsets found in this copy hold for bytes too.
    const QByteArray lower = bytes.toByteArray().toLower();
    // Only meta tags before the first list count; entries further on cannot declare anything.
    qsizetype head = lower.indexOf("<dl");
    if (head < 0)
        head = lower.size();
    qsizetype pos = 0;
    while ((pos = lower.indexOf("<meta", pos)) >= 0 && pos < head) {
        qsizetype end = lower.indexOf('>', pos);
        if (end < 0)
            end = lower.size();
        const qsizetype inTag = QByteArrayView(lower).sliced(pos, end - pos).indexOf("charset");
        if (inTag >= 0) {
            const qsizetype found = pos + inTag;
            qsizetype at = found + 7;
            while (at < end && isAsciiSpace(char16_t(lower[at])))
                ++at;
            if (at < end && lower[at] == '=') {
                ++at;
                while (at < end &&
                       (isAsciiSpace(char16_t(lower[at])) || lower[at] == '"' || lower[at] == '\''))
                    ++at;
                qsizetype stop = at;
                while (stop < end && !isAsciiSpace(char16_t(lower[stop])) && lower[stop] != '"' &&
                       lower[stop] != '\'' && lower[stop] != ';' && lower[stop] != '/')
                    ++stop;
                // Cut from the original bytes, so a refusal shows the name as the file spells it.
                return bytes.sliced(at, stop - at).toByteArray();
            }
        }
        pos = end;
    }
    return {};
}

std::optional<QString> decodeStrict(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    // Stateless makes a sequence cut off at the end an error, instead of being held back for a
    // further call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // The decoder works only when its result is converted to QString, so hasError must be asked
    // after this line.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace pelmora::store::bookmarktext
