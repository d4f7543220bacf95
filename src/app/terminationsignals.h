#pragma once

namespace pelmora::app {

// SIGTERM and SIGHUP (the desktop session ending, a system shut-down) close
// the main window as the user would, so the lists are saved.
void closeMainWindowOnTermination();

} // namespace pelmora::app
