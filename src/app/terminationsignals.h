#pragma once

namespace pelmora::app {

// SIGTERM and SIGHUP (the desktop session ending, a system shut-down) save
// what can be saved, as the close would but asking nothing, and end the
// program with exit code 0, whatever boxes are open.
void saveAndEndOnTermination();

} // namespace pelmora::app
