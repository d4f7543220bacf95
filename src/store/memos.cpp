#include "memos.h"

#include "atomicfile.h"
#include "linelist.h"

#include <QFileInfo>

namespace pelmora::store {

QStringList loadMemos(const QString &path)
{
    recoverFolder(QFileInfo(path).absolutePath());
    if (!QFileInfo(path).isFile())
        return {};
    return loadLineList(path);
}

void saveMemos(const QString &path, const QStringList &memos)
{
    saveLineList(path, memos);
}

bool saveMemosIfChanged(const QString &path, const QStringList &memos)
{
    return replaceFilesIfChanged({{path, encodeLineList(memos)}});
}

} // namespace pelmora::store
