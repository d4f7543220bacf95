// The INI text under arbitrary bytes and settings: reading and writing back
// untouched gives the same bytes; a value set is read back, also after a
// round trip through bytes; values of sections not set are unchanged; and a
// number written is read back as that number.
//
// Input: one byte n (1 + n % 4 settings), then per setting three strings
// (a length byte and that many bytes each: section, key, value), then the
// INI bytes.

#include "store/ini.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using pelmora::store::IniFile;
using pelmora::store::parseProfileInt;

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

struct Reader
{
    const std::uint8_t *data;
    std::size_t size;
    std::size_t pos = 0;

    QByteArray take(std::size_t n)
    {
        n = n < size - pos ? n : size - pos;
        const QByteArray out(reinterpret_cast<const char *>(data + pos), qsizetype(n));
        pos += n;
        return out;
    }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
};

// Printable ASCII without the characters that the name's place can't hold;
// blanks at the ends are cut, as reading cuts them.
QString cleaned(const QByteArray &raw, const char *excluded)
{
    QString out;
    for (const char c : raw)
        if (c >= 0x20 && c < 0x7F && !std::strchr(excluded, c))
            out += QLatin1Char(c);
    while (out.startsWith(QLatin1Char(' ')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

struct Setting
{
    QString section;
    QString key;
    QString value;
};

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names that occur in the text, as probes for what must not change.
void collectNames(const QByteArray &bytes, QStringList &sections, QStringList &keys)
{
    const QString text = bytes.startsWith("\xFF\xFE")
                             ? QString(reinterpret_cast<const QChar *>(bytes.constData() + 2),
                                       (bytes.size() - 2) / 2)
                             : QString::fromLatin1(bytes);
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
            sections << t.mid(1, t.indexOf(QLatin1Char(']')) - 1);
        else if (!t.isEmpty())
            keys << line.section(QLatin1Char('='), 0, 0).trimmed();
        if (sections.size() > 8 || keys.size() > 16)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Reader in{data, size};
    const int count = 1 + in.byte() % 4;
    QList<Setting> settings;
    for (int i = 0; i < count; ++i) {
        Setting s;
        s.section = cleaned(in.take(in.byte() % 16), "[]");
        s.key = cleaned(in.take(in.byte() % 16), "[]=");
        s.value = cleaned(in.take(in.byte() % 32), "");
        if (!s.section.isEmpty() && !s.key.isEmpty())
            settings.append(s);
    }
    const QByteArray original = in.take(size);

    const IniFile untouched = IniFile::fromBytes(original);
    if (untouched.toBytes() != original)
        fail("bytes read and written back untouched change");

    IniFile ini = IniFile::fromBytes(original);
    for (const Setting &s : settings) {
        ini.setValue(s.section, s.key, s.value);
        if (ini.value(s.section, s.key) != s.value)
            fail("a value set is not read back:", s.section + "/" + s.key + "=" + s.value);
    }
    const IniFile reread = IniFile::fromBytes(ini.toBytes());
    for (qsizetype i = 0; i < settings.size(); ++i) {
        // A later setting of the same name wins.
        bool overridden = false;
        for (qsizetype j = i + 1; j < settings.size(); ++j)
            overridden = overridden || (same(settings[j].section, settings[i].section) &&
                                        same(settings[j].key, settings[i].key));
        if (!overridden && reread.value(settings[i].section, settings[i].key) != settings[i].value)
            fail("a value set is lost in the bytes:", settings[i].key);
    }

    QStringList sections;
    QStringList keys;
    collectNames(original, sections, keys);
    for (const QString &section : sections) {
        bool touched = false;
        for (const Setting &s : settings)
            touched = touched || same(s.section, section);
        if (touched)
            continue;
        for (const QString &key : keys)
            if (reread.value(section, key) != untouched.value(section, key))
                fail("another section changed:", section + "/" + key);
    }

    // Numbers: what is written as a value reads back as that number.
    for (const Setting &s : settings) {
        const QByteArray utf8 = s.value.toUtf8();
        int n = 0;
        std::memcpy(&n, utf8.constData(),
                    std::min<std::size_t>(sizeof n, std::size_t(utf8.size())));
        if (parseProfileInt(QString::number(n)) != n)
            fail("a number is not read back:", QString::number(n));
        (void)parseProfileInt(s.value);
        (void)parseProfileInt(QString::fromLatin1(original.left(64)));
    }
    return 0;
}
