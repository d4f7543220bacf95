/*
 * Reads and edits INI text as a list of lines, each kept with its own line end, so that joining
 * them again gives back the bytes that no edit touched. fromBytes splits the text and sets aside
 * the mark and the odd byte, which toBytes puts back around it. value and setValue share one
 * lookup: findSection finds the header, sectionEnd bounds its lines, and keyName is compared line
 * by line. parseProfileInt stands apart and turns a value's text into a number.
 */
#include "ini.h"

#include <QtEndian>
#include <cstdint>

namespace pelmora::store {
namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" after optional blanks; whatever follows the bracket is ignored.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView text = trimmedBlanks(line);
    if (!text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // The first "]" ends the name, and blanks inside the brackets belong to it: "[ a ]b" is named
    // " a ".
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return text.sliced(1, close - 1);
}

// The key of a "key=value" line, or of a line without "=" (a key without value).
QStringView keyName(QStringView line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return trimmedBlanks(equals < 0 ? line : line.first(equals));
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        ini.m_utf16 = true;
        ini.m_mark = bytes.first(2);
        const QByteArray body = bytes.sliced(2);
        if (body.size() % 2 != 0)
            ini.m_oddByte = body.last(1);
        // Rounds down, so the odd byte stays out of the text: 5 bytes give 2 characters and one
        // byte set aside.
        text.resize(body.size() / 2);
        qFromLittleEndian<char16_t>(body.constData(), text.size(), text.data());
    } else {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            ini.m_mark = bytes.first(3);
        // Latin-1 maps each byte to the character of the same number and back, so bytes in any
        // encoding survive toBytes. After a UTF-8 mark, too, the text is not decoded.
        text = QString::fromLatin1(bytes.sliced(ini.m_mark.size()));
    }

    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // "\r\n" is one line end, not two: "a\r\nb" gives "a" with "\r\n", then "b" with no end.
        const qsizetype endLength =
            c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n') ? 2
                                                                                              : 1;
        ini.m_lines.append({text.sliced(start, i - start), text.sliced(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    if (start < text.size())
        ini.m_lines.append({text.sliced(start), QString()});
    return ini;
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Line &line : m_lines)
        text += line.text + line.end;
    if (m_utf16) {
        QByteArray body(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.constData(), text.size(), body.data());
        return m_mark + body + m_oddByte;
    }
    return m_mark + text.toLatin1();
}

qsizetype IniFile::findSection(QStringView section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QStringView> name = sectionName(m_lines[i].text);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

// Index just past the section's lines: the next header, or the number of lines. header must be the
// index of an existing header, so callers rule out -1 first.
qsizetype IniFile::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i].text))
        ++i;
    return i;
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QStringView line = m_lines[i].text;
        // A blank line has an empty name and would otherwise match an empty key.
        if (trimmedBlanks(line).isEmpty() || !sameName(keyName(line), key))
            continue;
        // Only the first "=" splits, so "a=b=c" gives "b=c". An empty string means that the key is
        // there without a value, nullopt that it is missing.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        return equals < 0 ? QString() : trimmedBlanks(line.sliced(equals + 1)).toString();
    }
    return std::nullopt;
}

void IniFile::setValue(QStringView section, QStringView key, QStringView value)
{
    const QString entry = key.toString() + QLatin1Char('=') + value.toString();
    const qsizetype header = findSection(section);
    if (header < 0) {
        insertLine(m_lines.size(), QLatin1Char('[') + section.toString() + QLatin1Char(']'));
        insertLine(m_lines.size(), entry);
        return;
    }
    const qsizetype end = sectionEnd(header);
    qsizetype last = header; // the section's last line that is not blank
    for (qsizetype i = header + 1; i < end; ++i) {
        QString &line = m_lines[i].text;
        if (trimmedBlanks(line).isEmpty())
            continue;
        last = i;
        const QStringView name = keyName(line);
        if (!sameName(name, key))
            continue;
        // Keep the key as spelled there, and any blanks before it.
        const qsizetype keyEnd = name.data() - line.constData() + name.size();
        // Blanks around the "=" go: setting 7 in "  Key = 5" gives keyEnd 5 and the line "
        // Key=7". The line's own end is left as it was.
        line = line.first(keyEnd) + QLatin1Char('=') + value.toString();
        return;
    }
    // Directly below the last filled line, so that blank lines before the next section still
    // separate the two; in an empty section, directly below the header.
    insertLine(last + 1, entry);
}

void IniFile::insertLine(qsizetype at, const QString &text)
{
    // A last line without an end needs one first, or the new text would run on in the same line.
    if (at > 0 && m_lines[at - 1].end.isEmpty())
        m_lines[at - 1].end = QStringLiteral("\r\n");
    m_lines.insert(at, {text, QStringLiteral("\r\n")});
}

std::optional<int> parseProfileInt(QStringView text)
{
    QString work = text.toString();
    if (work.size() > 2 && work[0] == QLatin1Char('0') &&
        (work[1] == QLatin1Char('x') || work[1] == QLatin1Char('X')))
        work.replace(0, 2, QLatin1Char('$'));

    QStringView rest(work);
    while (!rest.isEmpty() && isBlank(rest.front()))
        rest = rest.sliced(1);
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == QLatin1Char('+') || rest.front() == QLatin1Char('-'))) {
        negative = rest.front() == QLatin1Char('-');
        rest = rest.sliced(1);
    }

    bool hex = false;
    if (rest.startsWith(QLatin1Char('$')) || rest.startsWith(QLatin1Char('x')) ||
        rest.startsWith(QLatin1Char('X'))) {
        hex = true;
        rest = rest.sliced(1);
    } else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Needed for "0x" behind blanks or a sign, as in "-0x10" (-16): the replacement above
        // looks only at the very start.
        hex = true;
        rest = rest.sliced(2);
    }
    if (rest.isEmpty())
        return std::nullopt;

    std::uint64_t magnitude = 0;
    // A negative decimal may go one further than a positive one: "-2147483648" is accepted,
    // "2147483648" is not.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    for (const QChar ch : rest) {
        const char16_t c = ch.unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + std::uint64_t(digit);
        // Checked after each digit, so the 64-bit sum can't overflow however long the text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Hex is a bit pattern: "$FFFFFFFF" is -1, "-$FFFFFFFF" is 1.
    std::uint32_t bits = std::uint32_t(magnitude);
    // Two's complement negation, done unsigned because the lowest int has no positive counterpart:
    // 0x80000000 negates to itself and reads as -2147483648.
    if (negative)
        bits = ~bits + 1u;
    return int(std::int32_t(bits));
}

} // namespace pelmora::store
