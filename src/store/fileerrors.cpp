/*
 * Builds Failure objects for file errors, naming the file by its full path where one is given;
 * they are returned, so the caller must throw them.
 */
#include "fileerrors.h"

#include "storagetexts.h"

#include <QDir>
#include <QFileInfo>

namespace pelmora::store {

QString nativePath(const QString &path)
{
    // A relative path is resolved against the current folder; the file need not exist.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

Failure cannotCreateFile(const QString &path, const QString &reason)
{
    return Failure(texts::cannotCreateFile(nativePath(path), reason));
}

Failure cannotOpenFile(const QString &path, const QString &reason)
{
    return Failure(texts::cannotOpenFile(nativePath(path), reason));
}

Failure cannotReadFile(const QString &path, const QString &reason)
{
    return Failure(texts::cannotReadFile(nativePath(path), reason));
}

Failure streamWriteError()
{
    return Failure(texts::streamWriteError);
}

} // namespace pelmora::store
