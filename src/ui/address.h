#pragma once

#include <QString>

namespace pelmora::ui {

// What text typed into the address box opens.
struct TypedAddress
{
    // The address for the web view; empty when the text opens nothing.
    QString url;
    // Why the text opens nothing; empty for blank text, which needs no word.
    QString refusal;
};

// An address with a scheme goes on exactly as typed. A host name or host:port
// without one, with an optional path ("example.com", "localhost:8080/x"),
// gets https:// (http:// for localhost and numeric addresses). Anything else
// (words with spaces, a single word without a dot) is no address.
TypedAddress typedAddress(const QString &text);

} // namespace pelmora::ui
