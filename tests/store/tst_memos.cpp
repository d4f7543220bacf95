/*
 * Saves memo lists in a temporary folder, then checks the exact bytes on disk and the list that
 * comes back. Each test makes its own QTemporaryDir, so none sees another's file. Besides the
 * round trip, the reader is tried on a path with no file, on a folder, and on bytes that do not
 * decode.
 */
#include "fsfixtures.h"
#include "store/memos.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

class TestMemos : public QObject
{
    Q_OBJECT

private slots:
    void missingFileIsEmpty();
    void saveThenLoad_data();
    void saveThenLoad();
    void unreadableFile();
};

void TestMemos::missingFileIsEmpty()
{
    QTemporaryDir dir;
    QCOMPARE(loadMemos(dir.filePath("oboegaki.txt")), QStringList());
    // A folder is no memo file, and no missing one either: it is never
    // opened, and never replaced.
    QVERIFY(QDir(dir.path()).mkdir("oboegaki.txt"));
    QVERIFY2(fixtures::failureOf([&] {
                 loadMemos(dir.filePath("oboegaki.txt"));
             }).contains(QStringLiteral("通常のファイルではない（フォルダー）")),
             "a folder read as a memo file");
}

void TestMemos::saveThenLoad_data()
{
    QTest::addColumn<QStringList>("memos");
    QTest::addColumn<QByteArray>("bytes");
    // Differs from memos only in the line-break row, where "a\r\nb" comes back as "a b": the pair
    // becomes one space, not two.
    QTest::addColumn<QStringList>("loaded");

    QTest::newRow("three") << QStringList{"one", "two", "three"}
                           << QByteArray("one\r\ntwo\r\nthree\r\n")
                           << QStringList{"one", "two", "three"};
    // No memos give a file of zero bytes, which still has to exist after the save.
    QTest::newRow("none") << QStringList() << QByteArray() << QStringList();
    // Each line end closes a memo, so "a\r\n\r\n" is two memos, the second empty, and not three.
    QTest::newRow("empty text, last")
        << QStringList{"a", ""} << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("equal twice") << QStringList{"x", "x"} << QByteArray("x\r\nx\r\n")
                                 << QStringList{"x", "x"};
    // One memo stays one memo: a line break inside it is stored as a space.
    QTest::newRow("line breaks") << QStringList{"a\r\nb", "c\nd", "e\rf"}
                                 << QByteArray("a b\r\nc d\r\ne f\r\n")
                                 << QStringList{"a b", "c d", "e f"};
}

void TestMemos::saveThenLoad()
{
    QFETCH(QStringList, memos);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, loaded);
    QTemporaryDir dir;
    const QString path = dir.filePath("oboegaki.txt");
    saveMemos(path, memos);
    QCOMPARE(fixtures::readBytes(path), bytes);
    QCOMPARE(loadMemos(path), loaded);
    QCOMPARE(fixtures::entries(dir.path()), QStringList{"oboegaki.txt"});
}

void TestMemos::unreadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("oboegaki.txt");
    // After the UTF-8 mark, E3 81 starts a three-byte character whose last byte is missing.
    fixtures::writeBytes(path, "\xEF\xBB\xBF\xE3\x81");
    QCOMPARE(fixtures::failureOf([&] { loadMemos(path); }),
             QStringLiteral("Cannot read file \"%1\". No mapping for the Unicode character exists "
                            "in the target multi-byte code page")
                 .arg(QDir::toNativeSeparators(path)));
}

QTEST_GUILESS_MAIN(TestMemos)
#include "tst_memos.moc"
