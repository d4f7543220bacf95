/*
 * Keeps the memo list in a line-list file, one memo to a line.
 */
#include "memos.h"

#include "atomicfile.h"
#include "linelist.h"

#include <QFileInfo>

namespace pelmora::store {

QStringList loadMemos(const QString &path, QList<UndecodedFile> *undecoded)
{
    recoverFolder(QFileInfo(path).absolutePath());
    return readLinesIfFile(path, undecoded);
}

namespace {

// One entry a line, whatever an entry holds.
QStringList asLines(const QStringList &memos)
{
    QStringList lines;
    lines.reserve(memos.size());
    for (const QString &memo : memos)
        lines.append(asOneLine(memo));
    return lines;
}

} // namespace

void saveMemos(const QString &path, const QStringList &memos)
{
    saveLineList(path, asLines(memos));
}

bool saveMemosIfChanged(const QString &path, const QStringList &memos)
{
    // The flattened lines are compared, so a memo that differs from its line in the file only by a
    // break in place of a space counts as unchanged.
    return saveLineListsIfChanged({{path, asLines(memos)}});
}

} // namespace pelmora::store
