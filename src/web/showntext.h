#pragma once

#include <QString>
#include <QStringList>

namespace pelmora::web {

// Text from outside (a page's title, an address, a file's name, a site's
// words) as the windows show it. Qt takes a text that looks like markup for
// rich text in hover texts, labels and boxes, and rich text reads the files
// its images name; a caption drops "[*]"; a direction control reorders what
// follows it; and a text of megabytes takes seconds to lay out at every
// showing. What is stored stays whole: only what is shown is cut.

// More than the widest screen shows of one line, yet laid out in well under a frame.
inline constexpr qsizetype ShownLength = 2000;

// The text, or its first length characters (never half of one) and "…".
QString shownPart(const QString &text, qsizetype length = ShownLength);

// shownPart between U+2068 and U+2069: it reads in the direction of its own
// first letter, and the direction controls in it end where it ends. Empty
// for an empty text.
QString isolated(const QString &text, qsizetype length = ShownLength);

// A hover text (QToolTip::showText, setToolTip) that shows each line as it
// stands, isolated: escaped for the rich text a hover text may be.
QString plainHoverText(const QStringList &lines);

// A window's caption that shows text as it stands: cut, and "[*]" (Qt's
// place for the unsaved-changes mark) kept.
QString captionText(const QString &text);

} // namespace pelmora::web
