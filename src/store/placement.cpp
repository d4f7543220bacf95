#include "placement.h"

#include "atomicfile.h"
#include "fileerrors.h"
#include "ini.h"
#include "regularfile.h"
#include "storagetexts.h"

#include <QFileInfo>

namespace pelmora::store {
namespace {

const QString section = QStringLiteral("form");
constexpr qsizetype maxValueLength = 2047; // the profile read's buffer

int readInt(const IniFile &ini, QStringView key, int fallback)
{
    const QString text = ini.value(section, key).value_or(QString()).left(maxValueLength);
    return parseProfileInt(text).value_or(fallback);
}

} // namespace

Placement readPlacement(const QString &iniPath)
{
    recoverFolder(QFileInfo(iniPath).absolutePath());
    Placement placement;
    // Only a regular file is read: nothing else holds settings, and a FIFO
    // would hold the start until a writer came.
    const FileBytes read = readRegularFile(iniPath);
    if (!read.isRead())
        return placement;
    const IniFile ini = IniFile::fromBytes(read.bytes);
    placement.left = readInt(ini, u"left", placement.left);
    placement.top = readInt(ini, u"top", placement.top);
    placement.width = readInt(ini, u"width", placement.width);
    placement.height = readInt(ini, u"height", placement.height);
    return placement;
}

void writePlacement(const QString &iniPath, const Placement &placement)
{
    const auto unableToWrite = [&] {
        return Failure(texts::unableToWrite(nativePath(iniPath)));
    };
    IniFile ini;
    // Other sections must survive, so a file that can't be read is not
    // replaced; nor is anything that is not a regular file, which is never
    // opened.
    const FileBytes read = readRegularFile(iniPath);
    if (read.kind != FileKind::Missing) {
        if (!read.isRead())
            throw unableToWrite();
        ini = IniFile::fromBytes(read.bytes);
    }
    ini.setValue(section, u"left", QString::number(placement.left));
    ini.setValue(section, u"top", QString::number(placement.top));
    ini.setValue(section, u"width", QString::number(placement.width));
    ini.setValue(section, u"height", QString::number(placement.height));
    try {
        // The same bounds as stored already are not written again.
        replaceFilesIfChanged({{iniPath, ini.toBytes()}});
    } catch (const Failure &) {
        throw unableToWrite();
    }
}

} // namespace pelmora::store
