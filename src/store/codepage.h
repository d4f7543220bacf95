#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace pelmora::store {

// The system's narrow ("ANSI") code page of line-list files: the one GetACP
// reports on Windows, CP932 (Windows table) elsewhere.

// True when the code page is UTF-8 (65001); files then carry the UTF-8 mark.
bool ansiIsUtf8();

// Never fails: a byte sequence that is not valid in the code page, an
// unfinished one at the end included, becomes U+FFFD.
QString decodeAnsi(QByteArrayView bytes);

// CP932 (Windows-31J, what Japanese pages call Shift_JIS) whatever the
// system's code page; never fails, as decodeAnsi.
QString decodeCp932(QByteArrayView bytes);

// Empty when some character has no exact mapping in the code page (no
// best-fit substitutes), or when the code page is UTF-8.
std::optional<QByteArray> encodeAnsi(QStringView text);

} // namespace pelmora::store
