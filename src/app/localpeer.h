#pragma once

#include <QString>
#include <QtGlobal>

// The system's side of the hand-over socket: where it may live, and who is
// at its other end.
namespace pelmora::app::localpeer {

// The full name of this user's local socket called name, in a folder where
// no other user can make names: the per-user runtime folder where it is this
// user's and private, else a private folder of this user's own in the
// temporary folder, made if missing. Empty where neither can be had.
QString socketPath(const QString &name);

// The other end of a connected local socket.
struct Peer
{
    bool ownUser = false; // it runs as this process's user
    qint64 pid = 0;       // its process, where known
};
Peer peerOf(qintptr socketDescriptor);

} // namespace pelmora::app::localpeer
