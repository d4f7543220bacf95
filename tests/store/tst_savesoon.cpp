#include "fsfixtures.h"
#include "store/favourites.h"
#include "store/memos.h"
#include "store/placement.h"
#include "store/savequeue.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/stat.h>

using namespace pelmora::store;

// The saves that run while the program is in use: on a thread of their own,
// and only where the bytes on disk differ.
class TestSaveSoon : public QObject
{
    Q_OBJECT

private slots:
    void unchangedIsNotRewritten_data();
    void unchangedIsNotRewritten();
    void changedIsRewritten();
    void queueRunsInOrderOffThread();
    void queueReportsFailure();
};

namespace {

struct Stamp
{
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp &other) const
    {
        return inode == other.inode && mtimeNs == other.mtimeNs;
    }
};

Stamp stampOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FavouriteFiles filesIn(const QString &folder)
{
    const QDir dir(folder);
    return {dir.filePath("okini0.txt"), dir.filePath("okini1.txt"), dir.filePath("okini2.txt")};
}

const QList<Favourite> Entries = {{"Title", "https://a.test/", true}, {"", "", false}};

} // namespace

void TestSaveSoon::unchangedIsNotRewritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("favourites") << "favourites";
    QTest::newRow("memos") << "memos";
    QTest::newRow("placement") << "placement";
}

// A replaced file gets a new inode; an untouched one keeps inode and mtime.
void TestSaveSoon::unchangedIsNotRewritten()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const FavouriteFiles files = filesIn(dir.path());
    const QString memoFile = dir.filePath("oboegaki.txt");
    const QString iniFile = dir.filePath("data.ini");
    const auto save = [&] {
        if (kind == "favourites")
            return saveFavouritesIfChanged(files, Entries);
        if (kind == "memos")
            return saveMemosIfChanged(memoFile, {"one", "two"});
        writePlacement(iniFile, {1, 2, 3, 4});
        return true;
    };
    const QStringList paths = kind == "favourites"
                                  ? QStringList{files.flagPath, files.titlePath, files.urlPath}
                                  : QStringList{kind == "memos" ? memoFile : iniFile};

    QVERIFY(save()); // written the first time
    QList<Stamp> before;
    for (const QString &path : paths)
        before << stampOf(path);
    QThread::msleep(20); // a rewrite would show in the mtime
    save();
    for (qsizetype i = 0; i < paths.size(); ++i)
        QVERIFY2(stampOf(paths[i]) == before[i], qPrintable(paths[i]));
    // no temporary file, no lock, no commit record came and went either
    QVERIFY(!fixtures::entries(dir.path()).join(' ').contains("pelmora"));
}

void TestSaveSoon::changedIsRewritten()
{
    QTemporaryDir dir;
    const FavouriteFiles files = filesIn(dir.path());
    QVERIFY(saveFavouritesIfChanged(files, Entries));
    // One flag differs: the three files go together, as at every save.
    QList<Favourite> changed = Entries;
    changed[1].checked = true;
    QVERIFY(saveFavouritesIfChanged(files, changed));
    QCOMPARE(loadFavourites(files).at(1).checked, true);
    QCOMPARE(fixtures::readBytes(files.flagPath), QByteArray("1\r\n1\r\n"));
    // A file changed behind the program's back is written again.
    fixtures::writeBytes(files.titlePath, "Other\r\n\r\n");
    QVERIFY(saveFavouritesIfChanged(files, changed));
    QCOMPARE(fixtures::readBytes(files.titlePath), QByteArray("Title\r\n\r\n"));
}

void TestSaveSoon::queueRunsInOrderOffThread()
{
    SaveQueue queue;
    QSignalSpy finished(&queue, &SaveQueue::finished);
    QList<int> order;
    QList<Qt::HANDLE> threads;
    for (int i = 0; i < 5; ++i) {
        queue.enqueue(i, [&order, &threads, i] {
            order << i; // one after another: no two saves at once
            threads << QThread::currentThreadId();
            return i == 3; // to be saved again: said with the outcome
        });
    }
    queue.wait();
    QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
    for (Qt::HANDLE thread : threads)
        QVERIFY(thread != QThread::currentThreadId());
    // The outcomes arrive on the queue's own thread.
    QTRY_COMPARE(finished.count(), 5);
    for (const QList<QVariant> &args : finished) {
        QCOMPARE(args.at(1).toString(), QString());
        QCOMPARE(args.at(2).toBool(), args.at(0).toInt() == 3);
    }
}

void TestSaveSoon::queueReportsFailure()
{
    QTemporaryDir dir;
    SaveQueue queue;
    QSignalSpy finished(&queue, &SaveQueue::finished);
    // The folder does not exist: the save fails with the file's message.
    const QString missing = QDir(dir.path()).filePath("gone/oboegaki.txt");
    queue.enqueue(7, [missing] { return saveMemosIfChanged(missing, {"x"}); });
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), 7);
    QVERIFY2(finished.first().at(1).toString().startsWith("Cannot create file"),
             qPrintable(finished.first().at(1).toString()));
}

QTEST_GUILESS_MAIN(TestSaveSoon)
#include "tst_savesoon.moc"
