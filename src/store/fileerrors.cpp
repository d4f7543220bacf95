#include "fileerrors.h"

#include <QDir>
#include <QFileInfo>

namespace pelmora::store {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

Failure cannotCreateFile(const QString &path, const QString &reason)
{
    return Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(nativePath(path), reason));
}

Failure cannotOpenFile(const QString &path, const QString &reason)
{
    return Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(nativePath(path), reason));
}

Failure cannotReadFile(const QString &path, const QString &reason)
{
    return Failure(QStringLiteral("Cannot read file \"%1\". %2").arg(nativePath(path), reason));
}

Failure streamWriteError()
{
    return Failure(QStringLiteral("Stream write error"));
}

} // namespace pelmora::store
