#pragma once

#include <QString>
#include <QStringList>

namespace pelmora::store {

// The folders directly inside the program folder that start-up makes sure of.
QStringList programFolderNames();

// Creates each listed folder that is not an existing folder (a link to a folder
// counts; a dangling link does not). One level only; failures are ignored.
void ensureProgramFolders(const QString &programFolder);

} // namespace pelmora::store
