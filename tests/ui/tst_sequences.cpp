#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/services.h"
#include "ui/subwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

using pelmora::ui::ListView;
using pelmora::ui::MainWindow;
using pelmora::ui::SubWindow;

namespace {

const QStringList kFolders = {"okiniiri1", "okiniiri2", "okiniiri3",
                              "okiniiri4", "okiniiri5", "savepicture"};
const QString kHome = QStringLiteral("http://home.test.invalid");

pelmora::ui::Services atHome()
{
    pelmora::ui::Services services;
    services.homePage = kHome;
    return services;
}

pelmora::web::WebView *makeFake(QWidget *parent)
{
    return new FakeWebView(parent);
}

// The main window with its sub window, both over fakes, on one program folder.
struct Forms
{
    explicit Forms(const QString &folder)
        : mainWindow(
              std::make_unique<MainWindow>(pelmora::store::DataFolder(folder), makeFake, atHome())),
          subWindow(new SubWindow(makeFake, mainWindow.get()))
    {
        mainWindow->setSubWindow(subWindow);
    }

    FakeWebView *view1() const
    {
        return static_cast<FakeWebView *>(
            control<pelmora::web::WebView>(*mainWindow, names::mainView));
    }
    FakeWebView *view2() const
    {
        return static_cast<FakeWebView *>(
            control<pelmora::web::WebView>(*subWindow, names::subView));
    }

    std::unique_ptr<MainWindow> mainWindow;
    SubWindow *subWindow;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below the folder with its bytes; a folder in a file's place shows as "<dir>".
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isDir() && !info.fileName().startsWith(QLatin1String("okini")))
            continue;
        files[base.relativeFilePath(path)] = info.isDir() ? QByteArray("<dir>") : readFile(path);
    }
    return files;
}

// One stored entry per list, and one memo, each telling where it came from.
void storeOneEntryEach(const QDir &dir)
{
    for (int i = 1; i <= 5; ++i) {
        const QString folder = QStringLiteral("okiniiri%1").arg(i);
        QVERIFY(dir.mkpath(folder));
        writeFile(dir.filePath(folder + "/okini0.txt"), "1\r\n");
        writeFile(dir.filePath(folder + "/okini1.txt"), "Stored " + QByteArray::number(i) + "\r\n");
        writeFile(dir.filePath(folder + "/okini2.txt"),
                  "http://stored" + QByteArray::number(i) + ".invalid/\r\n");
    }
    writeFile(dir.filePath("oboegaki.txt"), "stored memo\r\n");
}

// As the user leaves a shown window: outer bounds, frame included.
void setOuterBounds(QWidget *window, const QRect &outer)
{
    window->setGeometry(outer - window->windowHandle()->frameMargins());
    QCOMPARE(window->frameGeometry(), outer);
}

QStringList titles(const ListView *list)
{
    QStringList out;
    for (int i = 0; i < countOf(list); ++i)
        out << titleAt(list, i);
    return out;
}

struct Row
{
    QString title;
    QString url;
    bool checked;
    bool operator==(const Row &o) const
    {
        return title == o.title && url == o.url && checked == o.checked;
    }
};

QList<Row> rows(const ListView *list)
{
    QList<Row> out;
    for (int i = 0; i < countOf(list); ++i)
        out.append({titleAt(list, i), urlAt(list, i), checkedAt(list, i)});
    return out;
}

// The inode of every stored file: a file replaced gets a new one.
QMap<QString, quint64> inodes(const QString &folder)
{
    QMap<QString, quint64> out;
    const QDir base(folder);
    const QStringList names = {"data.ini", "oboegaki.txt"};
    QStringList paths = names;
    for (int i = 1; i <= 5; ++i)
        for (const char *file : {"okini0.txt", "okini1.txt", "okini2.txt"})
            paths << QStringLiteral("okiniiri%1/").arg(i) + QLatin1String(file);
    for (const QString &path : paths) {
        struct stat info = {};
        if (::stat(QFile::encodeName(base.filePath(path)).constData(), &info) == 0)
            out.insert(path, info.st_ino);
    }
    return out;
}

QStringList memoTexts(const ListView *list)
{
    QStringList out;
    for (int i = 0; i < countOf(list); ++i)
        out << titleAt(list, i);
    return out;
}

} // namespace

namespace QTest {
template <> char *toString(const Row &row)
{
    return qstrdup(qPrintable(
        QStringLiteral("{%1 | %2 | %3}").arg(row.title, row.url, QString::number(row.checked))));
}
} // namespace QTest

class TestSequences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folderStep_data();
    void folderStep();
    void firstStartInEmptyFolder();
    void roundTrip();
    void damagedFiles_data();
    void damagedFiles();
    void closeSequenceFailure_data();
    void closeSequenceFailure();
    void closeAfterCancelledLogOff();
};

void TestSequences::initTestCase() {}

void TestSequences::folderStep_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("unusable"); // the folder whose list can't be saved
    QTest::newRow("none present") << "none"
                                  << "";
    QTest::newRow("all present") << "all"
                                 << "";
    QTest::newRow("a file named okiniiri3") << "file"
                                            << "okiniiri3";
    QTest::newRow("a dangling link named okiniiri2") << "dangling"
                                                     << "okiniiri2";
}

// Making sure of the six folders: missing ones are made, present ones are left
// alone, and whatever is in the way is neither replaced nor reported.
void TestSequences::folderStep()
{
    QFETCH(QString, setup);
    QFETCH(QString, unusable);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());

    QHash<QString, QDateTime> modified;
    if (setup == "all") {
        for (const QString &name : kFolders) {
            QVERIFY(dir.mkdir(name));
            writeFile(dir.filePath(name + "/keep.txt"), name.toUtf8());
        }
        for (const QString &name : kFolders)
            modified[name] = QFileInfo(dir.filePath(name)).lastModified();
    } else if (setup == "file") {
        writeFile(dir.filePath("okiniiri3"), "x");
    } else if (setup == "dangling") {
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("okiniiri2")));
    }

    AnsweredBoxes boxes;
    Forms forms(tmp.path());
    forms.mainWindow->show();
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QVERIFY(forms.mainWindow->isVisible());

    for (const QString &name : kFolders) {
        const QFileInfo info(dir.filePath(name));
        if (name == unusable)
            continue;
        QVERIFY2(info.isDir() && !info.isSymLink(), qPrintable(name));
        if (setup == "all") {
            QCOMPARE(readFile(dir.filePath(name + "/keep.txt")), name.toUtf8());
            // The favourites folders are read under a lock file that comes and
            // goes; the picture folder is touched by nothing but this step.
            if (name == "savepicture")
                QCOMPARE(info.lastModified(), modified[name]);
        }
    }
    if (setup == "file") {
        QVERIFY(QFileInfo(dir.filePath("okiniiri3")).isFile());
        QCOMPARE(readFile(dir.filePath("okiniiri3")), QByteArray("x"));
        QCOMPARE(
            countOf(control<pelmora::ui::ListView>(*forms.mainWindow, names::favouriteLists[2])),
            0);
    } else if (setup == "dangling") {
        const QFileInfo link(dir.filePath("okiniiri2"));
        QVERIFY(link.isSymLink());
        QVERIFY(!link.exists());
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
        QCOMPARE(
            countOf(control<pelmora::ui::ListView>(*forms.mainWindow, names::favouriteLists[1])),
            0);
    }
    // The show sequence went on to its end.
    QCOMPARE(forms.view1()->navigations(), QStringList{"load " + kHome});

    // A list whose folder can't be written is locked from the start, and
    // said; the close leaves what is in the way alone and ends.
    const QString said = control<QStatusBar>(*forms.mainWindow, names::statusBar)->currentMessage();
    const auto lists = forms.mainWindow->favouriteLists();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(forms.mainWindow->isLocked(lists[i]), kFolders[i] == unusable);
    QCOMPARE(said.contains("書き込めない"), !unusable.isEmpty());
    QVERIFY(forms.mainWindow->close());
    QVERIFY(!forms.mainWindow->isVisible());
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    if (unusable.isEmpty())
        return;
    if (setup == "file")
        QCOMPARE(readFile(dir.filePath("okiniiri3")), QByteArray("x"));
    else
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
}

void TestSequences::firstStartInEmptyFolder()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    QApplication::clipboard()->setText(QStringLiteral("left over from before"));

    AnsweredBoxes boxes;
    Forms forms(tmp.path());
    control<QTabWidget>(*forms.mainWindow, names::listTabs)->setCurrentIndex(3);
    forms.mainWindow->show();
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));

    for (const QString &name : kFolders)
        QVERIFY2(QFileInfo(dir.filePath(name)).isDir(), qPrintable(name));
    // Outer bounds, frame included (offscreen windows have a thin frame too):
    // the defaults, 1200 x 800 at 10, 10, fitted into the screen of 800 x 800.
    QCOMPARE(forms.mainWindow->screen()->availableGeometry(), QRect(0, 0, 800, 800));
    QCOMPARE(forms.mainWindow->frameGeometry(), QRect(0, 0, 800, 800));
    for (ListView *list : forms.mainWindow->favouriteLists())
        QCOMPARE(countOf(list), 0);
    QCOMPARE(countOf(control<pelmora::ui::ListView>(*forms.mainWindow, names::memoList)), 0);
    QCOMPARE(forms.view1()->calls, QStringList{"load " + kHome});
    QCOMPARE(forms.view2()->calls, QStringList());
    QCOMPARE(QApplication::clipboard()->text(), QString());
    QCOMPARE(control<QTabWidget>(*forms.mainWindow, names::listTabs)->currentIndex(), 0);
    QCOMPARE(forms.mainWindow->activeList(),
             control<pelmora::ui::ListView>(*forms.mainWindow, names::favouriteLists[0]));
    QVERIFY(!forms.subWindow->isVisible());

    // Left where it was placed, it stores the defaults, not the fitted bounds.
    QVERIFY(forms.mainWindow->close());
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(readFile(dir.filePath("data.ini")),
             QByteArray("[form]\r\nleft=10\r\ntop=10\r\nwidth=1200\r\nheight=800\r\n"));
    for (int i = 1; i <= 5; ++i) {
        for (int f = 0; f < 3; ++f) {
            const QString path =
                dir.filePath(QStringLiteral("okiniiri%1/okini%2.txt").arg(i).arg(f));
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
            QCOMPARE(readFile(path), QByteArray());
        }
    }
    QCOMPARE(readFile(dir.filePath("oboegaki.txt")), QByteArray());
    // Nothing is left over from the saves beside the stored files.
    QStringList leftovers;
    for (const QString &name : kFolders.mid(0, 5))
        for (const QString &file : QDir(dir.filePath(name)).entryList(QDir::Files | QDir::Hidden))
            if (!file.startsWith("okini"))
                leftovers << name + "/" + file;
    QCOMPARE(leftovers, QStringList());
}

// What one run stores, the next run shows: entries, flags, order, memos, placement.
void TestSequences::roundTrip()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());

    const QList<QList<Row>> expected = {
        {{"Alpha", "http://a.invalid/1", true},
         {"Beta", "http://a.invalid/2", false},
         {"", "", true}},
        {{"Only B", "http://b.invalid/?x=1&y=2", false}},
        {},
        {{"漢字のタイトル", "http://d.invalid/ひらがな", true},
         {"Emoji 😀", "http://d.invalid/e", false}},
        {{"Page from view", "http://e.invalid/page", true}},
    };
    const QRect placement(33, 44, 640, 480);
    {
        AnsweredBoxes boxes;
        Forms forms(tmp.path());
        forms.mainWindow->show();
        const auto lists = forms.mainWindow->favouriteLists();
        for (int i = 0; i < 4; ++i)
            for (const Row &row : expected[i])
                addEntry(lists[i], row.title, row.url, row.checked);
        // The add button takes the page shown in the main view into the active list.
        forms.view1()->complete("http://e.invalid/page", "Page from view");
        control<QTabWidget>(*forms.mainWindow, names::listTabs)->setCurrentIndex(4);
        control<QAction>(*forms.mainWindow, names::addFavouriteAction)->trigger();
        // A line break inside a title is stored as a space.
        addEntry(lists[2], "two\r\nlines", "http://c.invalid/", true);
        for (const QString &memo : QStringList{"first memo", "", "メモ", "first memo"})
            addEntry(control<pelmora::ui::ListView>(*forms.mainWindow, names::memoList), memo);
        setOuterBounds(forms.mainWindow.get(), placement);
        QVERIFY(forms.mainWindow->close());
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    }
    QCOMPARE(readFile(dir.filePath("okiniiri1/okini0.txt")), QByteArray("1\r\n0\r\n1\r\n"));
    QCOMPARE(readFile(dir.filePath("okiniiri3/okini1.txt")), QByteArray("two lines\r\n"));
    // A character outside the narrow code page makes that one file UTF-8 with its mark.
    QVERIFY(readFile(dir.filePath("okiniiri4/okini1.txt")).startsWith("\xEF\xBB\xBF"));
    QVERIFY(!readFile(dir.filePath("okiniiri4/okini2.txt")).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(readFile(dir.filePath("data.ini")),
             QByteArray("[form]\r\nleft=33\r\ntop=44\r\nwidth=640\r\nheight=480\r\n"));

    AnsweredBoxes boxes;
    Forms forms(tmp.path());
    forms.mainWindow->show();
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(forms.mainWindow->frameGeometry(), placement);
    const auto lists = forms.mainWindow->favouriteLists();
    for (int i = 0; i < 5; ++i) {
        QList<Row> want = expected[i];
        if (i == 2)
            want.append({"two lines", "http://c.invalid/", true});
        QCOMPARE(rows(lists[i]), want);
    }
    QCOMPARE(memoTexts(control<pelmora::ui::ListView>(*forms.mainWindow, names::memoList)),
             (QStringList{"first memo", "", "メモ", "first memo"}));
}

void TestSequences::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("listB");  // list B's title file; empty: as stored
    QTest::addColumn<QByteArray>("memos");  // the memo file; empty: as stored
    QTest::addColumn<QStringList>("named"); // what the one box at start says; empty: no box
    QTest::addColumn<QString>("titleB");    // list B's first title as shown; empty: none
    QTest::addColumn<bool>("lockedB");
    QTest::addColumn<bool>("memosLocked");

    const QString cannotRead = QStringLiteral(
        "Cannot read file \"%1\". No mapping for the Unicode character exists in the target "
        "multi-byte code page");
    const QString titleFile = "okiniiri2/okini1.txt";
    QTest::newRow("invalid UTF-8 after the mark")
        << QByteArray("\xEF\xBB\xBF\xFF") << QByteArray() << QStringList{cannotRead.arg(titleFile)}
        << QString() << true << false;
    QTest::newRow("bytes neither encoding reads")
        << QByteArray("\x97\xB7\x8D\x73\xFF\x8C\x76\x89\xE6\r\n") << QByteArray()
        << QStringList{"\"" + titleFile + "\" の 1 行目"} << QString::fromUtf16(u"旅行\uFFFD計画")
        << true << false;
    QTest::newRow("UTF-8 written by hand")
        << QByteArray("旅行計画\n") << QByteArray() << QStringList()
        << QString::fromUtf16(u"旅行計画") << false << false;
    QTest::newRow("two damaged files, one box")
        << QByteArray("\xEF\xBB\xBF\xFF") << QByteArray("ok\r\n\x81\r\n")
        << QStringList{cannotRead.arg(titleFile), "\"oboegaki.txt\" の 2 行目"} << QString() << true
        << true;
}

// A damaged or hand-written file costs its own list alone: every other list
// loads, the home page is requested, one box names every damaged file, a
// list that was not read whole is locked, and no damaged file is ever rewritten.
void TestSequences::damagedFiles()
{
    QFETCH(QByteArray, listB);
    QFETCH(QByteArray, memos);
    QFETCH(QStringList, named);
    QFETCH(QString, titleB);
    QFETCH(bool, lockedB);
    QFETCH(bool, memosLocked);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    storeOneEntryEach(dir);
    if (!listB.isEmpty())
        writeFile(dir.filePath("okiniiri2/okini1.txt"), listB);
    if (!memos.isEmpty())
        writeFile(dir.filePath("oboegaki.txt"), memos);
    const QMap<QString, QByteArray> before = snapshot(tmp.path());

    AnsweredBoxes boxes;
    Forms forms(tmp.path());
    MainWindow &f = *forms.mainWindow;
    f.show();
    QCOMPARE(boxes.seen.size(), named.isEmpty() ? 0 : 1);
    for (const QString &part : named) {
        const QString shown = boxes.seen.first().text;
        QVERIFY2(shown.contains(QDir::toNativeSeparators(dir.filePath(part.section('"', 1, 1)))) &&
                     shown.contains(part.section('"', 2)),
                 qPrintable(shown));
    }
    QVERIFY(f.isVisible());
    QCOMPARE(forms.view1()->navigations(), QStringList{"load " + kHome});
    // The other lists loaded; list B shows what could be read.
    for (int i : {0, 2, 3, 4})
        QCOMPARE(titles(f.favouriteLists()[i]),
                 QStringList{QStringLiteral("Stored %1").arg(i + 1)});
    QCOMPARE(titles(control<pelmora::ui::ListView>(f, names::favouriteLists[1])).value(0), titleB);
    QCOMPARE(f.isLocked(control<pelmora::ui::ListView>(f, names::favouriteLists[1])), lockedB);
    QCOMPARE(control<QTabWidget>(f, names::listTabs)->tabBar()->tabData(1).toBool(), lockedB);
    QCOMPARE(f.isLocked(control<pelmora::ui::ListView>(f, names::memoList)), memosLocked);
    for (int i : {0, 2, 3, 4})
        QVERIFY(!f.isLocked(f.favouriteLists()[i]));

    // A locked list refuses a change and says so; the others take it.
    forms.view1()->complete("http://page.invalid/", "Page");
    if (lockedB) {
        control<QTabWidget>(f, names::listTabs)->setCurrentIndex(1);
        control<QAction>(f, names::addFavouriteAction)->trigger();
        QCOMPARE(countOf(control<pelmora::ui::ListView>(f, names::favouriteLists[1])),
                 titleB.isEmpty() ? 0 : 1);
        QVERIFY2(
            control<QStatusBar>(f, names::statusBar)->currentMessage().contains("お気に入り B"),
            qPrintable(control<QStatusBar>(f, names::statusBar)->currentMessage()));
    }
    control<QTabWidget>(f, names::listTabs)->setCurrentIndex(0);
    control<QAction>(f, names::addFavouriteAction)->trigger();
    QVERIFY(f.close());
    QCOMPARE(boxes.seen.size(), named.isEmpty() ? 0 : 1);

    QCOMPARE(readFile(dir.filePath("okiniiri1/okini1.txt")), QByteArray("Stored 1\r\nPage\r\n"));
    const QMap<QString, QByteArray> after = snapshot(tmp.path());
    for (const QString &path : before.keys()) {
        if (path.startsWith("okiniiri1/"))
            continue;
        QCOMPARE(after.value(path), before.value(path));
    }
}

void TestSequences::closeSequenceFailure_data()
{
    QTest::addColumn<QStringList>("blocked"); // folders where these files must go
    QTest::newRow("a title file") << QStringList{"okiniiri3/okini1.txt"};
    QTest::newRow("the placement") << QStringList{"data.ini"};
    QTest::newRow("a flag file and the memo file")
        << QStringList{"okiniiri2/okini0.txt", "oboegaki.txt"};
}

// A file that can't be replaced costs that file alone: every other file is
// saved, the box names each that failed, and the window stays open with its
// lists as they were; a second close, once it can, writes the rest.
void TestSequences::closeSequenceFailure()
{
    QFETCH(QStringList, blocked);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    storeOneEntryEach(dir);
    writeFile(dir.filePath("data.ini"), "[form]\r\nleft=1\r\n");

    AnsweredBoxes boxes;
    Forms forms(tmp.path());
    forms.mainWindow->show();
    QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
    const auto lists = forms.mainWindow->favouriteLists();
    for (int i = 0; i < 5; ++i)
        addEntry(lists[i], QStringLiteral("New %1").arg(i + 1), "http://new.invalid/", true);
    addEntry(control<pelmora::ui::ListView>(*forms.mainWindow, names::memoList), "new memo");
    setOuterBounds(forms.mainWindow.get(), QRect(15, 25, 800, 600));

    // Something takes the files' places while the program runs.
    QStringList expected;
    for (const QString &name : blocked) {
        const QString path = dir.filePath(name);
        QVERIFY(QFile::remove(path));
        QVERIFY(dir.mkdir(name));
        expected << (name == QLatin1String("data.ini")
                         ? "Unable to write to " + QDir::toNativeSeparators(path) + "."
                         : "Cannot create file \"" + QDir::toNativeSeparators(path) + "\". ");
    }
    const QMap<QString, QByteArray> before = snapshot(tmp.path());
    const auto isBlocked = [&](const QString &path) {
        return std::any_of(blocked.begin(), blocked.end(), [&](const QString &name) {
            return QFileInfo(name).path() == QLatin1String(".")
                       ? path == name
                       : path.startsWith(QFileInfo(name).path() + QLatin1Char('/'));
        });
    };

    QVERIFY(!forms.mainWindow->close());
    QVERIFY(forms.mainWindow->isVisible());
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().name, QStringLiteral("FailureBox"));
    const QStringList said = boxes.seen.first().text.split(QStringLiteral("\n\n"));
    QCOMPARE(said.size(), expected.size());
    for (qsizetype i = 0; i < said.size(); ++i)
        QVERIFY2(said[i].startsWith(expected[i]), qPrintable(said[i]));
    // Each blocked file's save keeps its bytes (a list's three files together);
    // every other file holds what the window holds.
    const QMap<QString, QByteArray> after = snapshot(tmp.path());
    for (const QString &path : before.keys()) {
        if (isBlocked(path))
            QCOMPARE(after.value(path), before.value(path));
        else if (QFileInfo(dir.filePath(path)).isFile())
            QVERIFY2(after.value(path) != before.value(path), qPrintable(path));
    }
    // The lists in the window are as they were.
    QCOMPARE(titles(control<pelmora::ui::ListView>(*forms.mainWindow, names::favouriteLists[2])),
             (QStringList{"Stored 3", "New 3"}));

    for (const QString &name : blocked)
        QVERIFY(dir.rmdir(name));
    QVERIFY(forms.mainWindow->close());
    QVERIFY(!forms.mainWindow->isVisible());
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(readFile(dir.filePath("data.ini")),
             QByteArray("[form]\r\nleft=15\r\ntop=25\r\nwidth=800\r\nheight=600\r\n"));
    for (int i = 1; i <= 5; ++i) {
        const QString folder = QStringLiteral("okiniiri%1/").arg(i);
        QCOMPARE(readFile(dir.filePath(folder + "okini0.txt")), QByteArray("1\r\n1\r\n"));
        QCOMPARE(readFile(dir.filePath(folder + "okini1.txt")),
                 "Stored " + QByteArray::number(i) + "\r\nNew " + QByteArray::number(i) + "\r\n");
    }
    QCOMPARE(readFile(dir.filePath("oboegaki.txt")), QByteArray("stored memo\r\nnew memo\r\n"));
}

// A log-off's save that was then cancelled stands in for nothing: the close
// saves what changed since, and only that.
void TestSequences::closeAfterCancelledLogOff()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    storeOneEntryEach(dir);
    AnsweredBoxes boxes;
    Forms forms(tmp.path());
    forms.mainWindow->show();
    forms.view1()->complete("https://page.test/", "Page");
    QVERIFY(forms.mainWindow->saveBeforeSessionEnds()); // as before a log-off
    const QMap<QString, quint64> saved = inodes(tmp.path());

    // The log-off was cancelled; the user goes on.
    control<QTabWidget>(*forms.mainWindow, names::listTabs)->setCurrentIndex(4);
    control<QAction>(*forms.mainWindow, names::addFavouriteAction)->trigger();
    QVERIFY(forms.mainWindow->close());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(readFile(dir.filePath("okiniiri5/okini1.txt")), QByteArray("Stored 5\r\nPage\r\n"));
    const QMap<QString, quint64> after = inodes(tmp.path());
    QCOMPARE(after.keys(), saved.keys());
    for (const QString &path : saved.keys())
        QVERIFY2((after.value(path) != saved.value(path)) == path.startsWith("okiniiri5/"),
                 qPrintable(path));
}

QTEST_MAIN(TestSequences)
#include "tst_sequences.moc"
