#pragma once

#include <QByteArray>
#include <QString>

namespace fixtures {

// The text as a UTF-16 little-endian file holds it: the mark, then each unit.
inline QByteArray utf16le(const QString &text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace fixtures
