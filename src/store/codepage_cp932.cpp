#include "codepage.h"

#include <QList>
#include <QStringDecoder>
#include <array>
#include <cstdint>

// CP932 with lookup tables. The double-byte rows come from Qt's (ICU's) CP932
// converter; its single bytes are not used, since that table swaps the
// controls 0x1A, 0x1C and 0x7F and gives U+001A for invalid bytes.

namespace pelmora::store {
namespace {

constexpr char16_t replacement = 0xFFFD;

bool isLead(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrail(std::uint8_t b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

bool isKatakana(std::uint8_t b)
{
    return b >= 0xA1 && b <= 0xDF;
}

// NEC-selected IBM extensions (rows ED, EE) duplicate the IBM extensions
// (FA to FC); Windows writes the latter, and for every other duplicate the
// lowest code (JIS X 0208 before NEC row 13 before IBM).
bool isNecSelected(std::uint16_t code)
{
    const int lead = code >> 8;
    return lead == 0xED || lead == 0xEE;
}

struct Tables
{
    std::array<char16_t, 0x10000> toUnicode{};    // by (lead << 8) | trail; 0 = unmapped
    std::array<std::uint16_t, 0x10000> toBytes{}; // by UTF-16 unit; 0 = unmapped

    Tables()
    {
        QByteArray pairs;
        QList<std::uint16_t> codes;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isLead(std::uint8_t(lead)) || !isTrail(std::uint8_t(trail)))
                    continue;
                pairs.append(char(lead));
                pairs.append(char(trail));
                codes.append(std::uint16_t(lead << 8 | trail));
            }
        }
        QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
        const QString chars = decoder.isValid() ? decoder.decode(pairs) : QString();
        // Every pair is well formed, so a sound converter gives one unit each.
        if (chars.size() == codes.size()) {
            for (qsizetype i = 0; i < codes.size(); ++i) {
                const char16_t c = chars.at(i).unicode();
                if (c != replacement && !QChar::isSurrogate(c))
                    toUnicode[codes[i]] = c;
            }
        }
        for (int b = 0xA1; b <= 0xDF; ++b)
            toUnicode[b] = char16_t(0xFF61 + (b - 0xA1));

        for (const bool necSelected : {false, true}) {
            for (std::uint32_t code = 0xA1; code <= 0xFCFC; ++code) {
                const char16_t c = toUnicode[code];
                if (c != 0 && isNecSelected(std::uint16_t(code)) == necSelected && toBytes[c] == 0)
                    toBytes[c] = std::uint16_t(code);
            }
        }
    }
};

const Tables &tables()
{
    static const Tables instance;
    return instance;
}

} // namespace

bool ansiIsUtf8()
{
    return false;
}

QString decodeAnsi(QByteArrayView bytes)
{
    const Tables &t = tables();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const auto *src = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype length = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint8_t b = src[i];
        char16_t c = replacement;
        if (b < 0x80) {
            c = b;
        } else if (isKatakana(b)) {
            c = t.toUnicode[b];
        } else if (isLead(b) && i + 1 < n && isTrail(src[i + 1])) {
            // An unassigned pair is one bad character, not two.
            const char16_t mapped = t.toUnicode[b << 8 | src[i + 1]];
            if (mapped != 0)
                c = mapped;
            ++i;
        }
        dst[length++] = c;
    }
    out.truncate(length);
    return out;
}

QString decodeCp932(QByteArrayView bytes)
{
    return decodeAnsi(bytes);
}

std::optional<QByteArray> encodeAnsi(QStringView text)
{
    const Tables &t = tables();
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *dst = out.data();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            *dst++ = char(c);
            continue;
        }
        const std::uint16_t code = t.toBytes[c];
        if (code == 0)
            return std::nullopt;
        if (code > 0xFF)
            *dst++ = char(code >> 8);
        *dst++ = char(code & 0xFF);
    }
    out.truncate(dst - out.data());
    return out;
}

} // namespace pelmora::store
