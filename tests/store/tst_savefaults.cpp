/*
 * Makes saveLineList fail through real file system conditions, then compares the message, the
 * folder's entries and the old bytes with what was there before. One test blocks the save before
 * it can write, the other lets the space run out during the writing. A condition that the machine
 * or the account cannot produce is skipped, so a run without root rights may check less.
 */
#include "fsfixtures.h"
#include "store/linelist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

// A save that fails keeps the old file byte for byte and leaves nothing
// beside it.
class TestSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void cannotCreate_data();
    void cannotCreate();
    void diskFull();
};

void TestSaveFaults::cannotCreate_data()
{
    QTest::addColumn<QString>("kind");
    // The system's own error text, which forms the end of the expected message.
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder missing") << "no folder"
                                    << "No such file or directory";
    QTest::newRow("folder at the file's path") << "folder"
                                               << "Is a directory";
    QTest::newRow("immutable file") << "immutable file"
                                    << "Operation not permitted";
    // A file in an immutable folder can still be opened for writing; what the folder refuses is a
    // new, renamed or removed entry. The failure expected here means that the save needs one.
    QTest::newRow("immutable folder") << "immutable folder"
                                      << "Operation not permitted";
    // Replacing a file by a rename needs write permission on the folder alone, so this row demands
    // that the file's own permission is respected too.
    QTest::newRow("read-only file") << "read-only"
                                    << "Permission denied";
}

void TestSaveFaults::cannotCreate()
{
#ifndef Q_OS_LINUX
    QSKIP("the system texts and the immutable flag below are Linux ones");
#endif
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir temp;
    const QString folder = temp.filePath("folder");
    QVERIFY(QDir().mkpath(folder));
    QString path = QDir(folder).filePath("list.txt");
    const QByteArray old = "old\r\n";
    fixtures::Immutable immutable;

    if (kind == "no folder") {
        path = temp.filePath("missing/list.txt");
    } else if (kind == "folder") {
        QVERIFY(QDir(folder).mkdir("list.txt"));
    } else {
        fixtures::writeBytes(path, old);
    }
    if (kind == "immutable file" || kind == "immutable folder") {
        if (!immutable.set(kind == "immutable file" ? path : folder))
            QSKIP(
                "cannot set the immutable flag here (needs CAP_LINUX_IMMUTABLE and ext4 or alike)");
    } else if (kind == "read-only") {
        if (fixtures::runningAsRoot())
            QSKIP("root writes files without write permission");
        // Has to follow writeBytes, which could not write the old content afterwards.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    }
    const QStringList before = fixtures::entries(folder);

    // Both places are filled in one call, so a "%2" inside the path would not be taken for the
    // second one.
    const QString expected =
        QString("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
    QCOMPARE(fixtures::failureOf([&] { saveLineList(path, {"new", "lines"}); }), expected);

    QCOMPARE(fixtures::entries(folder), before);
    if (QFileInfo(path).isFile())
        QCOMPARE(fixtures::readBytes(path), old);
}

void TestSaveFaults::diskFull()
{
    QTemporaryDir temp;
    // Destroyed before temp, whose folder cannot be removed while a file system is mounted on it.
    fixtures::SmallDisk disk;
    if (!disk.mount(temp.path(), 64))
        QSKIP("cannot mount a small tmpfs here (needs root and CAP_SYS_ADMIN)");
    const QString path = temp.filePath("list.txt");
    const QByteArray old = "old\r\n";
    fixtures::writeBytes(path, old);

    // 20000 lines of 24 characters come to 480000, even before line ends.
    const QStringList big(20000, QStringLiteral("a line that will not fit"));
    QCOMPARE(fixtures::failureOf([&] { saveLineList(path, big); }), "Stream write error");
    QCOMPARE(fixtures::readBytes(path), old);
    QCOMPARE(fixtures::entries(temp.path()), QStringList{"list.txt"});

    // The failed attempt gave its space back.
    saveLineList(path, QStringList(1000, QStringLiteral("fits")));
    QCOMPARE(loadLineList(path).size(), 1000);
}

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
