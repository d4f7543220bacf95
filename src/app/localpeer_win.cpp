#include "localpeer.h"

namespace pelmora::app::localpeer {

// A pipe's name is no file: it is made with access for this user only
// (QLocalServer::UserAccessOption), which is the check.
QString socketPath(const QString &name)
{
    return name;
}

Peer peerOf(qintptr)
{
    return {true, 0};
}

} // namespace pelmora::app::localpeer
