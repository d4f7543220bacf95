#include "../common/textbytes.h"
#include "fsfixtures.h"
#include "store/ini.h"
#include "store/placement.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

// Inputs that the fuzz targets (fuzz/) or the fault suite (tests/faults/) once
// found handled wrong, kept as cases.
class TestStoreRegressions : public QObject
{
    Q_OBJECT

private slots:
    void iniKeepsEveryByte_data();
    void iniKeepsEveryByte();
    void oddUtf16ByteSurvivesTheClose();
};

using fixtures::utf16le;

void TestStoreRegressions::iniKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Found by fuzz_ini: the last byte of an odd-length UTF-16 text was dropped.
    QTest::newRow("UTF-16 with an odd last byte") << utf16le("[form]\r\n") + "A";
    QTest::newRow("UTF-16 mark and one byte") << QByteArray("\xFF\xFE\x00", 3);
    QTest::newRow("UTF-16 lone surrogate") << utf16le(QString(QChar(0xD800)) + "=x");
}

// Read and written back untouched, a text keeps its bytes.
void TestStoreRegressions::iniKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(IniFile::fromBytes(bytes).toBytes(), bytes);
}

// The close's write of data.ini keeps another program's dangling byte at the
// end, behind the text it adds, and reads the values back.
void TestStoreRegressions::oddUtf16ByteSurvivesTheClose()
{
    QTemporaryDir temp;
    const QString path = temp.filePath("data.ini");
    fixtures::writeBytes(path, utf16le("[other]\r\nk=v\r\n") + "A");

    writePlacement(path, {1, 2, 3, 4});
    QCOMPARE(fixtures::readBytes(path),
             utf16le("[other]\r\nk=v\r\n[form]\r\nleft=1\r\ntop=2\r\nwidth=3\r\nheight=4\r\n") +
                 "A");
    const Placement read = readPlacement(path);
    QCOMPARE(QList<int>({read.left, read.top, read.width, read.height}), QList<int>({1, 2, 3, 4}));
}

QTEST_GUILESS_MAIN(TestStoreRegressions)
#include "tst_store_regressions.moc"
