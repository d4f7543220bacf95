#include "showntext.h"

#include <QTextBoundaryFinder>

namespace pelmora::web {

namespace {

constexpr QChar FirstStrongIsolate(0x2068);
constexpr QChar PopDirectionalIsolate(0x2069);
constexpr QChar Ellipsis(0x2026);
// The longest line a hover text shows without wrapping it.
constexpr qsizetype UnwrappedLength = 120;

// Where to cut text to at most length characters: at the end of a
// character as the user sees it (a letter with its marks, a pair of
// surrogates), looked for among the characters around the cut only.
qsizetype cutAt(const QString &text, qsizetype length)
{
    const qsizetype window = qMin(text.size(), length + 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);
    finder.setPosition(length);
    if (finder.isAtBoundary())
        return length;
    if (finder.toPreviousBoundary() > 0)
        return finder.position();
    // One character of more than length code units: at least keep pairs whole.
    return text.at(length).isLowSurrogate() ? length - 1 : length;
}

} // namespace

QString shownPart(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    return text.left(cutAt(text, length)) + Ellipsis;
}

QString isolated(const QString &text, qsizetype length)
{
    if (text.isEmpty())
        return text;
    return FirstStrongIsolate + shownPart(text, length) + PopDirectionalIsolate;
}

QString plainHoverText(const QStringList &lines)
{
    // Rich text that holds nothing but the escaped lines: a hover text whose
    // first line looks like markup would be read as markup otherwise. A line
    // an address's length keeps to one line, as a plain hover text would;
    // a longer one wraps at the hover text's width.
    QString html;
    for (const QString &line : lines) {
        html += line.size() <= UnwrappedLength
                    ? QLatin1String("<div style=\"white-space:pre\">")
                    : QLatin1String("<div style=\"white-space:pre-wrap\">");
        html += isolated(line).toHtmlEscaped();
        html += QLatin1String("</div>");
    }
    return html;
}

QString captionText(const QString &text)
{
    QString caption = shownPart(text);
    caption.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return caption;
}

} // namespace pelmora::web
