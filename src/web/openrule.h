#pragma once

class QUrl;

namespace pelmora::web {

// Whether a new window (or an address given from outside) may load target.
// The program loads such an address afresh, outside the page that asked, so
// it refuses whatever the engine would refuse that page as a navigation of
// its own: local files from a web page, script and data addresses, the
// engine's internal pages. An empty initiator stands for the user (the
// command line, another program): web and local addresses only.
bool mayOpen(const QUrl &target, const QUrl &initiator);

} // namespace pelmora::web
