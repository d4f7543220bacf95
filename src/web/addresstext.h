#pragma once

#include <QString>
#include <QUrl>

namespace pelmora::web {

// The two ways between an address as the user has it (typed, stored in a
// list, given on the command line or by another start) and as the views take
// and give it. Every text goes through them, so that an address stored from a
// view opens again exactly as it was.

// The address a text stands for, taken as the engine takes a typed address:
// a space inside becomes %20 and what is already percent-encoded stays as it
// is. Empty when the text stands for no address (no scheme, or broken).
QUrl addressFromText(const QString &text);

// The text an address is shown and stored as: its full percent-encoded form,
// ASCII and loaded again unchanged (the display form would turn %20 into a
// space and %E6%97%A5 into 日). Empty for the blank page.
QString addressText(const QUrl &address);

} // namespace pelmora::web
