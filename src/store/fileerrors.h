#pragma once

#include "failure.h"

#include <QString>

namespace pelmora::store {

// The full path in the platform's notation, as messages show it.
QString nativePath(const QString &path);

Failure cannotCreateFile(const QString &path, const QString &reason);
Failure cannotOpenFile(const QString &path, const QString &reason);
// A file that was read but whose bytes make no text.
Failure cannotReadFile(const QString &path, const QString &reason);
Failure streamWriteError();

} // namespace pelmora::store
