/*
 * Checks loadFavourites and saveFavourites, which keep a list as three text files of one line per
 * entry: flags, titles and URLs. The tests save a list or write raw bytes into a temporary folder,
 * load it, and compare the entries as text and often the folder's whole listing too. The failure
 * tests put something unusable in one file's place and expect the other files unchanged. The crash
 * tests fake a half-finished save or kill forked savers, and expect the next load to find one
 * whole list and tidy the folder.
 */
#include "fsfixtures.h"
#include "store/favourites.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace pelmora::store;

namespace {

// The order is that of the members of FavouriteFiles, and the index columns of the tables count by
// it. It also serves as the expected folder listing, so a temporary file left behind fails a test.
const QStringList fileNames{"okini0.txt", "okini1.txt", "okini2.txt"};

FavouriteFiles filesIn(const QString &folder)
{
    const QDir dir(folder);
    return {dir.filePath(fileNames[0]), dir.filePath(fileNames[1]), dir.filePath(fileNames[2])};
}

// One row per entry, "flag|title|url", so that a mismatch shows which.
QStringList rows(const QList<Favourite> &entries)
{
    QStringList out;
    // The three-argument arg() fills all places in one pass, so a "%2" inside a title stays as it
    // is.
    for (const Favourite &e : entries)
        out.append(QString("%1|%2|%3").arg(e.checked ? "1" : "0", e.title, e.url));
    return out;
}

Favourite entry(const QString &title, const QString &url, bool checked = true)
{
    return {title, url, checked};
}

// The tag is in each title and URL, but the flags follow the same pattern whatever the tag:
// entries 0, 3, 6 and so on are unchecked. Flag files of two such lists differ in length alone, so
// lists that are tested for mixing need different counts.
QList<Favourite> numbered(const QString &tag, int count)
{
    QList<Favourite> list;
    for (int i = 0; i < count; ++i)
        list.append(entry(QString("%1 %2 ページ").arg(tag).arg(i),
                          QString("https://example.com/%1/%2").arg(tag).arg(i), i % 3 != 0));
    return list;
}

// A file's place in a table: nothing there, or these bytes.
struct Content
{
    // Keeps a missing file apart from an empty one: while this is false, load() writes no file at
    // all.
    bool present = false;
    QByteArray bytes;
};
Content absent()
{
    return {};
}
Content file(const QByteArray &bytes)
{
    return {true, bytes};
}

} // namespace

// Lets QTest carry Content in a table column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Content)

class TestFavourites : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void fileBytes();
    void lineBreaksInEntries();
    void load_data();
    void load();
    void loadNotRegular_data();
    void loadNotRegular();
    void loadFailure_data();
    void loadFailure();
    void saveFailureKeepsAllOld_data();
    void saveFailureKeepsAllOld();
    void diskFullKeepsAllOld();
    void crashedSaveSettledAtLoad_data();
    void crashedSaveSettledAtLoad();
    void killedMidSave_data();
    void killedMidSave();
    void loadWhileOthersSave();
};

void TestFavourites::roundTrip_data()
{
    QTest::addColumn<QList<Favourite>>("entries");

    QTest::newRow("empty list") << QList<Favourite>{};
    QTest::newRow("three entries")
        << QList<Favourite>{entry("Google", "https://www.google.co.jp/"),
                            entry("ニュース", "https://example.jp/news", false),
                            entry("天気", "https://example.jp/tenki")};
    // The title file becomes "a\r\n\r\n". Its last, empty line has to count as an entry, because
    // the number of titles is the number of entries.
    QTest::newRow("empty title and URL, last")
        << QList<Favourite>{entry("a", "u"), entry("", "", false)};
    // The emoji, the Hangul and é can't be written in code page 932, so saving has to use another
    // encoding and loading has to recognise it. The Japanese entry shows that the rest of the file
    // survives this as well.
    QTest::newRow("characters outside code page 932")
        << QList<Favourite>{entry("😀 한국어", "https://example.com/é"), entry("日本", "x")};
}

void TestFavourites::roundTrip()
{
    QFETCH(QList<Favourite>, entries);
    QTemporaryDir dir;
    saveFavourites(filesIn(dir.path()), entries);
    QCOMPARE(rows(loadFavourites(filesIn(dir.path()))), rows(entries));
    // Nothing but the three files may remain, so a save also has to clear away whatever it made on
    // the way.
    QCOMPARE(fixtures::entries(dir.path()), fileNames);
}

void TestFavourites::fileBytes()
{
    QTemporaryDir dir;
    saveFavourites(filesIn(dir.path()),
                   {entry("A", "u1"), entry("", "", false), entry("あ", "u3")});
    QCOMPARE(fixtures::readBytes(dir.filePath("okini0.txt")), "1\r\n0\r\n1\r\n");
    // Text that fits is stored in code page 932, where あ is the bytes 82 A0. The empty title keeps
    // a line of its own, or あ would move up to the second entry.
    QCOMPARE(fixtures::readBytes(dir.filePath("okini1.txt")), "A\r\n\r\n\x82\xA0\r\n");
    QCOMPARE(fixtures::readBytes(dir.filePath("okini2.txt")), "u1\r\n\r\nu3\r\n");

    // size() is 0 for a missing file too; that the files are there after saving an empty list is
    // checked by the "empty list" row of roundTrip.
    saveFavourites(filesIn(dir.path()), {});
    for (const QString &name : fileNames)
        QCOMPARE(QFileInfo(dir.filePath(name)).size(), 0);
}

// Each break becomes one space, with "\r\n" counting as one break. Written as it is,
// "two\r\nlines" would fill two title lines and shift all later titles against their flags and
// URLs.
void TestFavourites::lineBreaksInEntries()
{
    QTemporaryDir dir;
    saveFavourites(filesIn(dir.path()), {entry("two\r\nlines", "u\n1"), entry("b\rc", "u2")});
    QCOMPARE(rows(loadFavourites(filesIn(dir.path()))),
             (QStringList{"1|two lines|u 1", "1|b c|u2"}));
}

// Files edited by hand, or left by another program: the title file gives the
// number of entries; a file with lines past the last title is told of
// ("okini2.txt 5/3": five lines beside three titles), as a save would drop them.
void TestFavourites::load_data()
{
    QTest::addColumn<Content>("flags");
    QTest::addColumn<Content>("titles");
    QTest::addColumn<Content>("urls");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("surplus");

    QTest::newRow("no files") << absent() << absent() << absent() << QStringList() << QStringList();
    // Only a line that is exactly "1" means checked: "true", " 1" with its leading blank and an
    // empty line all load as unchecked.
    QTest::newRow("flag texts") << file("0\r\ntrue\r\n 1\r\n\r\n1\r\n")
                                << file("a\r\nb\r\nc\r\nd\r\ne\r\n")
                                << file("1\r\n2\r\n3\r\n4\r\n5\r\n")
                                << QStringList{"0|a|1", "0|b|2", "0|c|3", "0|d|4", "1|e|5"}
                                << QStringList();
    // An entry without any flag line is checked, unlike one whose flag line is empty. The same
    // holds below for the entries past the end of a shorter flag file.
    QTest::newRow("no flag file") << absent() << file("a\r\nb\r\n") << file("1\r\n2\r\n")
                                  << QStringList{"1|a|1", "1|b|2"} << QStringList();
    QTest::newRow("flag file shorter") << file("0\r\n") << file("a\r\nb\r\n") << file("1\r\n2\r\n")
                                       << QStringList{"0|a|1", "1|b|2"} << QStringList();
    // An entry without an address line is kept with an empty URL; it is neither dropped nor an
    // error.
    QTest::newRow("URL file shorter") << absent() << file("a\r\nb\r\n") << file("1\r\n")
                                      << QStringList{"1|a|1", "1|b|"} << QStringList();
    QTest::newRow("URL file missing")
        << absent() << file("a\r\n") << absent() << QStringList{"1|a|"} << QStringList();
    QTest::newRow("flag file longer") << file("0\r\n0\r\n0\r\n") << file("a\r\n") << file("1\r\n")
                                      << QStringList{"0|a|1"} << QStringList{"okini0.txt 3/1"};
    QTest::newRow("URL file longer") << absent() << file("a\r\n") << file("1\r\n2\r\n3\r\n")
                                     << QStringList{"1|a|1"} << QStringList{"okini2.txt 3/1"};
    // Three titles, five addresses, one flag: the case a user met.
    QTest::newRow("both shorter and longer")
        << file("0\r\n") << file("t1\r\nt2\r\nt3\r\n") << file("u1\r\nu2\r\nu3\r\nu4\r\nu5\r\n")
        << QStringList{"0|t1|u1", "1|t2|u2", "1|t3|u3"} << QStringList{"okini2.txt 5/3"};
    QTest::newRow("both longer") << file("1\r\n1\r\n") << file("a\r\n") << file("1\r\n2\r\n")
                                 << QStringList{"1|a|1"}
                                 << QStringList{"okini0.txt 2/1", "okini2.txt 2/1"};
    // Without titles there are no entries, so each line in the other two files is surplus, and the
    // count of titles is told as 0.
    QTest::newRow("no title file") << file("1\r\n") << absent() << file("1\r\n") << QStringList()
                                   << QStringList{"okini0.txt 1/0", "okini2.txt 1/0"};
    // Empty lines hold nothing that a save could lose, so they aren't told of when no text follows
    // them.
    QTest::newRow("empty lines past the last title drop nothing")
        << file("1\r\n\r\n\r\n") << file("a\r\n") << file("1\r\n\r\n") << QStringList{"1|a|1"}
        << QStringList();
    QTest::newRow("an address after empty lines")
        << absent() << file("a\r\n") << file("1\r\n\r\n\r\nlast\r\n") << QStringList{"1|a|1"}
        << QStringList{"okini2.txt 4/1"};
    // The encoding is found for each file by itself: the titles carry a UTF-8 mark, while the
    // unmarked URLs are read as code page 932.
    QTest::newRow("mixed encodings")
        << file("1\r\n") << file("\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n") << file("\x82\xA0\r\n")
        << QStringList{"1|😀|あ"} << QStringList();
}

void TestFavourites::load()
{
    QFETCH(Content, flags);
    QFETCH(Content, titles);
    QFETCH(Content, urls);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, surplus);
    QTemporaryDir dir;
    const QList<Content> contents{flags, titles, urls};
    for (int i = 0; i < 3; ++i) {
        if (contents[i].present)
            fixtures::writeBytes(dir.filePath(fileNames[i]), contents[i].bytes);
    }
    const FavouriteFiles files = filesIn(dir.path());
    QList<SurplusLines> found;
    QCOMPARE(rows(loadFavourites(files, nullptr, &found)), expected);
    QStringList told;
    // The lists are compared in order, so flags have to be told before URLs. Only the file name
    // goes into the text, since the temporary folder is called something else on each run.
    for (const SurplusLines &file : found) {
        QCOMPARE(file.titlePath, files.titlePath);
        told << QString("%1 %2/%3")
                    .arg(QFileInfo(file.path).fileName())
                    .arg(file.lines)
                    .arg(file.titleLines);
    }
    QCOMPARE(told, surplus);
}

// The kind is what makeOddFile is asked to put there, and the name is the word for it that the
// message has to contain.
void TestFavourites::loadNotRegular_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name"); // as the message names it

    for (int index = 0; index < 3; ++index) {
        QTest::addRow("FIFO at %s", qPrintable(fileNames[index]))
            << index << "fifo" << QStringLiteral("名前付きパイプ");
        QTest::addRow("folder at %s", qPrintable(fileNames[index]))
            << index << "folder" << QStringLiteral("フォルダー");
    }
    QTest::newRow("socket at okini1.txt") << 1 << "socket" << QStringLiteral("ソケット");
    QTest::newRow("link to /dev/zero at okini2.txt") << 2 << "device" << QStringLiteral("デバイス");
}

// A list whose file is not a regular file is not read at all, nothing waits
// on it, and the message names it.
void TestFavourites::loadNotRegular()
{
    QFETCH(int, index);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const FavouriteFiles files = filesIn(dir.path());
    // Starting from a complete list leaves the other two files valid, so the failure can only come
    // from the one replaced below.
    saveFavourites(files, {entry("a", "u")});
    const QString path = dir.filePath(fileNames[index]);
    QVERIFY(QFile::remove(path));
    if (!fixtures::makeOddFile(path, kind))
        QSKIP("cannot make one here");
    QString message;
    // Opening a FIFO to read waits until something opens it to write, and /dev/zero never ends.
    // The load therefore runs under a time limit, and a load that waits shows up as a failure.
    QVERIFY2(
        fixtures::returnsWithin(
            10000, [&] { message = fixtures::failureOf([&] { loadFavourites(files); }); }, {path}),
        "the load waited on the file");
    QCOMPARE(message, QStringLiteral("\"%1\" は通常のファイルではない（%2）ため、開いていません。"
                                     "このリストは変更できず、そこにあるものはそのまま残ります。")
                          .arg(QDir::toNativeSeparators(path), name));
}

void TestFavourites::loadFailure_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The %1 stays in the table because the folder doesn't exist yet; loadFailure puts the path
    // in.
    const QString noMapping = "Cannot read file \"%1\". No mapping for the Unicode character "
                              "exists in the target multi-byte code page";
    // After the mark FF FE each UTF-16 unit takes two bytes, so the single byte 31 is half a
    // character.
    QTest::newRow("flags: one byte after the UTF-16 mark")
        << 0 << QByteArray("\xFF\xFE\x31") << noMapping;
    // C3 opens a two-byte sequence, but the \r after it can't continue one.
    QTest::newRow("titles: invalid UTF-8")
        << 1 << QByteArray("\xEF\xBB\xBF\x61\xC3\r\n") << noMapping;
    QTest::newRow("URLs: invalid UTF-8") << 2 << QByteArray("\xEF\xBB\xBF\xFF") << noMapping;
    // These bytes are valid. The "Cannot open file" at the start of the message is what makes
    // loadFailure take away the read permission.
    QTest::newRow("titles: unreadable")
        << 1 << QByteArray("a\r\n") << "Cannot open file \"%1\". Permission denied";
}

void TestFavourites::loadFailure()
{
    QFETCH(int, index);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const FavouriteFiles files = filesIn(dir.path());
    saveFavourites(files, {entry("a", "u")});
    const QString path = dir.filePath(fileNames[index]);
    fixtures::writeBytes(path, bytes);
    if (message.startsWith("Cannot open file")) {
        // Permission bits don't stop root, so the load would succeed and the comparison fail for
        // no fault of the code.
        if (fixtures::runningAsRoot())
            QSKIP("root reads files without read permission");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    message = message.arg(QDir::toNativeSeparators(path)); // the message names the file
    QCOMPARE(fixtures::failureOf([&] { loadFavourites(files); }), message);
}

// Each of the three places gets blocked in turn, because a save that replaced its files one by one
// would fail differently at each: blocked at the last, it would already have put new flags and
// titles beside the old URLs.
void TestFavourites::saveFailureKeepsAllOld_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("obstacle"); // "immutable", or what stands at the file's place
    QTest::addColumn<QString>("reason");   // the message's end; empty: the system's

    for (int index = 0; index < 3; ++index) {
        QTest::addRow("folder at %s", qPrintable(fileNames[index])) << index << "folder"
                                                                    << "";
        QTest::addRow("immutable %s", qPrintable(fileNames[index])) << index << "immutable"
                                                                    << "";
    }
    // Found without opening it: an open for writing would wait for a reader.
    QTest::newRow("FIFO at okini1.txt")
        << 1 << "fifo" << QStringLiteral("通常のファイルではありません（名前付きパイプ）");
    QTest::newRow("link to /dev/zero at okini2.txt")
        << 2 << "device" << QStringLiteral("通常のファイルではありません（デバイス）");
}

void TestFavourites::saveFailureKeepsAllOld()
{
    QFETCH(int, index);
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const FavouriteFiles files = filesIn(dir.path());
    const QList<Favourite> old = numbered("old", 3);
    saveFavourites(files, old);
    const QString blocked = dir.filePath(fileNames[index]);
    // Declared after dir and so destroyed before it; QTemporaryDir couldn't delete a file that is
    // still immutable.
    fixtures::Immutable flag;
    if (obstacle == "immutable") {
        if (!flag.set(blocked))
            QSKIP(
                "cannot set the immutable flag here (needs CAP_LINUX_IMMUTABLE and ext4 or alike)");
    } else {
        QVERIFY(QFile::remove(blocked));
        if (!fixtures::makeOddFile(blocked, obstacle))
            QSKIP("cannot make one here");
    }
    // The blocked place is left empty at first, as reading a FIFO or a device here could hang the
    // test. An immutable file can be read, so its bytes are filled in afterwards.
    QList<QByteArray> before;
    for (int i = 0; i < 3; ++i)
        before.append(i == index ? QByteArray() : fixtures::readBytes(dir.filePath(fileNames[i])));
    if (obstacle == "immutable")
        before[index] = fixtures::readBytes(blocked);

    QString message;
    QVERIFY2(fixtures::returnsWithin(10000,
                                     [&] {
                                         message = fixtures::failureOf(
                                             [&] { saveFavourites(files, numbered("new", 5)); });
                                     },
                                     {blocked}),
             "the save waited on the file");
    // The message has to name the file that is in the way, whichever of the three it is.
    QVERIFY2(message.startsWith(
                 QString("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(blocked))),
             qPrintable(message));
    if (!reason.isEmpty())
        QVERIFY2(message.endsWith(reason), qPrintable(message));
    // Compares bytes instead of loading the list, because a load would itself stop at the odd
    // file.
    for (int i = 0; i < 3; ++i)
        if (i != index || obstacle == "immutable")
            QCOMPARE(fixtures::readBytes(dir.filePath(fileNames[i])), before[i]);
    // The save may not delete or replace what it found there, even though that isn't one of its
    // own files.
    if (obstacle != "immutable")
        QVERIFY(QFileInfo(blocked).exists() && !QFileInfo(blocked).isFile()); // still there
    QCOMPARE(fixtures::entries(dir.path()), fileNames);
}

void TestFavourites::diskFullKeepsAllOld()
{
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed before the folder it is mounted on.
    fixtures::SmallDisk disk;
    if (!disk.mount(dir.path(), 64))
        QSKIP("cannot mount a small tmpfs here (needs root and CAP_SYS_ADMIN)");
    const FavouriteFiles files = filesIn(dir.path());
    const QList<Favourite> old = numbered("old", 3);
    // The new list's 3000 flag lines of 3 bytes take 9000 bytes. Its URL lines take 26 bytes each
    // plus the digits of the number, 78000 + 10890 = 88890 bytes, so the disk fills up after the
    // save has begun to write.
    saveFavourites(files, old);

    // The flag file fits; the title and URL files don't.
    QCOMPARE(fixtures::failureOf([&] { saveFavourites(files, numbered("new", 3000)); }),
             "Stream write error");
    QCOMPARE(rows(loadFavourites(files)), rows(old));
    // The temporary files have to go after a failed write too, or they would go on filling the
    // disk.
    QCOMPARE(fixtures::entries(dir.path()), fileNames);
}

// A crash leaves one of two states on disk, as the save's own notes describe:
// temporary files only (before its commit point), or temporary files named
// by a commit record (after it). The next load settles both.
void TestFavourites::crashedSaveSettledAtLoad_data()
{
    // alreadyRenamed is the number of files, counted from okini0.txt, that had reached their final
    // names at the crash. It is 0 without a commit, as renaming starts only after the commit
    // point.
    QTest::addColumn<bool>("committed");
    QTest::addColumn<int>("alreadyRenamed");

    QTest::newRow("before the commit point") << false << 0;
    QTest::newRow("committed, nothing renamed") << true << 0;
    QTest::newRow("committed, two renamed") << true << 2;
    QTest::newRow("committed, all renamed") << true << 3;
}

void TestFavourites::crashedSaveSettledAtLoad()
{
    QFETCH(bool, committed);
    QFETCH(int, alreadyRenamed);
    QTemporaryDir dir;
    const FavouriteFiles files = filesIn(dir.path());
    saveFavourites(files, {entry("old", "o", false)});

    const QList<QByteArray> fresh{"1\r\n1\r\n", "new\r\nnew2\r\n", "n\r\nn2\r\n"};
    QByteArray record;
    // With alreadyRenamed at 2, okini0.txt and okini1.txt already hold the new bytes and only the
    // third temporary file exists. The record still names all three, so the load has to take a
    // missing temporary file as one that was renamed before the crash.
    for (int i = 0; i < 3; ++i) {
        const QString temp = fileNames[i] + ".0badc0de.pelmora-tmp";
        record += temp.toUtf8() + '\n';
        fixtures::writeBytes(dir.filePath(i < alreadyRenamed ? fileNames[i] : temp), fresh[i]);
    }
    // Belongs to none of the three files and isn't in the record, yet the listing at the end
    // expects it gone in each row.
    fixtures::writeBytes(dir.filePath("unrelated.txt.12345678.pelmora-tmp"), "stray");
    // This record alone decides the outcome. With it the load has to finish the renames; without
    // it the same complete temporary files have to be dropped and the old list kept.
    if (committed)
        fixtures::writeBytes(dir.filePath("pelmora.commit"), record);

    const QStringList expected =
        committed ? QStringList{"1|new|n", "1|new2|n2"} : QStringList{"0|old|o"};
    QCOMPARE(rows(loadFavourites(files)), expected);
    QCOMPARE(fixtures::entries(dir.path()), fileNames);
}

// Kills processes that save two lists at random moments; with two of them,
// like two copies of the program closing at once, they also race each other.
// Every load afterwards finds one whole list, and nothing else in the folder.
void TestFavourites::killedMidSave_data()
{
    QTest::addColumn<int>("savers");

    QTest::newRow("one saver") << 1;
    QTest::newRow("two savers at once") << 2;
}

void TestFavourites::killedMidSave()
{
#ifndef Q_OS_UNIX
    QSKIP("uses fork and SIGKILL");
#else
    QFETCH(int, savers);
    QTemporaryDir dir;
    const FavouriteFiles files = filesIn(dir.path());
    // The lengths differ, so each mixture of files shows: 2000 flags beside 3000 titles, for
    // example, would load with the last 1000 entries checked.
    const QList<QList<Favourite>> lists{numbered("first", 2000), numbered("second", 3000)};
    saveFavourites(files, lists[0]);
    // A fixed seed repeats the same delays on each run, though where in a save the kill lands
    // still depends on the system.
    QRandomGenerator random(20240601);

    // All rounds share one folder, so each starts from what the load of the round before has
    // settled.
    for (int round = 0; round < 30; ++round) {
        QList<pid_t> children;
        for (int k = 0; k < savers; ++k) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The child saves until it is killed and never returns to the test. An exception
                // ends it with code 3, which the parent can tell from a kill. _exit runs no
                // destructors, so the child can't delete the folder the parent still uses.
                try {
                    // Starting at k makes two savers begin with different lists, so they race with
                    // different contents.
                    for (int i = k;; ++i)
                        saveFavourites(files, lists[i % 2]);
                } catch (...) {
                }
                ::_exit(3);
            }
            children.append(child);
        }
        // Waits from 500 up to just under 40000 microseconds, so that kills land at different
        // points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(500, 40000)));
        // All savers are killed before any is waited for, so that with two of them both can be cut
        // off in the middle of a save.
        for (const pid_t child : children)
            ::kill(child, SIGKILL);
        for (const pid_t child : children) {
            int status = 0;
            // Once waitpid returns, the child is gone. The load below then meets only what was
            // left on disk, with no save still running.
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY2(WIFSIGNALED(status), "a saving process stopped by itself");
        }

        const QStringList loaded = rows(loadFavourites(files));
        QVERIFY2(
            loaded == rows(lists[0]) || loaded == rows(lists[1]),
            qPrintable(QString("round %1: mixed lists, %2 entries").arg(round).arg(loaded.size())));
        // Joined into one string, a mismatch prints the whole listing with the stray file's name
        // in it.
        QCOMPARE(fixtures::entries(dir.path()).join(' '), fileNames.join(' '));
    }
#endif
}

// Another copy of the program starting while two others close: its loads
// must never see the three files of two different saves.
void TestFavourites::loadWhileOthersSave()
{
#ifndef Q_OS_UNIX
    QSKIP("uses fork");
#else
    QTemporaryDir dir;
    const FavouriteFiles files = filesIn(dir.path());
    const QList<QList<Favourite>> lists{numbered("first", 200), numbered("second", 300)};
    saveFavourites(files, lists[0]);

    QList<pid_t> children;
    for (int k = 0; k < 2; ++k) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            try {
                for (int i = k;; ++i) {
                    saveFavourites(files, lists[i % 2]);
                    // The pause leaves the loads a gap between saves; the children still save
                    // throughout the loop below.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            } catch (...) {
            }
            ::_exit(3);
        }
        children.append(child);
    }
    // Mixtures are counted and compared only at the end. A failing QCOMPARE inside the loop would
    // return from the test at once and leave the children saving for ever.
    int mixed = 0;
    for (int i = 0; i < 200; ++i) {
        const QStringList loaded = rows(loadFavourites(files));
        if (loaded != rows(lists[0]) && loaded != rows(lists[1]))
            ++mixed;
    }
    for (const pid_t child : children) {
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A load also settles unfinished saves, so it could take away the files of a save in
        // progress. That save would throw, its child would exit with code 3, and this check would
        // tell.
        QVERIFY2(WIFSIGNALED(status), "a save failed while another copy loaded");
    }
    QCOMPARE(mixed, 0);
#endif
}

QTEST_GUILESS_MAIN(TestFavourites)
#include "tst_favourites.moc"
