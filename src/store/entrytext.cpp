#include "entrytext.h"

#include "text/bidicontrols.h"

#include <algorithm>

namespace pelmora::store {

QString listTitle(QString title)
{
    // Nearly every title holds none of them: hand it back uncopied.
    const auto needsWork = [](QChar c) {
        return isEntryControl(c.unicode()) || text::isBidiControl(c.unicode());
    };
    if (std::none_of(title.cbegin(), title.cend(), needsWork))
        return title;
    QString out;
    out.reserve(title.size());
    for (QChar c : std::as_const(title)) {
        if (text::isBidiControl(c.unicode()))
            continue;
        out += isEntryControl(c.unicode()) ? QChar(u' ') : c;
    }
    return out;
}

} // namespace pelmora::store
