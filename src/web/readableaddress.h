#pragma once

#include <QString>
#include <QUrl>

namespace pelmora::web {

// An address as people read it, for showing only: the characters beyond
// ASCII that the address holds percent-encoded (UTF-8) are shown as
// themselves, and an internationalised host name in its own script, unless
// its letters could pass for another name (scripts mixed as no language
// mixes them, Cyrillic letters that all look Latin, kana that look like
// punctuation beside Latin letters). Characters that would hide or reorder
// what is around them (controls, invisible and direction marks, padlocks)
// stay encoded, and so does every ASCII character. What is loaded, stored
// and copied stays addressText(): the readable form is for the eye alone.
QString readableAddress(const QUrl &address);
// The same for an address as a text holds it (stored, or given by the
// engine); a text that is no address is given back as it is.
QString readableAddress(const QString &text);

// Whether an internationalised host name (in Unicode) may be shown as such.
bool isReadableHost(const QString &unicodeHost);

} // namespace pelmora::web
