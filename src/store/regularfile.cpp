/*
 * Reads a regular file into memory in one go, with the outcome told by the fields of the result.
 */
#include "regularfile.h"

#include "sysfile.h"

#include <QFile>

namespace pelmora::store {

FileBytes readRegularFile(const QString &path, qint64 limit)
{
    FileBytes read;
    QFile file;
    read.kind = sys::openRegularFile(file, path, read.error);
    if (!read.error.isEmpty() || read.kind != FileKind::Regular)
        return read;
    if (limit >= 0 && file.size() > limit) {
        read.tooLarge = true;
        return read;
    }
    read.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        // Bytes read before the error are dropped, so part of a file is not taken for the whole.
        read.error = file.errorString();
        read.bytes.clear();
    } else if (limit >= 0 && read.bytes.size() > limit) {
        read.tooLarge = true;
        read.bytes.clear();
    }
    return read;
}

} // namespace pelmora::store
