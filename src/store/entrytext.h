#pragma once

#include <QString>

namespace pelmora::store {

// Characters that a title or an address never holds once it is in a list:
// C0 and C1 controls, DEL, and the line and paragraph separators. A line
// break would split the entry in its file; the others show as nothing or as
// boxes.
constexpr bool isEntryControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// A title as it enters a favourites list: from a page that is added, a
// bookmarks file that is read, or the user's own rename. The controls that
// reorder the text around them are dropped, as from the name of a download
// ("T01 \u202Egnp.exe" would show as "T01 exe.png"), and every other control
// becomes a space. Nothing else changes: the title is not trimmed.
QString listTitle(QString title);

} // namespace pelmora::store
