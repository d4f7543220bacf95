#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace pelmora::store {

// An INI text in the platform's profile format, edited without disturbing
// what it doesn't touch: lines of other sections and keys, their line ends
// and any bytes that are not text keep their exact bytes. Section and key
// names match without regard to case; the first matching section and key win.
// A text starting with the UTF-16 LE mark is kept in UTF-16; any other is
// taken byte for byte, so names and values written to it should be ASCII.
class IniFile
{
public:
    static IniFile fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    // Blanks around the value removed; empty for a key line without "=".
    std::optional<QString> value(QStringView section, QStringView key) const;
    // Replaces the key's value in its line, else adds "key=value" after the
    // section's last line, else adds the section at the end of the text.
    void setValue(QStringView section, QStringView key, QStringView value);

private:
    struct Line
    {
        QString text;
        QString end; // "\r\n", "\n", "\r", or empty for a last line without one
    };

    qsizetype findSection(QStringView section) const;
    qsizetype sectionEnd(qsizetype header) const;
    void insertLine(qsizetype at, const QString &text);

    QList<Line> m_lines;
    bool m_utf16 = false;
    QByteArray m_mark;
    QByteArray m_oddByte; // a UTF-16 text's last byte without a partner: kept at the end
};

// The profile's integer reading: optional blanks and sign, then decimal
// within 32 bits or hexadecimal after "$", "x" or "0x" (a 32-bit pattern);
// "0x" at the very start counts as "$". Empty when the text is anything else.
std::optional<int> parseProfileInt(QStringView text);

} // namespace pelmora::store
