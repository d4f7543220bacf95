/*
 * Checks which folder DataFolder::choose picks for a copy of the program, the paths and subfolders
 * built on that folder, and the results of InstanceLock. The rows of choose_data say where the
 * executable lies and what already stands beside it; choose() builds that scene in a temporary
 * folder and compares the chosen path. layout() compares names only and touches no disk, while the
 * folder and lock tests work on real files.
 */
#include "fsfixtures.h"
#include "store/datafolder.h"
#include "store/instancelock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

// Where a copy of the program keeps its files, and the lock that keeps a
// second copy out of them.
class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void layout();
    void ensureFolders();
    void instanceLock();
};

// A row expects the per-user folder only if the executable's folder is the install folder and
// holds neither a data.ini file nor a favourites folder. Either of these makes the copy keep its
// data beside itself.
void TestDataFolder::choose_data()
{
    QTest::addColumn<QString>("executable"); // "bin", "elsewhere" or "link to bin"
    QTest::addColumn<QString>("stored");     // what bin holds already
    QTest::addColumn<bool>("perUser");
    QTest::newRow("installed copy") << "bin"
                                    << "" << true;
    // The executable's folder is spelled root/bin here and the install folder root/usr/bin, so
    // comparing the two paths as text would wrongly take this copy for a portable one.
    QTest::newRow("installed copy through a link") << "link to bin"
                                                   << "" << true;
    QTest::newRow("portable copy") << "elsewhere"
                                   << "" << false;
    QTest::newRow("installed copy beside a data.ini") << "bin"
                                                      << "data.ini" << false;
    QTest::newRow("installed copy beside a favourites folder") << "bin"
                                                               << "okiniiri1" << false;
    QTest::newRow("a data.ini folder is no stored file") << "bin"
                                                         << "data.ini/" << true;
}

void TestDataFolder::choose()
{
    QFETCH(QString, executable);
    QFETCH(QString, stored);
    QFETCH(bool, perUser);
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath("usr/bin") && dir.mkpath("home/copy"));
    QVERIFY(QFile::link(dir.filePath("usr/bin"), dir.filePath("bin")));
    const QString bin = dir.filePath("usr/bin");
    // A trailing slash in the column asks for a folder: "data.ini/" becomes a folder called
    // data.ini. The slash has to be looked for first, or the last branch would try to write a file
    // under that name.
    if (stored.endsWith('/'))
        QVERIFY(QDir(bin).mkdir(stored.chopped(1)));
    else if (stored == "okiniiri1")
        QVERIFY(QDir(bin).mkdir(stored));
    else if (!stored.isEmpty())
        fixtures::writeBytes(QDir(bin).filePath(stored), "[form]\r\n");
    const QString executableFolder = executable == "bin"           ? bin
                                     : executable == "link to bin" ? dir.filePath("bin")
                                                                   : dir.filePath("home/copy");
    const QString user = dir.filePath("home/.local/share/Pelmora");

    const DataFolder chosen = DataFolder::choose(executableFolder, bin, user);
    // A portable copy gets its folder back as it was passed in. With no install folder, the link
    // row below expects root/bin, not the root/usr/bin it leads to.
    QCOMPARE(chosen.path(), perUser ? user : executableFolder);
    // Without an install location every copy is portable.
    QCOMPARE(DataFolder::choose(executableFolder, QString(), user).path(), executableFolder);
}

void TestDataFolder::layout()
{
    const DataFolder folder("/data");
    QCOMPARE(folder.placementFile(), QString("/data/data.ini"));
    QCOMPARE(folder.memoFile(), QString("/data/oboegaki.txt"));
    // Lists count from 0 but folders from 1, so list 2 lies in okiniiri3 and list 4 in okiniiri5.
    const FavouriteFiles c = folder.favouriteFiles(2);
    QCOMPARE(c.flagPath, QString("/data/okiniiri3/okini0.txt"));
    QCOMPARE(c.titlePath, QString("/data/okiniiri3/okini1.txt"));
    QCOMPARE(c.urlPath, QString("/data/okiniiri3/okini2.txt"));
    QCOMPARE(DataFolder::favouriteFileNames(4).urlPath, QString("okiniiri5/okini2.txt"));
    QCOMPARE(DataFolder::folderNames(), (QStringList{"okiniiri1", "okiniiri2", "okiniiri3",
                                                     "okiniiri4", "okiniiri5", "savepicture"}));
    // The engine's profile lives in the same folder.
    QVERIFY(folder.engineProfileFolder().startsWith("/data/"));
    QVERIFY(folder.instanceLockFile().startsWith("/data/"));
}

void TestDataFolder::ensureFolders()
{
    QTemporaryDir root;
    // The per-user folder is made with its parents at the first start.
    const QString path = QDir(root.path()).filePath("share/Pelmora");
    DataFolder(path).ensureFolders();
    QCOMPARE(fixtures::entries(path), DataFolder::folderNames());
    // A second start changes nothing, and a file in a folder's place stays.
    QVERIFY(QDir(path).rmdir("savepicture"));
    fixtures::writeBytes(QDir(path).filePath("savepicture"), "x");
    DataFolder(path).ensureFolders();
    QVERIFY(QFileInfo(QDir(path).filePath("savepicture")).isFile());
}

void TestDataFolder::instanceLock()
{
    QTemporaryDir root;
    const QString path = DataFolder(root.path()).instanceLockFile();
    {
        InstanceLock first;
        QCOMPARE(first.lock(path), InstanceLock::Held);
        QCOMPARE(first.lock(path), InstanceLock::Held); // held stays held
        // Both locks live in one process, so the lock has to tell its holders apart by object; a
        // check by process alone would let the second one in.
        InstanceLock second;
        QCOMPARE(second.lock(path, 50), InstanceLock::Busy);
        QVERIFY(!second.isHeld());
    }
    // Let go with its holder: nothing is left that stops the next one.
    InstanceLock next;
    QCOMPARE(next.lock(path), InstanceLock::Held);
    InstanceLock nowhere;
    // The folder "missing" was never made. A lock file that can't be created has to give
    // Unavailable, not Busy, which would point to another running copy.
    QCOMPARE(nowhere.lock(QDir(root.path()).filePath("missing/pelmora.instance")),
             InstanceLock::Unavailable);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
