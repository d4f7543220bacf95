/*
 * Decides what typed text opens: a complete address, the typed text itself, or nothing, with a
 * reason. The host pattern runs first and settles local, numeric and dotted names; the scheme
 * pattern gets what is left. Text that passes neither is sorted into a refusal by its spaces, then
 * by a missing dot.
 */
#include "address.h"

#include "texts.h"

#include <QRegularExpression>

namespace pelmora::ui {

namespace {

// host, then an optional :port, then an optional path, query or fragment.
const QRegularExpression &hostForm()
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\[[0-9A-Fa-f:.]+\]|[^\s/?#:@\[\]]+)(:\d{1,5})?([/?#]\S*)?$)"));
    return form;
}

const QRegularExpression &schemeForm()
{
    static const QRegularExpression form(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*:)"));
    return form;
}

bool isNumeric(const QString &host)
{
    static const QRegularExpression ipv4(QStringLiteral(R"(^\d{1,3}(\.\d{1,3}){3}$)"));
    return host.startsWith(QLatin1Char('[')) || ipv4.match(host).hasMatch();
}

// Labels of letters (any script), digits and hyphens, at least two of them.
bool isDomainName(const QString &host)
{
    QString name = host;
    // A closing root dot is dropped, or "example.com." would end in an empty label and fail.
    // "a..b" still fails on its middle label.
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    const QStringList labels = name.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels) {
        if (label.isEmpty() || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
                return false;
        }
    }
    return true;
}

} // namespace

TypedAddress typedAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QRegularExpressionMatch host = hostForm().match(trimmed);
    if (host.hasMatch()) {
        const QString name = host.captured(1);
        if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || isNumeric(name))
            return {QStringLiteral("http://") + trimmed, {}};
        if (isDomainName(name))
            return {QStringLiteral("https://") + trimmed, {}};
    }
    // "localhost:8080" looks like a scheme too; it was taken as a host above.
    if (schemeForm().match(trimmed).hasMatch())
        return {text, {}};
    if (trimmed.contains(QRegularExpression(QStringLiteral(R"(\s)"))))
        return {{}, texts::notAnAddress(trimmed, texts::hasSpaces)};
    // "word" and "word/x" end here; "-a.com" has a dot, so it gets the general refusal below.
    if (host.hasMatch() && !host.captured(1).contains(QLatin1Char('.')))
        return {{}, texts::notAnAddress(trimmed, texts::noDot)};
    return {{}, texts::notAnAddress(trimmed, texts::notAHost)};
}

} // namespace pelmora::ui
