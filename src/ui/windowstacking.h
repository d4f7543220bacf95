#pragma once

class QWidget;

namespace pelmora::ui {

// What the window system must know about the program's stay-on-top sub
// window beyond what Qt tells it.

// Makes owned a window of owner's: no task bar entry of its own, kept above
// owner, minimised and restored with it. On X11 Qt sets WM_TRANSIENT_FOR only
// for dialog-like windows and drops it at every show, so this is called after
// each show. Elsewhere a parented top-level window is owned already.
void setOwner(QWidget *owned, QWidget *owner);

// Takes a shown stay-on-top window out of the top-most band (above false) or
// puts it back, without changing its flags: Qt would make a new native
// window for that. A window that isn't shown is left alone.
void setKeptAbove(QWidget *window, bool above);

} // namespace pelmora::ui
