#include "showntext.h"

#include <QTextBoundaryFinder>

namespace pelmora::web {

namespace {

constexpr QChar FirstStrongIsolate(0x2068);
constexpr QChar PopDirectionalIsolate(0x2069);
constexpr QChar Ellipsis(0x2026);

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
    // first line looks like markup would be read as markup otherwise.
    QString html = QStringLiteral("<p style=\"white-space:pre-wrap\">");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            html += QLatin1String("<br>");
        html += isolated(lines[i]).toHtmlEscaped();
    }
    return html + QLatin1String("</p>");
}

QString captionText(const QString &text)
{
    QString caption = shownPart(text);
    caption.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return caption;
}

} // namespace pelmora::web
