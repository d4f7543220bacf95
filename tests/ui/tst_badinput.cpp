#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/textbytes.h"
#include "store/failure.h"
#include "store/favourites.h"
#include "store/memos.h"
#include "ui/mainwindow.h"
#include "ui/services.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using fixtures::utf16le;
using pelmora::ui::MainWindow;
namespace store = pelmora::store;

// Damaged stored files at start: the window still shows (a failure box and
// the rest of the show sequence skipped is all a damaged file may cost), and
// the close never stores less than was there: a list either keeps its bytes
// or reads back with the same entries.

namespace {

const QString kHome = QStringLiteral("http://home.invalid");
const QStringList kStored = {"data.ini",
                             "okiniiri1/okini0.txt",
                             "okiniiri1/okini1.txt",
                             "okiniiri1/okini2.txt",
                             "okiniiri2/okini0.txt",
                             "okiniiri2/okini1.txt",
                             "okiniiri2/okini2.txt",
                             "okiniiri3/okini0.txt",
                             "okiniiri3/okini1.txt",
                             "okiniiri3/okini2.txt",
                             "okiniiri4/okini0.txt",
                             "okiniiri4/okini1.txt",
                             "okiniiri4/okini2.txt",
                             "okiniiri5/okini0.txt",
                             "okiniiri5/okini1.txt",
                             "okiniiri5/okini2.txt",
                             "oboegaki.txt"};
const QByteArray kIni = "[form]\r\nleft=20\r\ntop=30\r\nwidth=700\r\nheight=500\r\n";
// What the close adds to a data.ini without a "form" section, for a window at
// the default bounds.
const QByteArray kDefaultForm = "[form]\r\nleft=10\r\ntop=10\r\nwidth=1200\r\nheight=800\r\n";
constexpr qsizetype kBig = 50 * 1024 * 1024;

pelmora::web::WebView *makeFake(QWidget *parent)
{
    return new FakeWebView(parent);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file's bytes; a folder or a link in its place shows as a marker.
QByteArray stored(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return "<link to " + info.symLinkTarget().toUtf8() + ">";
    if (info.isDir())
        return "<folder>";
    if (info.exists() && !info.isFile())
        return "<fifo>"; // never opened: that would wait for a writer
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Deterministic bytes of every value but '[', so that no section starts in them.
QByteArray garbage(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(random.generate());
    bytes.replace('[', '(');
    return bytes;
}

QByteArray bigLines(const QByteArray &stem)
{
    QByteArray bytes;
    bytes.reserve(kBig + 2048);
    const QByteArray filler(1000, 'x');
    for (int i = 0; bytes.size() < kBig; ++i)
        bytes += stem + QByteArray::number(i) + ' ' + filler + "\r\n";
    return bytes;
}

// A lone surrogate has no form in the files the program writes; it comes
// back as U+FFFD, which is no loss of an entry.
QString normalised(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// What the program reads from a list's files or the memo file, or why it can't.
struct Content
{
    bool readable = true;
    QStringList rows; // or the failure's message
};

Content readList(const QString &folder, int list)
{
    const QString base = QDir(folder).filePath(QStringLiteral("okiniiri%1/").arg(list));
    try {
        Content content;
        for (const store::Favourite &f :
             store::loadFavourites({base + "okini0.txt", base + "okini1.txt", base + "okini2.txt"}))
            content.rows << normalised(f.title) + " | " + normalised(f.url) + " | " +
                                QString::number(f.checked);
        return content;
    } catch (const pelmora::Failure &failure) {
        return {false, {failure.message()}};
    }
}

Content readMemos(const QString &folder)
{
    try {
        Content content;
        for (const QString &memo : store::loadMemos(QDir(folder).filePath("oboegaki.txt")))
            content.rows << normalised(memo);
        return content;
    } catch (const pelmora::Failure &failure) {
        return {false, {failure.message()}};
    }
}

// Bytes of a literal that holds NUL bytes.
template <size_t N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N) - 1);
}

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedFile_data();
    void damagedFile();
};

void TestBadInput::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestBadInput::damagedFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage"); // "bytes", "folder", "fifo" or "dangling link"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("showBox");  // the box the show sequence brings, or empty
    QTest::addColumn<QString>("closeBox"); // the box the close brings, or empty
    // data.ini after the close, or empty where a list or the memos are damaged;
    // "<grown>": the old bytes come first, unchanged.
    QTest::addColumn<QByteArray>("iniAfter");

    // The box names the damaged file.
    const auto noMappingIn = [](const QString &file) {
        return "Cannot read file \"%1/" + file +
               "\". No mapping for the Unicode character exists in the target multi-byte code "
               "page.";
    };
    // Read with bytes that did not decode: the box names the file and the
    // line, the list shows what was read and keeps its files. "*": the text
    // starts so (the line depends on random bytes).
    const auto undecodedIn = [](const QString &file, const QString &line) {
        return "ファイル \"%1/" + file + "\" の " + line +
               (line == "*" ? QString()
                            : " 行目に読み取れない文字があります。読み取れた内容を表示しますが、"
                              "このリストは変更できず、ファイルはそのまま残ります。");
    };
    const QString title = "okiniiri2/okini1.txt";
    const QString noMapping = noMappingIn(title);
    const auto bytes = [](const char *name, const QString &file, const QByteArray &content,
                          const QString &showBox, const QByteArray &ini = {}) {
        QTest::newRow(name) << file << "bytes" << content << showBox << QString() << ini;
    };

    bytes("title file: invalid UTF-8 after the mark", title, "\xEF\xBB\xBFok\r\n\xC3\x28\r\n",
          noMapping);
    bytes("title file: UTF-8 mark, lone lead byte at the end", title, "\xEF\xBB\xBFok\r\n\xE3",
          noMapping);
    bytes("title file: UTF-16 mark and one byte", title, "\xFF\xFE\x41", noMapping);
    bytes("title file: UTF-16 with an odd last byte", title, utf16le("one\r\ntwo\r\n") + "\x41",
          {});
    // One title now, beside two flags and two addresses: a save would drop
    // the second of each.
    const auto surplusIn = [](const QString &file, int lines, int titles) {
        return "ファイル \"%1/" + file + "\" は " + QString::number(lines) +
               " 行ありますが、題名のファイル \"okini1.txt\" は " + QString::number(titles) +
               " 行です。読み取れた内容を表示しますが、保存すると " + QString::number(titles) +
               " 行目より後が失われるため、このリストは変更できず、ファイルはそのまま残ります。";
    };
    bytes("title file: UTF-16 big-endian lone surrogate, one line", title,
          raw("\xFE\xFF\xD8\x00\x00\x61\x00\r\x00\n"),
          surplusIn("okiniiri2/okini0.txt", 2, 1) + "\n\n" +
              surplusIn("okiniiri2/okini2.txt", 2, 1));
    bytes("title file: code-page lead byte at the end", title, "ok\r\n\x82",
          undecodedIn(title, "2"));
    bytes("title file: NUL bytes", title, raw("a\0b\r\n\0\r\n"), {});
    bytes("title file: binary garbage", title, garbage(4096, 1), undecodedIn(title, "*"));
    bytes("title file: 50 MB", title, bigLines("title "), {});
    bytes("flag file: binary garbage", "okiniiri4/okini0.txt", garbage(4096, 2),
          undecodedIn("okiniiri4/okini0.txt", "*"));
    bytes("URL file: invalid UTF-8 after the mark", "okiniiri5/okini2.txt",
          "\xEF\xBB\xBFhttp://a.invalid/\r\n\xF5\x80\x80\x80\r\n",
          noMappingIn("okiniiri5/okini2.txt"));
    bytes("memo file: invalid UTF-8 after the mark", "oboegaki.txt", "\xEF\xBB\xBF\xED\xA0\x80",
          noMappingIn("oboegaki.txt"));
    bytes("memo file: NUL bytes", "oboegaki.txt", raw("\0\0\0\r\nmemo\0\r\n"), {});
    bytes("memo file: 50 MB", "oboegaki.txt", bigLines("memo "), {});
    bytes("data.ini: binary garbage", "data.ini", garbage(4096, 3), {}, "<grown>");
    bytes("data.ini: 50 MB of garbage", "data.ini", garbage(kBig, 4), {}, "<grown>");
    bytes("data.ini: damaged form section among garbage", "data.ini",
          raw("\x01\x02junk\r\n[FORM]\r\nLEFT=\xFF\xFE\r\n\0\0\0\r\nwidth=12px\r\n"
              "[other]\r\nk=\x80\x81\r\n"),
          {},
          raw("\x01\x02junk\r\n[FORM]\r\nLEFT=10\r\n\0\0\0\r\nwidth=1200\r\ntop=10\r\n"
              "height=800\r\n[other]\r\nk=\x80\x81\r\n"));
    bytes("data.ini: UTF-16 with an odd last byte", "data.ini",
          utf16le("[other]\r\nk=v\r\n") + "\x41", {},
          utf16le("[other]\r\nk=v\r\n" + QString::fromLatin1(kDefaultForm)) + "\x41");

    // What is not a regular file is never opened: its list shows nothing,
    // is locked, and the box names the file.
    const auto notRegular = [](const QString &file, const QString &kind) {
        return "\"%1/" + file + "\" は通常のファイルではない（" + kind +
               "）ため、開いていません。このリストは変更できず、そこにあるものはそのまま残ります。";
    };
    const auto odd = [](const char *name, const QString &file, const QString &damage,
                        const QString &showBox, const QString &closeBox = {},
                        const QByteArray &ini = {}) {
        QTest::newRow(name) << file << damage << QByteArray() << showBox << closeBox << ini;
    };
    odd("title file: a folder", title, "folder", notRegular(title, "フォルダー"));
    odd("title file: a FIFO", title, "fifo", notRegular(title, "名前付きパイプ"));
    // With no title file, the other two hold lines a save would drop.
    odd("title file: a dangling link", title, "dangling link",
        surplusIn("okiniiri2/okini0.txt", 2, 0) + "\n\n" + surplusIn("okiniiri2/okini2.txt", 2, 0));
    odd("memo file: a folder", "oboegaki.txt", "folder", notRegular("oboegaki.txt", "フォルダー"));
    odd("memo file: a FIFO", "oboegaki.txt", "fifo", notRegular("oboegaki.txt", "名前付きパイプ"));
    odd("memo file: a dangling link", "oboegaki.txt", "dangling link", {});
    odd("data.ini: a folder", "data.ini", "folder", {}, "Unable to write to %1/data.ini.",
        "<folder>");
    odd("data.ini: a FIFO", "data.ini", "fifo", {}, "Unable to write to %1/data.ini.", "<fifo>");
    odd("data.ini: a dangling link", "data.ini", "dangling link", {}, {}, kDefaultForm);
}

void TestBadInput::damagedFile()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, showBox);
    QFETCH(QString, closeBox);
    QFETCH(QByteArray, iniAfter);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString folder = tmp.path();
    const QDir dir(folder);
    writeFile(dir.filePath("data.ini"), kIni);
    for (int i = 1; i <= 5; ++i) {
        const QByteArray n = QByteArray::number(i);
        QVERIFY(dir.mkpath(QStringLiteral("okiniiri%1").arg(i)));
        writeFile(dir.filePath("okiniiri" + n + "/okini0.txt"), "1\r\n0\r\n");
        writeFile(dir.filePath("okiniiri" + n + "/okini1.txt"),
                  "Title " + n + "a\r\nTitle " + n + "b\r\n");
        writeFile(dir.filePath("okiniiri" + n + "/okini2.txt"),
                  "http://" + n + "a.invalid/\r\nhttp://" + n + "b.invalid/\r\n");
    }
    writeFile(dir.filePath("oboegaki.txt"), "memo one\r\nmemo two\r\n");

    const QString path = dir.filePath(file);
    if (damage == "bytes") {
        writeFile(path, bytes);
    } else {
        QVERIFY(QFile::remove(path));
        if (damage == "folder")
            QVERIFY(dir.mkdir(file));
        else if (damage == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else
            QVERIFY(QFile::link(dir.filePath("nowhere/at/all"), path));
    }
    if (QTest::currentTestFailed())
        return;

    QHash<QString, QByteArray> before;
    for (const QString &name : kStored)
        before[name] = stored(dir.filePath(name));
    QList<Content> listsBefore;
    for (int i = 1; i <= 5; ++i)
        listsBefore << readList(folder, i);
    const Content memosBefore = readMemos(folder);

    AnsweredBoxes boxes;
    {
        pelmora::ui::Services services;
        services.homePage = kHome;
        MainWindow form(pelmora::store::DataFolder(folder), makeFake, services);
        form.show();
        QVERIFY(form.isVisible());
        auto *view =
            static_cast<FakeWebView *>(control<pelmora::web::WebView>(form, names::mainView));
        // A damaged file costs its own list alone: the home page is requested.
        QCOMPARE(view->navigations(), QStringList{"load " + kHome});
        if (showBox.isEmpty()) {
            QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.texts().join('\n')));
        } else {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen.first().name, QStringLiteral("FailureBox"));
            const QString wanted = showBox.arg(QDir::toNativeSeparators(folder));
            if (wanted.endsWith('*'))
                QVERIFY2(boxes.seen.first().text.startsWith(wanted.chopped(1)),
                         qPrintable(boxes.seen.first().text));
            else
                QCOMPARE(boxes.seen.first().text, wanted);
        }

        const bool closed = form.close();
        QCOMPARE(closed, closeBox.isEmpty());
        const qsizetype showBoxes = showBox.isEmpty() ? 0 : 1;
        if (closeBox.isEmpty()) {
            QCOMPARE(boxes.seen.size(), showBoxes);
        } else {
            QCOMPARE(boxes.seen.size(), showBoxes + 1);
            QCOMPARE(boxes.seen.last().text, closeBox.arg(QDir::toNativeSeparators(folder)));
        }
    } // the window goes without another close, as when the program is ended

    // Every list and the memos: the same bytes, or the same entries.
    for (int i = 1; i <= 5; ++i) {
        const QString base = QStringLiteral("okiniiri%1/").arg(i);
        bool same = true;
        for (const char *name : {"okini0.txt", "okini1.txt", "okini2.txt"})
            same = same && stored(dir.filePath(base + name)) == before[base + name];
        if (same)
            continue;
        QVERIFY2(listsBefore[i - 1].readable,
                 qPrintable(base + " could not be read, yet the close replaced it"));
        QCOMPARE(readList(folder, i).rows, listsBefore[i - 1].rows);
    }
    if (stored(dir.filePath("oboegaki.txt")) != before["oboegaki.txt"]) {
        QVERIFY2(memosBefore.readable,
                 "the memo file could not be read, yet the close replaced it");
        QCOMPARE(readMemos(folder).rows, memosBefore.rows);
    }
    const QByteArray ini = stored(dir.filePath("data.ini"));
    if (iniAfter == "<grown>") {
        QVERIFY(ini.size() > before["data.ini"].size());
        QVERIFY2(ini.startsWith(before["data.ini"]), "the old bytes of data.ini were changed");
    } else {
        // Untouched by the damage, data.ini gets back the bounds it gave.
        QCOMPARE(ini, iniAfter.isEmpty() ? kIni : iniAfter);
    }
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
