#pragma once

#include "favourites.h"

#include <QString>
#include <QStringList>

namespace pelmora::store {

// Missing file: empty list. Throws pelmora::Failure when it cannot be read;
// read with bytes that did not decode, it is added to undecoded where given.
QStringList loadMemos(const QString &path, QList<UndecodedFile> *undecoded = nullptr);
// Atomic. Throws pelmora::Failure.
void saveMemos(const QString &path, const QStringList &memos);
// Leaves the file alone when it holds these memos already; whether it wrote.
bool saveMemosIfChanged(const QString &path, const QStringList &memos);

} // namespace pelmora::store
