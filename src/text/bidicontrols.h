#pragma once

#include <QtGlobal>

namespace pelmora::text {

// The controls that reorder the text around them (embeddings, overrides,
// isolates and the three marks): "T01 \u202Egnp.exe" shows as
// "T01 exe.png". A name or a title that came from outside means nothing by
// them, and may mean to mislead.
constexpr bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

} // namespace pelmora::text
