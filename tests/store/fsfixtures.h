#pragma once

#include "store/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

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

// Puts something that is not a regular file at path: "fifo", "socket",
// "device" (a link to /dev/zero) or "folder". False where it can't be made.
bool makeOddFile(const QString &path, const QString &kind);

// Runs f on a thread of its own and waits for it at most ms milliseconds.
// When it has not returned by then (an open of a FIFO waits for the other
// end), whoever waits in an open of one of fifos is let go, so that the test
// still ends; false then. What f throws is dropped.
bool returnsWithin(int ms, const std::function<void()> &f, const QStringList &fifos);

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
