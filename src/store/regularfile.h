#pragma once

#include "filekind.h"

#include <QByteArray>
#include <QString>

namespace pelmora::store {

// A file read whole, or why it was not.
struct FileBytes
{
    FileKind kind = FileKind::Missing; // what stands at the path
    QString error;                     // the system's text when a regular file failed to read
    bool tooLarge = false;             // longer than the limit: nothing was read
    QByteArray bytes;

    bool isRead() const { return kind == FileKind::Regular && error.isEmpty() && !tooLarge; }
};

// Reads path whole when it is a regular file (links followed); anything else
// is never opened (sysfile.h). With a limit, a file longer than limit bytes
// is not read, and one that grew past it while it was read is not taken.
FileBytes readRegularFile(const QString &path, qint64 limit = -1);

} // namespace pelmora::store
