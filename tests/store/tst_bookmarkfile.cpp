#include "fsfixtures.h"
#include "store/bookmarkfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

Q_DECLARE_METATYPE(BookmarkProblem)
Q_DECLARE_METATYPE(pelmora::store::Favourite)

namespace {

// One row per entry, "title|url", so that a mismatch shows which.
QStringList rows(const QList<Favourite> &entries)
{
    QStringList out;
    for (const Favourite &e : entries)
        out.append(e.title + QLatin1Char('|') + e.url);
    return out;
}

const QByteArray doctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";

// A file of the given list markup, declaring charset where given.
QByteArray file(const QByteArray &body, const QByteArray &charset = "UTF-8")
{
    QByteArray out = doctype;
    if (!charset.isEmpty())
        out +=
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charset + "\">\n";
    return out + "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n" + body + "</DL><p>\n";
}

QByteArray utf16le(const QString &text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

Favourite fav(const QString &title, const QString &url)
{
    return {title, url, true};
}

} // namespace

class TestBookmarkFile : public QObject
{
    Q_OBJECT

private slots:
    void browserExport();
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void unreadableFile();
    void merge_data();
    void merge();
    void exportedFile();
    void roundTrip();
    void writeFailureNamesFile();
};

// A file as browsers write it: folders two deep, a description, an icon,
// escapes and Japanese.
void TestBookmarkFile::browserExport()
{
    const BookmarkRead read = readBookmarkFile(QStringLiteral(BOOKMARK_DATA "/nested.html"));
    QCOMPARE(read.problem, BookmarkProblem::None);
    QCOMPARE(rows(read.entries),
             (QStringList{
                 "ツールバー / ニュース|https://news.example.jp/",
                 "ツールバー / 仕事 & 趣味 / 検索 <テスト>|https://example.com/search?q=a&lang=ja",
                 "ツールバー / 仕事 & 趣味 / Files|ftp://files.example.com/pub/",
                 "\"Top\" level|http://top.example.org/",
                 "日記|file:///home/user/%E6%97%A5%E8%A8%98.txt",
             }));
    QCOMPARE(read.skipped, 1); // the bookmarklet
    for (const Favourite &entry : read.entries)
        QVERIFY(entry.checked);
}

void TestBookmarkFile::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("skipped");

    QTest::newRow("any case, any quotes")
        << QByteArray("<!doctype netscape-bookmark-file-1><dl><p>"
                      "<dt><h3>Lower</h3><dl>"
                      "<dt><a href='https://single.test/' add_date=1>Single</a>"
                      "<DT><A hReF=https://bare.test/?a=1 ADD_DATE=2>Bare</A>"
                      "</dl></dl>")
        << QStringList{"Lower / Single|https://single.test/", "Lower / Bare|https://bare.test/?a=1"}
        << 0;
    QTest::newRow("mark, comment and blank lines before the declaration")
        << QByteArray("\xEF\xBB\xBF\r\n  <!-- exported -->\n<!DOCTYPE  NETSCAPE-Bookmark-file-1 >"
                      "<DL><DT><A HREF=\"https://bom.test/\">日本語</A></DL>")
        << QStringList{"日本語|https://bom.test/"} << 0;
    QTest::newRow("UTF-16 with its mark")
        << utf16le(QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                                  "<DT><H3>フォルダ</H3><DL><p>"
                                  "<DT><A HREF=\"https://utf16.test/\">題名</A></DL><p></DL>"))
        << QStringList{"フォルダ / 題名|https://utf16.test/"} << 0;
    // お気に入り and ソ表 in CP932: trail bytes 0x43 ("C") and 0x5C ("\").
    const QByteArray sjis = "<DT><H3>\x82\xa8\x8b\x43\x82\xc9\x93\xfc\x82\xe8</H3><DL><p>"
                            "<DT><A HREF=\"https://sjis.test/\">\x83\x5c\x95\x5c</A></DL><p>";
    QTest::newRow("Shift_JIS declared")
        << file(sjis, "Shift_JIS") << QStringList{"お気に入り / ソ表|https://sjis.test/"} << 0;
    QTest::newRow("Windows-31J in a meta charset")
        << QByteArray(doctype + "<meta charset=\"windows-31j\"><DL>" + sjis + "</DL>")
        << QStringList{"お気に入り / ソ表|https://sjis.test/"} << 0;
    QTest::newRow("the mark wins over the declaration")
        << QByteArray("\xEF\xBB\xBF" + file("<DT><A HREF=\"https://mark.test/\">日本</A>", "cp932"))
        << QStringList{"日本|https://mark.test/"} << 0;
    QTest::newRow("entities")
        << file("<DT><A HREF=\"https://e.test/?a=1&amp;b=2\">&amp;&lt;&gt;&quot;&#39;&apos;"
                "[&nbsp;]&#26085;&#x672C;&#X8A9E; &unknown; &amp &#0; &#xD800; &#x110000;</A>")
        << QStringList{"&<>\"''[\u00A0]日本語 &unknown; &amp &#0; &#xD800; "
                       "&#x110000;|https://e.test/"
                       "?a=1&b=2"}
        << 0;
    QTest::newRow("line breaks and tabs in titles and addresses become spaces")
        << file("<DT><H3>Two\r\nlines</H3><DL><DT><A HREF=\"\n https://b.test/a\tb \r\">one\ntwo"
                "&#10;three&#13;\tfour </A></DL>")
        << QStringList{"Two  lines / one two three  four|https://b.test/a b"} << 0;
    QTest::newRow("script and other schemes are skipped, empty addresses dropped")
        << file("<DT><A HREF=\"javascript:alert(1)\">js</A>"
                "<DT><A HREF=\" JavaScript:alert(1)\">js spaced</A>"
                "<DT><A HREF=\"javascript&#58;alert(1)\">js escaped</A>"
                "<DT><A HREF=\"data:text/html,<b>x</b>\">data</A>"
                "<DT><A HREF=\"place:sort=8\">place</A>"
                "<DT><A HREF=\"chrome://settings\">chrome</A>"
                "<DT><A HREF=\"relative/page.html\">relative</A>"
                "<DT><A HREF=\"\">empty</A>"
                "<DT><A>no address</A>"
                "<DT><A HREF=\"HTTPS://kept.test/\">kept</A>")
        << QStringList{"kept|HTTPS://kept.test/"} << 7;
    QTest::newRow("a list's own folder adds no prefix, a folder in it does")
        << file("<DT><H3 PELMORA_LIST=\"A\">お気に入り A</H3><DL><p>"
                "<DT><A HREF=\"https://a.test/\">a / b</A>"
                "<DT><H3>Sub</H3><DL><p><DT><A HREF=\"https://sub.test/\">s</A></DL><p>"
                "</DL><p>"
                "<DT><H3>お気に入り B</H3><DL><p><DT><A HREF=\"https://b.test/\">b</A></DL><p>")
        << QStringList{"a / b|https://a.test/", "Sub / s|https://sub.test/",
                       "お気に入り B / b|https://b.test/"}
        << 0;
    QTest::newRow("unclosed entries end at the next one")
        << file("<DT><A HREF=\"https://one.test/\">One<DT><A HREF=\"https://two.test/\">Two"
                "<DT><H3>F<DL><DT><A HREF=\"https://three.test/\">Three</A></DL>")
        << QStringList{"One|https://one.test/", "Two|https://two.test/",
                       "F / Three|https://three.test/"}
        << 0;
    QTest::newRow("markup inside a title, a lone < and empty texts")
        << file("<DT><A HREF=\"https://m.test/\"><b>Bold</b> 1 < 2</A>"
                "<DT><H3></H3><DL><DT><A HREF=\"https://n.test/\"></A></DL>"
                "<DT><H3>Folder</H3><DL><DT><A HREF=\"https://o.test/\"> </A></DL>")
        << QStringList{"Bold 1 < 2|https://m.test/", "|https://n.test/", "Folder|https://o.test/"}
        << 0;
    QTest::newRow("an empty list") << file("") << QStringList{} << 0;

    QByteArray deep;
    QStringList names;
    for (int level = 1; level <= 20; ++level) {
        deep += "<DT><H3>f" + QByteArray::number(level) + "</H3><DL><p>";
        names << QString("f%1").arg(level);
    }
    deep += "<DT><A HREF=\"https://deep.test/\">t</A>" + QByteArray("</DL><p>").repeated(20);
    deep += "<DT><H3>" + QByteArray(255, 'x') + QByteArray(45, ' ') + 'y' +
            "</H3><DL><DT><A HREF=\"https://long.test/\">t</A></DL>";
    QTest::newRow("prefixes of deep and long folders are bounded")
        << file(deep)
        << QStringList{names.mid(0, 16).join(" / ") + " / t|https://deep.test/",
                       QString(255, 'x') + " / t|https://long.test/"}
        << 0;
}

void TestBookmarkFile::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(int, skipped);
    const BookmarkRead read = parseBookmarks(bytes);
    QCOMPARE(read.problem, BookmarkProblem::None);
    QCOMPARE(rows(read.entries), entries);
    QCOMPARE(read.skipped, skipped);
}

void TestBookmarkFile::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BookmarkProblem>("problem");
    QTest::addColumn<QString>("detail");

    QTest::newRow("a plain page") << QByteArray("<!DOCTYPE html><html><body><dl><dt><a "
                                                "href=\"https://x.test/\">x</a></dl></body></html>")
                                  << BookmarkProblem::NotBookmarks << QString();
    QTest::newRow("empty") << QByteArray() << BookmarkProblem::NotBookmarks << QString();
    QTest::newRow("garbage") << QByteArray("\x00\xFF\x13\x88<DL>garbage", 15)
                             << BookmarkProblem::NotBookmarks << QString();
    QTest::newRow("text before the declaration")
        << QByteArray("x" + doctype + "<DL></DL>") << BookmarkProblem::NotBookmarks << QString();
    QTest::newRow("unended comment") << QByteArray("<!-- " + doctype + "<DL></DL>")
                                     << BookmarkProblem::NotBookmarks << QString();
    QTest::newRow("the declaration alone")
        << QByteArray(doctype + "<TITLE>Bookmarks</TITLE><A HREF=\"https://x.test/\">x</A>")
        << BookmarkProblem::NoBookmarkList << QString();
    QTest::newRow("bytes UTF-8 has no character for")
        << file("<DT><A HREF=\"https://x.test/\">\xFF</A>") << BookmarkProblem::Undecodable
        << QString();
    QTest::newRow("overlong UTF-8 after the mark")
        << QByteArray("\xEF\xBB\xBF" + file("<DT><A HREF=\"https://x.test/\">\xC0\xBC</A>"))
        << BookmarkProblem::Undecodable << QString();
    QTest::newRow("undeclared and not UTF-8")
        << file("<DT><A HREF=\"https://x.test/\">\x82\xa8</A>", "") << BookmarkProblem::Undecodable
        << QString();
    QTest::newRow("bytes CP932 has no character for")
        << file("<DT><A HREF=\"https://x.test/\">\x82\x20</A>", "shift_jis")
        << BookmarkProblem::Undecodable << QString();
    QTest::newRow("UTF-16 cut short")
        << utf16le(QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1><DL></DL>")).append('x')
        << BookmarkProblem::Undecodable << QString();
    QTest::newRow("unknown character set")
        << file("<DT><A HREF=\"https://x.test/\">x</A>", "KOI8-R")
        << BookmarkProblem::UnknownCharset << QString("KOI8-R");
}

void TestBookmarkFile::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(BookmarkProblem, problem);
    QFETCH(QString, detail);
    const BookmarkRead read = parseBookmarks(bytes);
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.detail, detail);
    QVERIFY(read.entries.isEmpty());
}

void TestBookmarkFile::unreadableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const BookmarkRead missing = readBookmarkFile(dir.filePath("missing.html"));
    QCOMPARE(missing.problem, BookmarkProblem::Unreadable);
    QVERIFY(!missing.detail.isEmpty());
    QCOMPARE(readBookmarkFile(dir.path()).problem, BookmarkProblem::Unreadable);
}

void TestBookmarkFile::merge_data()
{
    QTest::addColumn<QList<Favourite>>("rows");
    QTest::addColumn<QList<Favourite>>("read");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("skipped");

    const QList<Favourite> list{fav("Have", "https://have.test/"), fav("", "")};
    QTest::newRow("in the list, and twice in the file")
        << list
        << QList<Favourite>{fav("New", "https://new.test/"), fav("Again", "https://have.test/"),
                            fav("New again", "https://new.test/"),
                            fav("Last", "https://last.test/")}
        << QStringList{"New|https://new.test/", "Last|https://last.test/"} << 2 + 3;
    QTest::newRow("addresses compare exactly")
        << list
        << QList<Favourite>{fav("Slash", "https://have.test"), fav("Case", "HTTPS://have.test/")}
        << QStringList{"Slash|https://have.test", "Case|HTTPS://have.test/"} << 3;
    QTest::newRow("empty list") << QList<Favourite>{} << QList<Favourite>{} << QStringList{} << 3;
}

void TestBookmarkFile::merge()
{
    QFETCH(QList<Favourite>, rows);
    QFETCH(QList<Favourite>, read);
    QFETCH(QStringList, added);
    QFETCH(int, skipped);
    BookmarkRead file;
    file.entries = read;
    file.skipped = 3; // skipped while reading
    const BookmarkMerge merge = mergeBookmarks(rows, file);
    QCOMPARE(::rows(merge.added), added);
    QCOMPARE(merge.skipped, skipped);
}

void TestBookmarkFile::exportedFile()
{
    QList<QList<Favourite>> lists(5);
    lists[0].append(fav("a&b <c> \"d\"", "https://x.test/?a=1&b=\"2\""));
    const QString text = QString::fromUtf8(encodeBookmarks(lists));
    QVERIFY(text.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    QVERIFY(
        text.contains("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"));
    QVERIFY(text.contains("<TITLE>Bookmarks</TITLE>"));
    QVERIFY(text.contains("<H1>Bookmarks</H1>"));
    for (const char *letter : {"A", "B", "C", "D", "E"})
        QVERIFY2(text.contains(QString(">お気に入り %1</H3>").arg(letter)), letter);
    QVERIFY(text.contains("<A HREF=\"https://x.test/?a=1&amp;b=&quot;2&quot;\">"
                          "a&amp;b &lt;c&gt; &quot;d&quot;</A>"));
    QCOMPARE(text.count("<DL>"), 6);
    QCOMPARE(text.count("</DL>"), 6);
}

// Five lists out and back: the same titles and addresses, in order, without
// the lists' folder names before them.
void TestBookmarkFile::roundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<QList<Favourite>> lists{
        {fav("「ニュース / 天気」", "https://tenki.test/a/b"),
         fav("a & b < c > d \"e\" 'f'", "https://q.test/?x=1&y=<2>&z=\"3\"")},
        {fav("日本語の題名 ～①", "http://日本.test/パス")},
        {}, // an empty list keeps its folder
        {fav("", "ftp://files.test/"), fav("&amp; &#26085; as typed", "file:///tmp/a%20b.html")},
        {fav("Duplicate", "https://tenki.test/a/b"), fav("Last", "https://last.test/")},
    };
    const QString path = dir.filePath("bookmarks.html");
    writeBookmarkFile(path, lists);

    const BookmarkRead read = readBookmarkFile(path);
    QCOMPARE(read.problem, BookmarkProblem::None);
    QList<Favourite> all;
    for (const QList<Favourite> &list : lists)
        all += list;
    QCOMPARE(rows(read.entries), rows(all));
    QCOMPARE(read.skipped, 0);
    // Written whole, with nothing left beside it.
    QCOMPARE(fixtures::entries(dir.path()), QStringList{"bookmarks.html"});
}

void TestBookmarkFile::writeFailureNamesFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("missing/bookmarks.html");
    const QString message =
        fixtures::failureOf([&] { writeBookmarkFile(path, QList<QList<Favourite>>(5)); });
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestBookmarkFile)
#include "tst_bookmarkfile.moc"
