#pragma once

#include "store/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// File-system fixtures for the storage tests: small files, the immutable
// flag and a tiny file system that runs full.
namespace fixtures {

QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
// Every name in the folder, hidden ones included, sorted.
QStringList entries(const QString &folder);
bool runningAsRoot();

// The message of the pelmora::Failure that f throws, or a note that it threw none.
template <typename F> QString failureOf(F &&f)
{
    try {
        f();
    } catch (const pelmora::Failure &failure) {
        return failure.message();
    }
    return QStringLiteral("<no failure>");
}

// Sets the immutable flag (chattr +i) on a file or folder and clears it again
// on destruction. set() fails where the file system or the rights don't allow it.
class Immutable
{
public:
    Immutable() = default;
    ~Immutable();
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
    bool set(const QString &path);

private:
    QString m_path;
};

// A tmpfs of the given size mounted on an existing folder while it lives.
class SmallDisk
{
public:
    SmallDisk() = default;
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mount(const QString &folder, int kibibytes);

private:
    QString m_folder;
};

} // namespace fixtures
