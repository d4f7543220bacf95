#pragma once

#include <QString>
#include <functional>

namespace pelmora::web {

// The name a download is saved under, made from whatever the site suggests:
// no folder part, no leading dots, nothing a file system refuses, no
// controls that would show it in another order; a name with
// nothing left, or one the system reserves, becomes "download".
QString safeDownloadName(const QString &suggested);

// The first of "name.ext", "name (1).ext", "name (2).ext", ... in folder for
// which taken(path) is false. The name must already be safe.
QString uniqueDownloadPath(const QString &folder, const QString &name,
                           const std::function<bool(const QString &path)> &taken);

} // namespace pelmora::web
