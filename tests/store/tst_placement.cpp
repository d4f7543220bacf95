/*
 * Checks that four integers are read from the [form] section of an INI file and written back
 * without disturbing the bytes around them. A file goes through readPlacement into a Placement,
 * which is flattened to a list for comparison; a key that is absent or unusable falls back to its
 * own default out of 10, 10, 1200, 800. The write tests all save the same constant, compare the
 * whole file, then read it again. Number parsing and the plain byte round trip of IniFile are
 * tested apart from any file.
 */
#include "../common/textbytes.h"
#include "fsfixtures.h"
#include "store/ini.h"
#include "store/placement.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <climits>

using namespace pelmora::store;

using fixtures::utf16le;

namespace {

// The expected lists in the tables use this same order, so it must not change alone.
QList<int> values(const Placement &p)
{
    return {p.left, p.top, p.width, p.height};
}

// No value equals its default, so a read that fell back to the defaults after a write would be
// noticed. The negative one also exercises the sign.
const Placement stored{-5, 7, 800, 600};
// Must agree with stored, in this order of keys: it is pasted into the expected bytes of several
// write tests.
const QByteArray storedLines = "left=-5\r\ntop=7\r\nwidth=800\r\nheight=600\r\n";

} // namespace

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void parseInt_data();
    void parseInt();
    void read_data();
    void read();
    void readWithoutFile();
    void writeNewFile();
    void write_data();
    void write();
    void writeFailure_data();
    void writeFailure();
    void iniKeepsEveryByte_data();
    void iniKeepsEveryByte();
};

void TestPlacement::parseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Compared only where valid is true; the 0 in refused rows is a filler.
    QTest::addColumn<int>("value");

    QTest::newRow("0x20") << "0x20" << true << 32;
    QTest::newRow("0X20") << "0X20" << true << 32;
    QTest::newRow("$20") << "$20" << true << 32;
    QTest::newRow("x20") << "x20" << true << 32;
    QTest::newRow("X20") << "X20" << true << 32;
    QTest::newRow("-0x20") << "-0x20" << true << -32;
    QTest::newRow("+$1f") << "+$1f" << true << 31;
    // Hex digits fill 32 bits, which are then read as a signed number: $FFFFFFFF is -1 and
    // $80000000 is INT_MIN. A minus sign in front negates that result, so -$FFFFFFFF is 1.
    QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << true << -1;
    QTest::newRow("-$FFFFFFFF") << "-$FFFFFFFF" << true << 1;
    QTest::newRow("$80000000") << "$80000000" << true << INT_MIN;
    // The limit is on the value, not on the number of digits: this has nine and fits, while
    // $100000000, also nine, needs 33 bits and is refused.
    QTest::newRow("leading zeros, hex") << "$000000020" << true << 32;
    QTest::newRow("$100000000") << "$100000000" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("$ alone") << "$" << false << 0;
    QTest::newRow("0x0x5") << "0x0x5" << false << 0;
    QTest::newRow("$ then g") << "$1g" << false << 0;

    QTest::newRow("-5") << "-5" << true << -5;
    QTest::newRow("+7") << "+7" << true << 7;
    QTest::newRow("blanks before") << "  25" << true << 25;
    QTest::newRow("leading zeros") << "00012" << true << 12;
    // Decimal numbers do not wrap as hex ones do: 2147483648 is refused, although $80000000, the
    // same bits, is accepted.
    QTest::newRow("2147483647") << "2147483647" << true << INT_MAX;
    QTest::newRow("-2147483648") << "-2147483648" << true << INT_MIN;
    QTest::newRow("2147483648") << "2147483648" << false << 0;
    QTest::newRow("-2147483649") << "-2147483649" << false << 0;
    QTest::newRow("many digits") << "99999999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("abc") << "abc" << false << 0;
    QTest::newRow("12px") << "12px" << false << 0;
    QTest::newRow("blank after") << "25 " << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    QTest::newRow("two signs") << "+-5" << false << 0;
    // U+FF15 counts as a digit for Unicode, and QChar::isDigit would accept it; only ASCII digits
    // may pass here.
    QTest::newRow("fullwidth digit") << QString::fromUtf16(u"\uFF15") << false << 0;
}

void TestPlacement::parseInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // The optional keeps a refused text apart from a valid 0.
    const std::optional<int> parsed = parseProfileInt(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestPlacement::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("expected");

    // Blanks around a value in the file do not count: "width= 25 " gives 25, though
    // parseProfileInt itself refuses "25 ".
    QTest::newRow("all four") << QByteArray(
                                     "[form]\r\nleft=-5\r\ntop=+7\r\nwidth= 25 \r\nheight=0x20\r\n")
                              << QList<int>{-5, 7, 25, 32};
    // Section and key names match in any letter case. The two keys not given, top and width, take
    // their defaults.
    QTest::newRow("capitals") << QByteArray("[FORM]\r\nHEIGHT=300\r\nLeft=3\r\n")
                              << QList<int>{3, 10, 1200, 300};
    QTest::newRow("width abc") << QByteArray("[form]\r\nwidth=abc\r\n")
                               << QList<int>{10, 10, 1200, 800};
    QTest::newRow("width empty") << QByteArray("[form]\r\nwidth=\r\n")
                                 << QList<int>{10, 10, 1200, 800};
    QTest::newRow("width 12px") << QByteArray("[form]\r\nwidth=12px\r\n")
                                << QList<int>{10, 10, 1200, 800};
    QTest::newRow("width 2147483648")
        << QByteArray("[form]\r\nwidth=2147483648\r\n") << QList<int>{10, 10, 1200, 800};
    // Any value that fits an int is passed on as it is, without a clamp to a sensible size.
    QTest::newRow("width 2147483647")
        << QByteArray("[form]\r\nwidth=2147483647\r\n") << QList<int>{10, 10, INT_MAX, 800};
    QTest::newRow("width without =")
        << QByteArray("[form]\r\nwidth\r\n") << QList<int>{10, 10, 1200, 800};
    QTest::newRow("tabs, LF only")
        << QByteArray("[form]\nleft=\t42\t\n") << QList<int>{42, 10, 1200, 800};
    // Just top=3 counts. Keys before the first header or under another section are ignored, even
    // when their names match.
    QTest::newRow("only its own section")
        << QByteArray("left=1\r\n[other]\r\nleft=2\r\n[form]\r\ntop=3\r\n[later]\r\nwidth=4\r\n")
        << QList<int>{10, 3, 1200, 800};
    QTest::newRow("first key wins")
        << QByteArray("[form]\r\nleft=1\r\nleft=2\r\n") << QList<int>{1, 10, 1200, 800};
    // The value is 2047 zeros and then a 5. Read whole it would be 5; cut after 2047 characters
    // only zeros remain, so the width is 0 and not the default.
    QTest::newRow("value cut at 2047 characters")
        << QByteArray("[form]\r\nwidth=" + QByteArray(2047, '0') + "5\r\n")
        << QList<int>{10, 10, 0, 800};
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF[form]\r\nleft=4\r\n")
                                << QList<int>{4, 10, 1200, 800};
    QTest::newRow("UTF-16") << utf16le("[form]\r\nleft=5\r\n") << QList<int>{5, 10, 1200, 800};
    // The length is passed because the text starts with a zero byte, where QByteArray would
    // otherwise stop and leave an empty file to test.
    QTest::newRow("garbage") << QByteArray("\x00\xFF[form\r\n==\r\n", 14)
                             << QList<int>{10, 10, 1200, 800};
}

void TestPlacement::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.ini");
    fixtures::writeBytes(path, bytes);
    QCOMPARE(values(readPlacement(path)), expected);
}

void TestPlacement::readWithoutFile()
{
    QTemporaryDir dir;
    const QList<int> defaults{10, 10, 1200, 800};
    QCOMPARE(values(readPlacement(dir.filePath("data.ini"))), defaults);
    // Unlike loadMemos, the reader does not fail on a folder at the path: it gives the defaults,
    // as for a missing file.
    QVERIFY(QDir(dir.path()).mkdir("data.ini"));
    QCOMPARE(values(readPlacement(dir.filePath("data.ini"))), defaults);
}

void TestPlacement::writeNewFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.ini");
    writePlacement(path, stored);
    QCOMPARE(fixtures::readBytes(path), "[form]\r\n" + storedLines);
    QCOMPARE(values(readPlacement(path)), values(stored));
    QCOMPARE(fixtures::entries(dir.path()), QStringList{"data.ini"});
}

void TestPlacement::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The mix of CRLF and LF line ends and the non-ASCII bytes in [b] must both come through as
    // they were.
    QTest::newRow("values replaced, rest untouched")
        << QByteArray("; note\r\n[a]\r\nx=1\r\n[form]\r\nleft=1\r\ntop=2\r\nwidth=3\r\nheight=4\r\n"
                      "[b]\ny=\xE9\x82\xA0\n")
        << QByteArray("; note\r\n[a]\r\nx=1\r\n[form]\r\n" + storedLines + "[b]\ny=\xE9\x82\xA0\n");
    // Indent, key spelling and line end stay, but the blanks around "=" go: "  LEFT = 1" becomes "
    // LEFT=-5". WIDTH gains the "=" it lacked, and the last line still has no line end.
    QTest::newRow("spelling and indent of keys kept")
        << QByteArray("[FORM]\r\n  LEFT = 1\r\nTop=2\nWIDTH\r\nheight=4")
        << QByteArray("[FORM]\r\n  LEFT=-5\r\nTop=7\nWIDTH=800\r\nheight=600");
    // width is replaced where it stands; the other three go in behind the last line with text, so
    // the blank line still separates the section from [next].
    QTest::newRow("missing keys at the end of the section")
        << QByteArray("[form]\r\nwidth=3\r\nother=x\r\n\r\n[next]\r\nk=v\r\n")
        << QByteArray("[form]\r\nwidth=800\r\nother=x\r\nleft=-5\r\ntop=7\r\nheight=600\r\n\r\n"
                      "[next]\r\nk=v\r\n");
    // The last line has no line end, so one is added first; otherwise the header would run on as
    // "k=v[form]".
    QTest::newRow("section added at the end")
        << QByteArray("[other]\r\nk=v") << QByteArray("[other]\r\nk=v\r\n[form]\r\n" + storedLines);
    QTest::newRow("empty file") << QByteArray() << QByteArray("[form]\r\n" + storedLines);
    QTest::newRow("UTF-16 stays UTF-16")
        << utf16le("[x]\r\n[form]\r\nleft=1\r\n")
        << utf16le("[x]\r\n[form]\r\nleft=-5\r\ntop=7\r\nwidth=800\r\n"
                   "height=600\r\n");
    // Found by the fault suite: another program's dangling byte was lost.
    QTest::newRow("UTF-16 with an odd last byte: kept behind the added text")
        << utf16le("[other]\r\nk=v\r\n") + "A"
        << utf16le("[other]\r\nk=v\r\n[form]\r\n" + QString::fromLatin1(storedLines)) + "A";
}

void TestPlacement::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.ini");
    fixtures::writeBytes(path, before);
    writePlacement(path, stored);
    QCOMPARE(fixtures::readBytes(path), after);
    QCOMPARE(values(readPlacement(path)), values(stored));
}

void TestPlacement::writeFailure_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("folder at the path") << "folder";
    QTest::newRow("folder missing") << "no folder";
    QTest::newRow("immutable file") << "immutable file";
    QTest::newRow("immutable folder") << "immutable folder";
}

void TestPlacement::writeFailure()
{
    QFETCH(QString, kind);
    QTemporaryDir temp;
    const QString folder = temp.filePath("app");
    QVERIFY(QDir().mkpath(folder));
    QString path = QDir(folder).filePath("data.ini");
    const QByteArray old = "[form]\r\nleft=1\r\n";
    // Declared after temp and so destroyed before it: QTemporaryDir cannot delete what is still
    // immutable.
    fixtures::Immutable immutable;
    if (kind == "folder") {
        QVERIFY(QDir(folder).mkdir("data.ini"));
    } else if (kind == "no folder") {
        path = temp.filePath("missing/data.ini");
    } else {
        fixtures::writeBytes(path, old);
        if (!immutable.set(kind == "immutable file" ? path : folder))
            QSKIP(
                "cannot set the immutable flag here (needs CAP_LINUX_IMMUTABLE and ext4 or alike)");
    }
    // Taken after the setup, so any later difference comes from the failed write.
    const QStringList before = fixtures::entries(folder);

    // The same text is expected for each kind of failure, with no reason from the system in it.
    QCOMPARE(fixtures::failureOf([&] { writePlacement(path, stored); }),
             "Unable to write to " + QDir::toNativeSeparators(path));
    QCOMPARE(fixtures::entries(folder), before);
    // True for the immutable kinds alone; the others have a folder or nothing at the path, and no
    // old bytes to compare.
    if (QFileInfo(path).isFile())
        QCOMPARE(fixtures::readBytes(path), old);
}

void TestPlacement::iniKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Found by fuzz_ini: the last byte of an odd-length UTF-16 text was dropped.
    QTest::newRow("fuzz_ini: UTF-16 with an odd last byte") << utf16le("[form]\r\n") + "A";
    // Three bytes are the mark and half a UTF-16 unit, so there is not one whole character to
    // decode.
    QTest::newRow("fuzz_ini: UTF-16 mark and one byte") << QByteArray("\xFF\xFE\x00", 3);
    // D800 is half of a surrogate pair. A conversion that put a replacement character in its place
    // would change the bytes.
    QTest::newRow("fuzz_ini: UTF-16 lone surrogate") << utf16le(QString(QChar(0xD800)) + "=x");
}

// Read and written back untouched, a text keeps its bytes.
void TestPlacement::iniKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(IniFile::fromBytes(bytes).toBytes(), bytes);
}

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
