// The line-list decoder under arbitrary bytes: it throws pelmora::Failure or
// returns lines, never crashes; lines never hold a break; and lines the files
// can hold (no lone surrogate) come back unchanged from encode and decode.

#include "store/failure.h"
#include "store/linelist.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QStringList &lines)
{
    std::fprintf(stderr, "%s\n", what);
    for (const QString &line : lines)
        std::fprintf(stderr, "  line: %s\n", line.toUtf8().toHex(' ').constData());
    std::abort();
}

void roundTrip(const QStringList &lines)
{
    for (const QString &line : lines)
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')) ||
            !line.isValidUtf16()) // a lone surrogate
            return;
    const QByteArray encoded = pelmora::store::encodeLineList(lines);
    QStringList again;
    try {
        again = pelmora::store::decodeLineList(encoded);
    } catch (const pelmora::Failure &) {
        fail("the encoded lines do not decode", lines);
    }
    if (again != lines)
        fail("decode(encode(lines)) differs from lines", lines);
    if (pelmora::store::encodeLineList(again) != encoded)
        fail("encoding is not stable", lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    // The bytes as a file.
    try {
        const QStringList lines = pelmora::store::decodeLineList(bytes);
        for (const QString &line : lines)
            if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
                fail("a decoded line holds a break", lines);
        roundTrip(lines);
    } catch (const pelmora::Failure &) {
    }

    // The bytes as UTF-16 text, cut into lines at U+0000: any character at all,
    // those the code page holds and those it doesn't, on the encoding side.
    const QString text(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    roundTrip(text.split(QChar(0)));
    return 0;
}
