#include "readableaddress.h"

#include "addresstext.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace pelmora::web {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The byte of "%XX" at i, or -1.
int escapedByte(QStringView text, qsizetype i)
{
    if (i + 2 >= text.size() || text[i] != u'%')
        return -1;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Characters that look like nothing, or like something else that matters
// in an address, or that reorder the text around them.
bool isShowable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format: // direction marks, joiners, soft hyphen
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    static constexpr std::array<std::pair<char32_t, char32_t>, 12> hidden = {{
        {0x034F, 0x034F},   // combining grapheme joiner
        {0x115F, 0x1160},   // Hangul fillers
        {0x17B4, 0x17B5},   // Khmer inherent vowels
        {0x180B, 0x180F},   // Mongolian variation selectors
        {0x2800, 0x2800},   // braille blank
        {0x3164, 0x3164},   // Hangul filler
        {0xFE00, 0xFE0F},   // variation selectors
        {0xFFA0, 0xFFA0},   // halfwidth Hangul filler
        {0xE0100, 0xE01EF}, // variation selectors supplement
        {0x1F50F, 0x1F513}, // padlocks, which would pass for the secure sign
        {0x1F6E1, 0x1F6E1}, // shield
        {0xFFFC, 0xFFFD},   // replacement characters
    }};
    for (const auto &[first, last] : hidden)
        if (c >= first && c <= last)
            return false;
    return true;
}

// The code point of the UTF-8 sequence at bytes[i], and its length; length 0
// when none starts there (a stray or overlong byte, a surrogate, too large).
std::pair<char32_t, int> utf8At(const QByteArray &bytes, qsizetype i)
{
    const auto byte = [&bytes](qsizetype at) { return uchar(bytes[at]); };
    const uchar lead = byte(i);
    int length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return {0, 0};
    }
    if (i + length > bytes.size())
        return {0, 0};
    for (int k = 1; k < length; ++k) {
        const uchar next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {0, 0};
    return {c, length};
}

// The text with each run of escaped bytes beyond ASCII decoded where it
// spells showable characters in UTF-8; everything else as it stands.
QString decodedBeyondAscii(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (escapedByte(text, i) < 0x80) {
            out += text[i++];
            continue;
        }
        QByteArray bytes;
        qsizetype end = i;
        for (int b; (b = escapedByte(text, end)) >= 0x80; end += 3)
            bytes += char(b);
        for (qsizetype k = 0; k < bytes.size();) {
            const auto [c, length] = utf8At(bytes, k);
            const int taken = length > 0 ? length : 1;
            if (length > 0 && isShowable(c))
                out += QString::fromUcs4(&c, 1);
            else
                out += text.sliced(i + 3 * k, 3 * taken);
            k += taken;
        }
        i = end;
    }
    return out;
}

// Cyrillic letters that, in lower case, look like Latin ones.
bool looksLatin(char32_t c)
{
    static const QString letters = QStringLiteral("аысԁеԍһіюјкӏорԛѕԝхуъЬҽпгѵѡ");
    return c <= 0xFFFF && letters.contains(QChar(char16_t(c)));
}

// Kana and ideographs that pass for punctuation (a slash, a hyphen) beside Latin letters.
bool looksLikePunctuation(char32_t c)
{
    switch (c) {
    case 0x30CE: // ノ
    case 0x30BD: // ソ
    case 0x30BE: // ゾ
    case 0x30F3: // ン
    case 0x30FC: // ー
    case 0x4E00: // 一
    case 0x4E36: // 丶
    case 0x4E40: // 乀
    case 0x4E41: // 乁
    case 0x4E5B: // 乛
        return true;
    default:
        return false;
    }
}

bool isCyrillicLabel(QStringView label)
{
    const QList<uint> codes = label.toUcs4();
    return !codes.isEmpty() && std::all_of(codes.cbegin(), codes.cend(), [](uint c) {
        const QChar::Script script = QChar::script(char32_t(c));
        return script == QChar::Script_Cyrillic || script == QChar::Script_Common ||
               script == QChar::Script_Inherited;
    });
}

// Scripts a name may mix: one alone, or Latin with the scripts one
// language writes together (Japanese, Chinese, Korean).
bool scriptsMixAsALanguage(const QSet<QChar::Script> &scripts)
{
    if (scripts.size() <= 1)
        return true;
    const auto within = [&scripts](std::initializer_list<QChar::Script> allowed) {
        return std::all_of(scripts.cbegin(), scripts.cend(), [&allowed](QChar::Script s) {
            return std::find(allowed.begin(), allowed.end(), s) != allowed.end();
        });
    };
    return within({QChar::Script_Latin, QChar::Script_Han, QChar::Script_Hiragana,
                   QChar::Script_Katakana}) ||
           within({QChar::Script_Latin, QChar::Script_Han, QChar::Script_Bopomofo}) ||
           within({QChar::Script_Latin, QChar::Script_Han, QChar::Script_Hangul});
}

bool isReadableLabel(QStringView label, bool cyrillicTopLevel)
{
    QSet<QChar::Script> scripts;
    bool punctuationLike = false;
    bool allLookLatin = true;
    for (const uint code : label.toUcs4()) {
        const auto c = char32_t(code);
        if (!isShowable(c))
            return false;
        const QChar::Script script = QChar::script(c);
        if (script != QChar::Script_Common && script != QChar::Script_Inherited)
            scripts.insert(script);
        punctuationLike = punctuationLike || looksLikePunctuation(c);
        if (script == QChar::Script_Cyrillic)
            allLookLatin = allLookLatin && looksLatin(c);
    }
    if (!scriptsMixAsALanguage(scripts))
        return false;
    if (punctuationLike && scripts.contains(QChar::Script_Latin))
        return false;
    // A Cyrillic name written only in letters that look Latin passes for a
    // Latin one, except under a Cyrillic top-level domain.
    const bool wholeLookalike =
        scripts.size() == 1 && scripts.contains(QChar::Script_Cyrillic) && allLookLatin;
    return !(wholeLookalike && !cyrillicTopLevel);
}

QString readableHost(const QString &aceHost)
{
    if (!aceHost.contains(QLatin1String("xn--"), Qt::CaseInsensitive))
        return aceHost;
    const QString unicode = QUrl::fromAce(aceHost.toLatin1(), QUrl::IgnoreIDNWhitelist);
    if (unicode.isEmpty() || unicode == aceHost || !isReadableHost(unicode))
        return aceHost;
    // Shown only when it stands for this host and no other.
    if (QUrl::toAce(unicode, QUrl::IgnoreIDNWhitelist) != aceHost.toLatin1())
        return aceHost;
    return unicode;
}

} // namespace

bool isReadableHost(const QString &unicodeHost)
{
    QStringList labels = unicodeHost.split(QLatin1Char('.'));
    while (!labels.isEmpty() && labels.last().isEmpty())
        labels.removeLast(); // the root's dot
    if (labels.isEmpty())
        return true;
    const bool cyrillicTopLevel = isCyrillicLabel(labels.last());
    return std::all_of(labels.cbegin(), labels.cend(), [cyrillicTopLevel](const QString &label) {
        return isReadableLabel(label, cyrillicTopLevel);
    });
}

QString readableAddress(const QUrl &address)
{
    const QString encoded = addressText(address);
    if (encoded.isEmpty())
        return encoded;
    const QString host = address.host(QUrl::FullyEncoded);
    // The host stands in the authority, after the user's name if any.
    const qsizetype authority = encoded.indexOf(QLatin1String("//"));
    qsizetype hostAt = -1;
    if (!host.isEmpty() && authority >= 0) {
        qsizetype authorityEnd = encoded.size();
        for (const QChar end : {u'/', u'?', u'#'})
            if (const qsizetype at = encoded.indexOf(end, authority + 2); at >= 0)
                authorityEnd = std::min(authorityEnd, at);
        const qsizetype user = encoded.lastIndexOf(u'@', authorityEnd - 1);
        const qsizetype from = user > authority ? user + 1 : authority + 2;
        if (QStringView(encoded).sliced(from).startsWith(host, Qt::CaseInsensitive))
            hostAt = from;
    }
    if (hostAt < 0)
        return decodedBeyondAscii(encoded);
    // A user's name before the host stays encoded: decoded, its look-alike
    // slashes and dots could pass for another site's address.
    const QStringView all(encoded);
    return all.first(hostAt).toString() + readableHost(host) +
           decodedBeyondAscii(all.sliced(hostAt + host.size()));
}

QString readableAddress(const QString &text)
{
    const QUrl address = addressFromText(text);
    return address.isEmpty() ? text : readableAddress(address);
}

} // namespace pelmora::web
