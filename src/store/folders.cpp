#include "folders.h"

#include <QDir>
#include <QFileInfo>

namespace pelmora::store {

QStringList programFolderNames()
{
    return {"okiniiri1", "okiniiri2", "okiniiri3", "okiniiri4", "okiniiri5", "savepicture"};
}

void ensureProgramFolders(const QString &programFolder)
{
    const QDir base(programFolder);
    for (const QString &name : programFolderNames()) {
        const QString path = base.filePath(name);
        // QFileInfo follows links, so a dangling link is not a folder.
        if (!QFileInfo(path).isDir())
            base.mkdir(name); // outcome deliberately not looked at
    }
}

} // namespace pelmora::store
