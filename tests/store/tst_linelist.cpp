/*
 * Checks how a list of text lines becomes the bytes of a file and how such bytes become lines
 * again. The first tests stay in memory and hold the decoder and encoder to exact byte tables,
 * then join them in a round trip. The later ones go through real files in a temporary folder:
 * saving, loading, skipping a save that would change nothing, and the message of a load that
 * fails. Each test makes its own folder, so no row depends on what another left behind.
 */
#include "fsfixtures.h"
#include "store/linelist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

namespace {

// fromHex skips characters that are not hex digits, so the blanks between the bytes are only for
// reading: "61 0D 0A" gives three bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Without a length fromUtf16 stops at the first NUL and takes a leading U+FEFF as a byte order
// mark. Rows that need either character in their text therefore build it from a QChar.
QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

const QString noMapping = QStringLiteral(
    "No mapping for the Unicode character exists in the target multi-byte code page");

} // namespace

// Qt Test calls a slot once for every row its namesake ending in _data adds, so a new case is a
// new row and needs no code.
class TestLineList : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void decodeFailure_data();
    void decodeFailure();
    void encode_data();
    void encode();
    void roundTrip_data();
    void roundTrip();
    void saveThenLoad();
    void saveIfChanged_data();
    void saveIfChanged();
    void loadFailure_data();
    void loadFailure();
};

void TestLineList::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("firstUndecoded"); // -1: every byte decoded

    // Line breaks
    QTest::newRow("empty file") << QByteArray() << QStringList() << -1;
    // A break ends a line and does not open another, so "61" and "61 0D 0A" both read as one line.
    // A break alone is one empty line, while an empty file has no lines.
    QTest::newRow("no final break") << hex("61") << QStringList{"a"} << -1;
    QTest::newRow("final CR LF") << hex("61 0D 0A") << QStringList{"a"} << -1;
    QTest::newRow("only CR LF") << hex("0D 0A") << QStringList{""} << -1;
    QTest::newRow("empty middle line")
        << hex("61 0D 0A 0D 0A 62 0D 0A") << QStringList{"a", "", "b"} << -1;
    QTest::newRow("CR, LF") << hex("61 0D 62 0A 63") << QStringList{"a", "b", "c"} << -1;
    QTest::newRow("LF CR is two breaks") << hex("61 0A 0D 62") << QStringList{"a", "", "b"} << -1;
    // The first CR ends "a"; the CR LF after it is one break and ends an empty line.
    QTest::newRow("CR then CR LF") << hex("61 0D 0D 0A") << QStringList{"a", ""} << -1;
    QTest::newRow("NUL is a character")
        << hex("61 00 62 0D 0A") << QStringList{QString("a") + QChar(0) + "b"} << -1;

    // Marks
    QTest::newRow("UTF-8 mark") << hex("EF BB BF 61 0D 0A E3 81 82") << QStringList{"a", u16(u"あ")}
                                << -1;
    QTest::newRow("UTF-8 mark only") << hex("EF BB BF") << QStringList() << -1;
    // Only the first mark is taken off. The same three bytes again are the character U+FEFF and
    // stay in the line.
    QTest::newRow("second UTF-8 mark is text")
        << hex("EF BB BF EF BB BF 61") << QStringList{QChar(0xFEFF) + QString("a")} << -1;
    QTest::newRow("UTF-8 outside the BMP")
        << hex("EF BB BF F0 A0 AE B7") << QStringList{u16(u"𠮷")} << -1;
    QTest::newRow("UTF-16 LE") << hex("FF FE 61 00 0D 00 0A 00 42 30")
                               << QStringList{"a", u16(u"あ")} << -1;
    QTest::newRow("UTF-16 BE") << hex("FE FF 00 61 00 0A 30 42") << QStringList{"a", u16(u"あ")}
                               << -1;
    // 61 00 is "a"; the 62 left over has no second byte and is dropped without counting as
    // undecoded. With no whole unit before it, an odd byte is an error instead, see
    // decodeFailure_data().
    QTest::newRow("UTF-16 odd last byte") << hex("FF FE 61 00 62") << QStringList{"a"} << -1;
    QTest::newRow("UTF-16 mark only") << hex("FF FE") << QStringList() << -1;
    QTest::newRow("half a mark is code page text") << hex("FF") << QStringList{u16(u"\uFFFD")} << 0;

    // Code page 932, Windows table: where it differs from plain Shift_JIS
    QTest::newRow("5C backslash") << hex("5C 7E") << QStringList{"\\~"} << -1;
    // Plain Shift_JIS tables give U+301C for this pair. Encoding has to agree with the choice made
    // here, or a saved line would come back changed.
    QTest::newRow("8160 fullwidth tilde") << hex("81 60") << QStringList{u16(u"\uFF5E")} << -1;
    QTest::newRow("8161 parallel") << hex("81 61") << QStringList{u16(u"\u2225")} << -1;
    QTest::newRow("817C fullwidth minus") << hex("81 7C") << QStringList{u16(u"\uFF0D")} << -1;
    QTest::newRow("8191 8192 81CA")
        << hex("81 91 81 92 81 CA") << QStringList{u16(u"\uFFE0\uFFE1\uFFE2")} << -1;
    QTest::newRow("8740 NEC row 13") << hex("87 40") << QStringList{u16(u"\u2460")} << -1;
    // ED 40 and FA 5C read as the same character, and encode_data() expects FA 5C for it, so
    // encoding what was decoded need not give the same bytes.
    QTest::newRow("ED40 NEC-selected IBM") << hex("ED 40") << QStringList{u16(u"\u7E8A")} << -1;
    QTest::newRow("FA5C IBM extension") << hex("FA 5C") << QStringList{u16(u"\u7E8A")} << -1;
    QTest::newRow("hiragana, katakana") << hex("82 A0 B1") << QStringList{u16(u"あｱ")} << -1;
    QTest::newRow("controls 1A 1C 7F")
        << hex("1A 1C 7F") << QStringList{u16(u"\u001A\u001C\u007F")} << -1;

    // Invalid code page bytes are replaced, never an error
    QTest::newRow("invalid single byte") << hex("61 80 62") << QStringList{u16(u"a\uFFFDb")} << 0;
    QTest::newRow("lead byte at the end") << hex("61 81") << QStringList{u16(u"a\uFFFD")} << 0;
    // The lead byte 81 must not swallow the 0D after it, or the two lines would run together.
    QTest::newRow("lead byte before a break")
        << hex("81 0D 0A 62") << QStringList{u16(u"\uFFFD"), "b"} << 0;
    // Both bytes of the pair go into one U+FFFD; the 40 does not come back as "@".
    QTest::newRow("unassigned pair") << hex("85 40 61") << QStringList{u16(u"\uFFFDa")} << 0;

    // Without a mark: what today's editors write is UTF-8, and the program's
    // own files are the code page; bytes neither can read are found.
    QTest::newRow("UTF-8 without a mark")
        << hex("E6 97 85 E8 A1 8C 0D 0A 61") << QStringList{u16(u"旅行"), "a"} << -1;
    // This row and the next pull in opposite directions. Both byte strings are valid UTF-8 and
    // readable as the code page, yet here UTF-8 has to win and there the half-width katakana, so a
    // fixed order of trying the two encodings fails one of them.
    QTest::newRow("UTF-8 without a mark that the code page also takes")
        << hex("E3 81 82 E3 81 84") << QStringList{u16(u"あい")} << -1;
    QTest::newRow("half-width katakana that is valid UTF-8 by chance")
        << hex("C3 BD C4 B1") << QStringList{u16(u"ﾃｽﾄｱ")} << -1;
    QTest::newRow("two-byte UTF-8 the code page cannot read")
        << hex("43 C3 80") << QStringList{u16(u"CÀ")} << -1;
    QTest::newRow("code page text that is no UTF-8")
        << hex("97 B7 8D 73 8C 76 89 E6") << QStringList{u16(u"旅行計画")} << -1;
    // FF spoils the second line and 80 the third. The index counts from 0 and names the first of
    // them, so 1 is expected.
    QTest::newRow("neither: the first line that did not decode")
        << hex("61 0D 0A 97 B7 8D 73 FF 8C 76 89 E6 0D 0A 80")
        << QStringList{"a", u16(u"旅行\uFFFD計画"), u16(u"\uFFFD")} << 1;
}

void TestLineList::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, firstUndecoded);
    const LineListText text = decodeLineListText(bytes);
    QCOMPARE(text.lines, lines);
    QCOMPARE(text.firstUndecodedLine, qsizetype(firstUndecoded));
    QCOMPARE(decodeLineList(bytes), lines);
}

// Every row starts with a mark, which settles the encoding, so damage is an error here. Without
// the mark a stray 80 only becomes U+FFFD, as in decode_data().
void TestLineList::decodeFailure_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("UTF-8 stray continuation") << hex("EF BB BF 61 80");
    QTest::newRow("UTF-8 cut at the end") << hex("EF BB BF 61 E3 81");
    QTest::newRow("UTF-8 overlong") << hex("EF BB BF C0 80");
    QTest::newRow("UTF-8 surrogate") << hex("EF BB BF ED A0 80");
    QTest::newRow("UTF-8 past U+10FFFF") << hex("EF BB BF F4 90 80 80");
    QTest::newRow("UTF-8 byte FF") << hex("EF BB BF FF");
    QTest::newRow("UTF-16 LE one byte") << hex("FF FE 61");
    QTest::newRow("UTF-16 BE one byte") << hex("FE FF 61");
}

void TestLineList::decodeFailure()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(fixtures::failureOf([&] { decodeLineList(bytes); }), noMapping);
}

void TestLineList::encode_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    // No lines give no bytes and one empty line gives 0D 0A, so the two lists stay distinct in a
    // file.
    QTest::newRow("empty list") << QStringList() << QByteArray();
    QTest::newRow("one empty string") << QStringList{""} << hex("0D 0A");
    QTest::newRow("a, empty, b") << QStringList{"a", "", "b"} << hex("61 0D 0A 0D 0A 62 0D 0A");
    // Breaks inside a string are not escaped: these bytes read back as the three lines a, b and c.
    QTest::newRow("breaks inside kept") << QStringList{"a\rb\nc"} << hex("61 0D 62 0A 63 0D 0A");
    QTest::newRow("controls") << QStringList{u16(u"\u001A\u001C\u007F")} << hex("1A 1C 7F 0D 0A");
    QTest::newRow("Windows-table characters")
        << QStringList{u16(u"\\\uFF5E\uFF0D\u2225"), u16(u"\u2460\u7E8Aあｱ")}
        << hex("5C 81 60 81 7C 81 61 0D 0A 87 40 FA 5C 82 A0 B1 0D 0A");
    // Characters with several codes take the one Windows writes.
    QTest::newRow("duplicates") << QStringList{u16(u"\u2235\uFFE2\u2252\u2160\u2170")}
                                << hex("81 E6 81 CA 81 E0 87 54 FA 40 0D 0A");

    // Outside code page 932 the whole file goes out as UTF-8 with its mark.
    QTest::newRow("emoji") << QStringList{"a", u16(u"😀")}
                           << hex("EF BB BF 61 0D 0A F0 9F 98 80 0D 0A");
    QTest::newRow("surrogate pair kanji")
        << QStringList{u16(u"𠮷")} << hex("EF BB BF F0 A0 AE B7 0D 0A");
    QTest::newRow("Hangul") << QStringList{u16(u"한")} << hex("EF BB BF ED 95 9C 0D 0A");
    QTest::newRow("accented Latin") << QStringList{u16(u"é")} << hex("EF BB BF C3 A9 0D 0A");
    // In code page 932 the byte 5C reads as a backslash, so writing the yen sign as 5C would lose
    // it. The wave dash below is alike: 81 60 would come back as U+FF5E.
    QTest::newRow("yen sign") << QStringList{u16(u"\u00A5")} << hex("EF BB BF C2 A5 0D 0A");
    QTest::newRow("Shift_JIS wave dash")
        << QStringList{u16(u"\u301C")} << hex("EF BB BF E3 80 9C 0D 0A");
    QTest::newRow("lone surrogate")
        << QStringList{QString(QChar(0xD800)) + "a"} << hex("EF BB BF EF BF BD 61 0D 0A");
}

// Both sides are compared as hex text, so a mismatch prints readable bytes.
void TestLineList::encode()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeLineList(lines).toHex(' '), bytes.toHex(' '));
}

void TestLineList::roundTrip_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty strings everywhere") << QStringList{"", "a", "", ""};
    QTest::newRow("NUL") << QStringList{QString("x") + QChar(0) + "y"};
    QTest::newRow("Japanese") << QStringList{u16(u"日本語のメモ"), u16(u"～①纊ｱ"), "ascii"};
    // "ﾃｽﾄｱ" is written as C3 BD C4 B1 and a break, which is also valid UTF-8. The line survives
    // only if the decoder picks the code page.
    QTest::newRow("half-width katakana") << QStringList{u16(u"ﾃｽﾄｱ"), u16(u"ﾃｽ")};
    QTest::newRow("mixed with emoji") << QStringList{u16(u"日本語"), u16(u"😀 한 é"), ""};
}

void TestLineList::roundTrip()
{
    QFETCH(QStringList, lines);
    QCOMPARE(decodeLineList(encodeLineList(lines)), lines);
}

void TestLineList::saveThenLoad()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    // The old content is longer than the nine bytes saved next, so a save that left the old tail
    // in place would show.
    fixtures::writeBytes(path, QByteArray(100, 'x'));

    const QStringList lines{u16(u"あ"), "", "b"};
    saveLineList(path, lines);
    QCOMPARE(fixtures::readBytes(path), encodeLineList(lines));
    QCOMPARE(loadLineList(path), lines);
    QCOMPARE(fixtures::entries(dir.path()), QStringList{"list.txt"});

    // QFileInfo also gives size 0 for a missing file. The load after it proves that the file
    // exists, since loading a missing one fails.
    saveLineList(path, {});
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(loadLineList(path), QStringList());
}

void TestLineList::saveIfChanged_data()
{
    QTest::addColumn<QByteArray>("stored"); // "<missing>": no file
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("written");

    const QStringList japanese{u16(u"旅行"), "a"};
    QTest::newRow("the bytes the program writes") << encodeLineList(japanese) << japanese << false;
    QTest::newRow("UTF-8 written by hand, same lines")
        << hex("E6 97 85 E8 A1 8C 0A 61") << japanese << false;
    QTest::newRow("UTF-8 with its mark, same lines")
        << hex("EF BB BF E6 97 85 E8 A1 8C 0D 0A 61 0D 0A") << japanese << false;
    QTest::newRow("UTF-8 written by hand, lines changed")
        << hex("E6 97 85 E8 A1 8C 0A 61") << QStringList{u16(u"旅行"), "b"} << true;
    // The stored bytes decode to the very line passed in, yet the file must be written: equal
    // lines do not count as unchanged when a byte was replaced on the way.
    QTest::newRow("bytes that did not decode")
        << hex("97 B7 FF 0D 0A") << QStringList{u16(u"旅\uFFFD")} << true;
    QTest::newRow("no file yet") << QByteArray("<missing>") << QStringList() << true;
}

// A list nobody changed is never rewritten, whatever encoding its file has.
void TestLineList::saveIfChanged()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, lines);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    if (stored != "<missing>")
        fixtures::writeBytes(path, stored);
    QCOMPARE(saveLineListsIfChanged({{path, lines}}), written);
    QCOMPARE(fixtures::readBytes(path), written ? encodeLineList(lines) : stored);
    QCOMPARE(fixtures::entries(dir.path()), QStringList{"list.txt"});
}

void TestLineList::loadFailure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("link loop") << "loop"
                               << "Too many levels of symbolic links";
    QTest::newRow("no read permission") << "unreadable"
                                        << "Permission denied";
}

void TestLineList::loadFailure()
{
#ifndef Q_OS_LINUX
    QSKIP("the system texts below are Linux ones");
#endif
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("list.txt"));
    } else if (kind == "loop") {
        // A link that points to itself never resolves to a file, which gives the loop error.
        QVERIFY(QFile::link(path, path));
    } else if (kind == "unreadable") {
        // Permission bits do not stop root from reading, so the load would succeed and the row
        // would fail for no reason.
        if (fixtures::runningAsRoot())
            QSKIP("root reads files without read permission");
        fixtures::writeBytes(path, "a\r\n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path would stay
    // as it is.
    const QString expected =
        QString("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
    QCOMPARE(fixtures::failureOf([&] { loadLineList(path); }), expected);
}

QTEST_GUILESS_MAIN(TestLineList)
#include "tst_linelist.moc"
