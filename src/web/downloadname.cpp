#include "downloadname.h"

#include "text/bidicontrols.h"

#include <QDir>
#include <QRegularExpression>

namespace pelmora::web {

namespace {

// Long enough for any real name, short enough for every file system's limit
// of 255 bytes even after " (999)" is added.
constexpr qsizetype MaxNameBytes = 200;

bool isReservedDeviceName(const QString &base)
{
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
        QRegularExpression::CaseInsensitiveOption);
    return reserved.match(base).hasMatch();
}

// Splits "archive.tar.gz" into "archive" and ".tar.gz", "a.b.txt" into
// "a.b" and ".txt"; a name without a dot has no extension.
std::pair<QString, QString> splitExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, QString()};
    qsizetype start = dot;
    const qsizetype before = name.lastIndexOf(QLatin1Char('.'), dot - 1);
    if (before > 0 &&
        name.mid(before, dot - before).compare(QLatin1String(".tar"), Qt::CaseInsensitive) == 0)
        start = before;
    return {name.left(start), name.mid(start)};
}

QString cutToBytes(QString text, qsizetype maxBytes)
{
    while (text.toUtf8().size() > maxBytes) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

} // namespace

QString safeDownloadName(const QString &suggested)
{
    QString name = suggested;
    // Only the last path part counts, whichever separator the site used.
    const qsizetype slash =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(slash + 1);
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : std::as_const(name)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || text::isBidiControl(c.unicode()))
            continue;
        if (QStringLiteral("<>:\"|?*").contains(c))
            clean += QLatin1Char('_');
        else
            clean += c;
    }
    // Leading dots hide a file or climb out of the folder; trailing dots and
    // spaces are dropped by some file systems, which would change the name.
    qsizetype from = 0;
    while (from < clean.size() && (clean[from] == QLatin1Char('.') || clean[from].isSpace()))
        ++from;
    qsizetype to = clean.size();
    while (to > from && (clean[to - 1] == QLatin1Char('.') || clean[to - 1].isSpace()))
        --to;
    clean = clean.mid(from, to - from);

    auto [base, extension] = splitExtension(clean);
    if (base.isEmpty() || isReservedDeviceName(base.trimmed()))
        base = QStringLiteral("download");
    extension = cutToBytes(extension, MaxNameBytes / 4);
    base = cutToBytes(base, MaxNameBytes - extension.toUtf8().size()).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("download");
    return base + extension;
}

QString uniqueDownloadPath(const QString &folder, const QString &name,
                           const std::function<bool(const QString &path)> &taken)
{
    const QDir dir(folder);
    const auto [base, extension] = splitExtension(name);
    QString path = dir.filePath(name);
    for (int n = 1; taken(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
    return path;
}

} // namespace pelmora::web
