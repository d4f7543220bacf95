#pragma once

class QDialog;
class QWidget;

namespace pelmora::web {

// A box that a page brought (its alert, confirm and prompt boxes, a question
// about a download it started): it blocks only the page, never the rest of
// the program, so it is not modal. Windows that keep above every other one
// make way for it as for a modal box.
bool isPageBox(const QWidget *widget);

// Shows box as a page box and brings it to the front, without waiting: the
// caller hears the answer from the box's own signals.
void showPageBox(QDialog *box);

// Shows box as a page box, brings it to the front, and waits in an event loop
// of its own until it is answered, closed or deleted, or the program ends.
// Returns QDialog::Accepted only when it was accepted; the caller still owns
// the box (which may be gone: check with a QPointer).
int runPageBox(QDialog *box);

} // namespace pelmora::web
