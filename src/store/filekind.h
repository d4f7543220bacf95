#pragma once

namespace pelmora::store {

// What stands at a path, links followed. Only a regular file is ever opened
// for reading or replaced: an open of a FIFO waits until a writer comes, a
// device may never end, and a folder or a socket holds no lines.
enum class FileKind {
    Missing, // nothing, or a link that leads nowhere
    Regular,
    Folder,
    Fifo,
    Socket,
    Device,
    Other,
};

} // namespace pelmora::store
