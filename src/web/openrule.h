#pragma once

class QUrl;

namespace pelmora::web {

// Whether a view may load target: the one rule for every address the program
// loads, a page's new window as well as an address of the user's. The program
// loads a new window's address afresh, outside the page that asked, so it
// refuses whatever the engine would refuse that page as a navigation of its
// own: local files from a web page, script and data addresses, the engine's
// internal pages. An empty initiator stands for the user (typed, stored in a
// list, given on the command line or by another start): web and local
// addresses and the blank page only.
bool mayOpen(const QUrl &target, const QUrl &initiator);

} // namespace pelmora::web
