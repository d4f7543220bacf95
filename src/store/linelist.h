#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pelmora::store {

// Bytes of a line-list file <-> its lines. Every line is followed by CR LF.
// decodeLineList throws pelmora::Failure for invalid UTF-8 after the mark and
// for a UTF-16 file with exactly one byte after its mark.
QStringList decodeLineList(const QByteArray &bytes);
QByteArray encodeLineList(const QStringList &lines);

// Whole-file load and atomic save. Both throw pelmora::Failure with the
// user-facing message.
QStringList loadLineList(const QString &path);
void saveLineList(const QString &path, const QStringList &lines);

} // namespace pelmora::store
