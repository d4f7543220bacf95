#pragma once

#include <QString>

namespace pelmora::store {

// The main window's outer bounds as stored in section "form" of data.ini.
struct Placement
{
    int left = 10;
    int top = 10;
    int width = 1200;
    int height = 800;
};

// Never fails: anything missing or unreadable gives that key's default.
Placement readPlacement(const QString &iniPath);
// Throws pelmora::Failure("Unable to write to <iniPath>").
void writePlacement(const QString &iniPath, const Placement &placement);

} // namespace pelmora::store
