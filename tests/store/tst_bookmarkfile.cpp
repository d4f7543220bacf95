/*
 * Drives bookmark files through reading, import planning and writing, and compares what comes out
 * with tables of expected text. Raw bytes go straight into parseBookmarks, files from the data
 * folder or a temporary one into readBookmarkFile, and the entries read are then handed to
 * planBookmarkImport together with the lists they would join. The other direction goes through
 * encodeBookmarks and writeBookmarkFile and, for the round trip, back through the reader. Results
 * are flattened to short strings by the helpers at the top, so a failed comparison prints the
 * entry or count that differs. The tests share constants but no changing state, so they do not
 * depend on each other's order.
 */
#include "fsfixtures.h"
#include "store/bookmarkfile.h"
#include "store/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora::store;

// QTest::addColumn and QFETCH pass values by their meta type, which is what lets these two enums
// stand as columns in the data tables below.
Q_DECLARE_METATYPE(BookmarkProblem)
Q_DECLARE_METATYPE(FileKind)

namespace {

// The position is the list's number, so list 2 prints as C.
const QString letters = QStringLiteral("ABCDE");

// One row per entry, "title|url", after "B: " where the file names the
// list, and with " (0)" when its check flag is cleared, so that a mismatch
// shows which.
QString row(const Favourite &entry)
{
    return entry.title + '|' + entry.url + (entry.checked ? "" : " (0)");
}

QStringList rows(const QList<BookmarkEntry> &entries)
{
    QStringList out;
    // ShownList marks an entry that the file assigned to no list. It is not a position in letters,
    // so it has to be tested before the lookup.
    for (const BookmarkEntry &e : entries)
        out.append((e.list == ShownList ? QString() : letters[e.list] + QStringLiteral(": ")) +
                   row(e.favourite));
    return out;
}

// What was left out, "known 1, bookmarklet 2", in the order of the kinds.
QString skips(const BookmarkSkips &skipped)
{
    // Indexed by the value of the skip kind, so the order here must follow the enum. The assertion
    // below compares the number of names, not their order: a new kind stops the build until it is
    // named, but swapped names would still compile.
    static const char *names[] = {"known", "bookmarklet", "ftp",    "place",
                                  "page",  "mail",        "inline", "other"};
    static_assert(std::size(names) == BookmarkSkipKinds);
    QStringList out;
    // Kinds with a count of zero are left out, so an empty string in a table means that nothing
    // was skipped.
    for (int kind = 0; kind < BookmarkSkipKinds; ++kind)
        if (skipped.counts[size_t(kind)] > 0)
            out << QStringLiteral("%1 %2").arg(names[kind]).arg(skipped.counts[size_t(kind)]);
    return out.join(", ");
}

// Ends in a newline, so it counts as a line of its own in the line numbers that refuses_data
// expects.
const QByteArray doctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";

// A file of the given list markup, declaring charset where given.
QByteArray file(const QByteArray &body, const QByteArray &charset = "UTF-8")
{
    // The declaration, the META line, the title, the heading and the opening DL take one line
    // apiece, and the body follows them. A line added or removed here shifts the expected line
    // numbers in refuses_data. An empty charset leaves the META line out altogether, which makes
    // the file an undeclared one.
    QByteArray out = doctype;
    if (!charset.isEmpty())
        out +=
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charset + "\">\n";
    return out + "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n" + body + "</DL><p>\n";
}

QByteArray utf16le(const QString &text)
{
    // The length is passed with the two bytes of the byte order mark. Units follow low byte first:
    // "<" (U+003C) goes out as 3C 00 and 日 (U+65E5) as E5 65.
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Entries are checked unless a test says otherwise, so a "false" in the lists below marks the
// cases about the check flag.
Favourite fav(const QString &title, const QString &url, bool checked = true)
{
    return {title, url, checked};
}

// "title|url" or "title|url (0)" as a favourite.
Favourite parsed(const QString &text)
{
    QString rest = text;
    const bool cleared = rest.endsWith(" (0)");
    if (cleared)
        rest.chop(4);
    const qsizetype bar = rest.lastIndexOf('|');
    return {rest.left(bar), rest.mid(bar + 1), !cleared};
}

QString dataFile(const char *name)
{
    // BOOKMARK_DATA is joined to the "/" by the preprocessor, so the build must define it as a
    // quoted string literal.
    return QStringLiteral(BOOKMARK_DATA "/") + QLatin1String(name);
}

} // namespace

// Qt Test runs the private slots as test functions and pairs a slot with the one named the same
// plus "_data", which fills its table. The two must be renamed together, and the column names must
// match the QFETCH names in the test.
class TestBookmarkFile : public QObject
{
    Q_OBJECT

private slots:
    void browserExport();
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
    void readLimit_data();
    void readLimit();
    void readsOnAnotherThread();
    void imports_data();
    void imports();
    void plan_data();
    void plan();
    void exportedFile();
    void roundTrip();
    void writeFailureNamesFile_data();
    void writeFailureNamesFile();
};

// A file as browsers write it: folders two deep, a description, an icon,
// escapes and Japanese.
void TestBookmarkFile::browserExport()
{
    const BookmarkRead read = readBookmarkFile(dataFile("nested.html"));
    // A failed QCOMPARE leaves the function, so a data file that cannot be read is reported as a
    // problem here and not as a puzzling difference between lists.
    QCOMPARE(read.problem, BookmarkProblem::None);
    // "ツールバー" carries the toolbar's attribute: a browser's own root.
    QCOMPARE(rows(read.entries),
             (QStringList{
                 "ニュース|https://news.example.jp/",
                 "検索 <テスト> ‹仕事 & 趣味›|https://example.com/search?q=a&lang=ja",
                 "\"Top\" level|http://top.example.org/",
                 "日記|file:///home/user/%E6%97%A5%E8%A8%98.txt",
             }));
    // The skipped addresses are counted by kind and do not appear among the entries above.
    QCOMPARE(skips(read.skipped), "bookmarklet 1, ftp 1");
}

void TestBookmarkFile::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("skipped");

    // The unquoted address has an equals sign of its own and runs on to the blank before ADD_DATE.
    // The folder's name comes after the title in ‹ ›, which is how entries of foreign files keep
    // their place.
    QTest::newRow("any case, any quotes")
        << QByteArray("<!doctype netscape-bookmark-file-1><dl><p>"
                      "<dt><h3>Lower</h3><dl>"
                      "<dt><a href='https://single.test/' add_date=1>Single</a>"
                      "<DT><A hReF=https://bare.test/?a=1 ADD_DATE=2>Bare</A>"
                      "</dl></dl>")
        << QStringList{"Single ‹Lower›|https://single.test/", "Bare ‹Lower›|https://bare.test/?a=1"}
        << "";
    // A byte order mark, blanks and a complete comment may stand before the declaration. The
    // declaration itself may have extra spaces.
    QTest::newRow("mark, comment and blank lines before the declaration")
        << QByteArray("\xEF\xBB\xBF\r\n  <!-- exported -->\n<!DOCTYPE  NETSCAPE-Bookmark-file-1 >"
                      "<DL><DT><A HREF=\"https://bom.test/\">日本語</A></DL>")
        << QStringList{"日本語|https://bom.test/"} << "";
    QTest::newRow("UTF-16 with its mark")
        << utf16le(QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                                  "<DT><H3>フォルダ</H3><DL><p>"
                                  "<DT><A HREF=\"https://utf16.test/\">題名</A></DL><p></DL>"))
        << QStringList{"題名 ‹フォルダ›|https://utf16.test/"} << "";
    // お気に入り and ソ表 in CP932: trail bytes 0x43 ("C") and 0x5C ("\").
    const QByteArray sjis = "<DT><H3>\x82\xa8\x8b\x43\x82\xc9\x93\xfc\x82\xe8</H3><DL><p>"
                            "<DT><A HREF=\"https://sjis.test/\">\x83\x5c\x95\x5c</A></DL><p>";
    // The same bytes are used in three rows, and they must give the same titles whether the
    // charset is declared by this name, by another name, or not at all.
    QTest::newRow("Shift_JIS declared")
        << file(sjis, "Shift_JIS") << QStringList{"ソ表 ‹お気に入り›|https://sjis.test/"} << "";
    // Put together by hand because file() writes the http-equiv form of the declaration, while
    // this row needs the short charset attribute.
    QTest::newRow("Windows-31J in a meta charset")
        << QByteArray(doctype + "<meta charset=\"windows-31j\"><DL>" + sjis + "</DL>")
        << QStringList{"ソ表 ‹お気に入り›|https://sjis.test/"} << "";
    // Without a charset the bytes have to decide. The folder name starts with 0x82, which cannot
    // begin a UTF-8 character, so this text can be read as CP932 but not as UTF-8. The next row is
    // the opposite case, with UTF-8 bytes that must not be taken for CP932.
    QTest::newRow("Shift_JIS undeclared, as list files are read")
        << file(sjis, "") << QStringList{"ソ表 ‹お気に入り›|https://sjis.test/"} << "";
    QTest::newRow("UTF-8 undeclared")
        << file("<DT><A HREF=\"https://u.test/\">日本語の題名</A>", "")
        << QStringList{"日本語の題名|https://u.test/"} << "";
    // The text is UTF-8 although the META line says cp932. Following the declaration would turn 日本
    // into other characters.
    QTest::newRow("the mark wins over the declaration")
        << QByteArray("\xEF\xBB\xBF" + file("<DT><A HREF=\"https://mark.test/\">日本</A>", "cp932"))
        << QStringList{"日本|https://mark.test/"} << "";
    // What cannot be turned into a character stays as typed: an unknown name, a name without its
    // semicolon, zero, the surrogate D800, and 110000, which is one past the last code point
    // 10FFFF. Decimal 26085 is 65E5 in hex, 日. The brackets keep the no-break space visible and
    // away from the ends of the title.
    QTest::newRow("entities")
        << file("<DT><A HREF=\"https://e.test/?a=1&amp;b=2\">&amp;&lt;&gt;&quot;&#39;&apos;"
                "[&nbsp;]&#26085;&#x672C;&#X8A9E; &unknown; &amp &#0; &#xD800; &#x110000;</A>")
        << QStringList{"&<>\"''[\u00A0]日本語 &unknown; &amp &#0; &#xD800; "
                       "&#x110000;|https://e.test/"
                       "?a=1&b=2"}
        << "";
    // Each break or tab becomes one space and runs are not joined: "&#13;" followed by a tab
    // leaves two spaces before "four", and CR LF leaves two in the folder's name. Spaces at the
    // ends of a title or an address are then trimmed away.
    QTest::newRow("line breaks and tabs in titles and addresses become spaces")
        << file("<DT><H3>Two\r\nlines</H3><DL><DT><A HREF=\"\n https://b.test/a\tb \r\">one\ntwo"
                "&#10;three&#13;\tfour </A></DL>")
        << QStringList{"one two three  four ‹Two  lines›|https://b.test/a b"} << "";
    // U+202E makes the text after it run right to left, so "gnp.exe" would be shown as "exe.png"
    // and hide what the name ends in. The controls must go whether they are written as characters
    // or as numeric references, and from folder names as well as titles.
    QTest::newRow("controls that reorder a title are dropped")
        << file("<DT><H3>\u202Bフォルダ\u202C</H3><DL>"
                "<DT><A HREF=\"https://bidi.test/\">T01 bidi \u202Egnp.exe</A>"
                "<DT><A HREF=\"https://bidi.test/2\">&#x2067;x&#x2069; \u200Fy\u061C\u200E</A>"
                "</DL>")
        << QStringList{"T01 bidi gnp.exe ‹フォルダ›|https://bidi.test/",
                       "x y ‹フォルダ›|https://bidi.test/2"}
        << "";
    // The kind is found after references are decoded and blanks trimmed, and without regard to
    // case, which is why the three spellings of a script count together. The other 4 are the
    // relative address, tel, the empty address and the link without HREF. A kept address is not
    // normalised: HTTPS stays in capitals.
    QTest::newRow("each kind of address left out is counted")
        << file("<DT><A HREF=\"javascript:alert(1)\">js</A>"
                "<DT><A HREF=\" JavaScript:alert(1)\">js spaced</A>"
                "<DT><A HREF=\"javascript&#58;alert(1)\">js escaped</A>"
                "<DT><A HREF=\"ftp://files.test/pub/\">ftp</A>"
                "<DT><A HREF=\"FTP://FILES.TEST/\">ftp upper</A>"
                "<DT><A HREF=\"place:sort=8&amp;maxResults=10\">place</A>"
                "<DT><A HREF=\"chrome://settings\">chrome</A>"
                "<DT><A HREF=\"about:config\">about</A>"
                "<DT><A HREF=\"moz-extension://abc/page.html\">extension</A>"
                "<DT><A HREF=\"mailto:a@b.test\">mail</A>"
                "<DT><A HREF=\"data:text/html,<b>x</b>\">data</A>"
                "<DT><A HREF=\"blob:https://x.test/1\">blob</A>"
                "<DT><A HREF=\"relative/page.html\">relative</A>"
                "<DT><A HREF=\"tel:0123\">tel</A>"
                "<DT><A HREF=\"\">empty</A>"
                "<DT><A>no address</A>"
                "<DT><A HREF=\"HTTPS://kept.test/\">kept</A>"
                "<DT><A HREF=\"file:///tmp/kept.html\">file</A>")
        << QStringList{"kept|HTTPS://kept.test/", "file|file:///tmp/kept.html"}
        << "bookmarklet 3, ftp 2, place 1, page 3, mail 1, inline 2, other 4";
    // A top folder counts as a browser's root by its attribute, whatever its name, or by a known
    // name in any case. The name must match as a whole, so "Bookmarks bar 2" remains a folder.
    // "Other bookmarks" inside the toolbar is one level down and is kept as well, while 旅行 below a
    // dropped root still shows.
    QTest::newRow("browsers' roots add nothing, at the top only")
        << file("<DT><H3 PERSONAL_TOOLBAR_FOLDER=\"true\">Barre personnelle</H3><DL>"
                "<DT><A HREF=\"https://bar.test/\">bar</A>"
                "<DT><H3>Other bookmarks</H3><DL>"
                "<DT><A HREF=\"https://deep.test/\">deep</A></DL></DL>"
                "<DT><H3 UNFILED_BOOKMARKS_FOLDER=\"true\">Sonstige</H3><DL>"
                "<DT><A HREF=\"https://unfiled.test/\">unfiled</A></DL>"
                "<DT><H3>ブックマークバー</H3><DL>"
                "<DT><A HREF=\"https://ja.test/\">ja</A></DL>"
                "<DT><H3>other BOOKMARKS</H3><DL>"
                "<DT><A HREF=\"https://other.test/\">other</A></DL>"
                "<DT><H3>モバイルのブックマーク</H3><DL>"
                "<DT><H3>旅行</H3><DL><DT><A HREF=\"https://trip.test/\">trip</A></DL></DL>"
                "<DT><H3>Bookmarks bar 2</H3><DL>"
                "<DT><A HREF=\"https://mine.test/\">mine</A></DL>")
        << QStringList{"bar|https://bar.test/",
                       "deep ‹Other bookmarks›|https://deep.test/",
                       "unfiled|https://unfiled.test/",
                       "ja|https://ja.test/",
                       "other|https://other.test/",
                       "trip ‹旅行›|https://trip.test/",
                       "mine ‹Bookmarks bar 2›|https://mine.test/"}
        << "";
    // A folder stands for a list when it is at the top and its attribute holds a letter from A to
    // E in either case. Its name does not matter: "renamed by hand" is still E, while "お気に入り B"
    // without the attribute is an ordinary folder whose check flags are ignored. Inside a list,
    // titles keep their outer blanks and an empty address is an entry. Elsewhere an empty address
    // is skipped as "other". Script addresses are left out even from the program's own lists.
    QTest::newRow("the program's own lists: each entry in its list, as it went out")
        << file("<DT><H3 PELMORA_LIST=\"A\">お気に入り A</H3><DL><p>"
                "<DT><A HREF=\"https://a.test/\">  a / b\t</A>"
                "<DT><A HREF=\"https://a.test/\" PELMORA_CHECK=\"0\"></A>"
                "<DT><A HREF=\"\">no address</A>"
                "<DT><A HREF=\"javascript:x()\">still no script</A>"
                "<DT><H3>Sub</H3><DL><p><DT><A HREF=\"https://sub.test/\">s</A></DL><p>"
                "</DL><p>"
                "<DT><H3 pelmora_list=\"e\">renamed by hand</H3><DL><p>"
                "<DT><A HREF=\"https://e.test/\">e</A></DL><p>"
                "<DT><H3>お気に入り B</H3><DL><p>"
                "<DT><A HREF=\"https://b.test/\" PELMORA_CHECK=\"0\">b</A>"
                "<DT><A HREF=\"\">no address</A></DL><p>"
                "<DT><H3 PELMORA_LIST=\"F\">not a list</H3><DL><p>"
                "<DT><A HREF=\"https://f.test/\">f</A></DL><p>"
                "<DT><H3>Folder</H3><DL><p>"
                "<DT><H3 PELMORA_LIST=\"C\">not at the top</H3><DL><p>"
                "<DT><A HREF=\"https://c.test/\">c</A></DL><p></DL><p>")
        << QStringList{"A:   a / b |https://a.test/",
                       "A: |https://a.test/ (0)",
                       "A: no address|",
                       "A: s ‹Sub›|https://sub.test/",
                       "E: e|https://e.test/",
                       "b ‹お気に入り B›|https://b.test/",
                       "f ‹not a list›|https://f.test/",
                       "c ‹Folder/not at the top›|https://c.test/"}
        << "bookmarklet 1, other 1";
    // A new DT ends an open link, and the DL ends an open folder heading, so a missing end tag
    // does not swallow the entry that follows.
    QTest::newRow("unclosed entries end at the next one")
        << file("<DT><A HREF=\"https://one.test/\">One<DT><A HREF=\"https://two.test/\">Two"
                "<DT><H3>F<DL><DT><A HREF=\"https://three.test/\">Three</A></DL>")
        << QStringList{"One|https://one.test/", "Two|https://two.test/",
                       "Three ‹F›|https://three.test/"}
        << "";
    // Tags inside a title are dropped but their text stays, and a "<" that starts no tag is text.
    // A folder without a name adds no brackets. A blank title inside a named folder leaves the
    // brackets alone, with no space before them.
    QTest::newRow("markup inside a title, a lone < and empty texts")
        << file("<DT><A HREF=\"https://m.test/\"><b>Bold</b> 1 < 2</A>"
                "<DT><H3></H3><DL><DT><A HREF=\"https://n.test/\"></A></DL>"
                "<DT><H3>Folder</H3><DL><DT><A HREF=\"https://o.test/\"> </A></DL>")
        << QStringList{"Bold 1 < 2|https://m.test/", "|https://n.test/", "‹Folder›|https://o.test/"}
        << "";
    // A list with nothing in it is a good file with no entries, unlike a file with no list at all,
    // which refuses_data covers.
    QTest::newRow("an empty list") << file("") << QStringList{} << "";

    QByteArray deep;
    QStringList names;
    // Twenty levels is four more than the expected path shows, so the innermost names f17 to f20
    // must be missing while the entry itself is still read.
    for (int level = 1; level <= 20; ++level) {
        deep += "<DT><H3>f" + QByteArray::number(level) + "</H3><DL><p>";
        names << QString("f%1").arg(level);
    }
    deep += "<DT><A HREF=\"https://deep.test/\">t</A>" + QByteArray("</DL><p>").repeated(20);
    // The name is 255 letters, 45 spaces and a "y", 301 characters in all. The expected name is
    // the 255 letters alone, so the cut has to fall before the "y" and must leave no blanks at the
    // end.
    deep += "<DT><H3>" + QByteArray(255, 'x') + QByteArray(45, ' ') + 'y' +
            "</H3><DL><DT><A HREF=\"https://long.test/\">t</A></DL>";
    QTest::newRow("folders of deep and long folders are bounded")
        << file(deep)
        << QStringList{"t ‹" + names.mid(0, 16).join("/") + "›|https://deep.test/",
                       "t ‹" + QString(255, 'x') + "›|https://long.test/"}
        << "";
}

void TestBookmarkFile::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(QString, skipped);
    // Parsed from memory, so a failure here concerns the markup or the decoding and not the file
    // system.
    const BookmarkRead read = parseBookmarks(bytes);
    QCOMPARE(read.problem, BookmarkProblem::None);
    QCOMPARE(rows(read.entries), entries);
    QCOMPARE(skips(read.skipped), skipped);
}

void TestBookmarkFile::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BookmarkProblem>("problem");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("line"); // where decoding stopped

    // It has a list and a link, so the declaration alone decides that it is not a bookmarks file.
    QTest::newRow("a plain page") << QByteArray("<!DOCTYPE html><html><body><dl><dt><a "
                                                "href=\"https://x.test/\">x</a></dl></body></html>")
                                  << BookmarkProblem::NotBookmarks << QString() << 0;
    QTest::newRow("empty") << QByteArray() << BookmarkProblem::NotBookmarks << QString() << 0;
    // The length is given because the data starts with a zero byte, which would end a plain C
    // string at once: 4 bytes, "<DL>" and "garbage" make 15.
    QTest::newRow("garbage") << QByteArray("\x00\xFF\x13\x88<DL>garbage", 15)
                             << BookmarkProblem::NotBookmarks << QString() << 0;
    // Blanks, a comment or a byte order mark may come first, as the reading rows show, but other
    // text may not.
    QTest::newRow("text before the declaration") << QByteArray("x" + doctype + "<DL></DL>")
                                                 << BookmarkProblem::NotBookmarks << QString() << 0;
    // The comment runs to the end of the file and takes the declaration with it.
    QTest::newRow("unended comment") << QByteArray("<!-- " + doctype + "<DL></DL>")
                                     << BookmarkProblem::NotBookmarks << QString() << 0;
    // The link stands outside a list and does not count. This problem is kept apart from
    // NotBookmarks because the declaration was found.
    QTest::newRow("the declaration alone")
        << QByteArray(doctype + "<TITLE>Bookmarks</TITLE><A HREF=\"https://x.test/\">x</A>")
        << BookmarkProblem::NoBookmarkList << QString() << 0;
    // file() puts the list's first line on line 6, or on line 5 without a
    // charset.
    QTest::newRow("bytes UTF-8 has no character for")
        << file("<DT><A HREF=\"https://ok.test/\">ok</A>\r\n"
                "<DT><A HREF=\"https://x.test/\">\xFF</A>\n")
        << BookmarkProblem::Undecodable << QString() << 7;
    // C0 BC is a two-byte spelling of 3C, the "<" sign, which UTF-8 forbids. The mark adds no
    // line, so the first line of the body is still 6.
    QTest::newRow("overlong UTF-8 after the mark")
        << QByteArray("\xEF\xBB\xBF" + file("<DT><A HREF=\"https://x.test/\">\xC0\xBC</A>"))
        << BookmarkProblem::Undecodable << QString() << 6;
    QTest::newRow("bytes CP932 has no character for")
        << file("\r<DT><A HREF=\"https://x.test/\">\x82\x20</A>", "shift_jis")
        << BookmarkProblem::Undecodable << QString() << 7;
    // The reading that went further tells where it stopped.
    QTest::newRow("undeclared, UTF-8 up to a stray byte")
        << file("<DT><A HREF=\"https://x.test/\">日本語</A>\n\n<DT><A HREF=\"https://y.test/\">"
                "\xFF</A>",
                "")
        << BookmarkProblem::UndecodableUndeclared << QString() << 7;
    QTest::newRow("undeclared, CP932 up to a lone lead byte")
        << file("<DT><A HREF=\"https://x.test/\">\x82\xa8</A>\n\n<DT>\x82\x20", "")
        << BookmarkProblem::UndecodableUndeclared << QString() << 7;
    // The extra byte is half a UTF-16 unit. The problem is the same as for other broken text, but
    // no line is given, so the number stays 0.
    QTest::newRow("UTF-16 cut short")
        << utf16le(QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1><DL></DL>")).append('x')
        << BookmarkProblem::Undecodable << QString() << 0;
    // The name comes back as the file spells it, so it can be shown to the user. The text is plain
    // ASCII, yet an unknown name is refused and not guessed around.
    QTest::newRow("unknown character set")
        << file("<DT><A HREF=\"https://x.test/\">x</A>", "KOI8-R")
        << BookmarkProblem::UnknownCharset << QString("KOI8-R") << 0;
}

void TestBookmarkFile::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(BookmarkProblem, problem);
    QFETCH(QString, detail);
    QFETCH(int, line);
    const BookmarkRead read = parseBookmarks(bytes);
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.detail, detail);
    QCOMPARE(read.line, line);
    // A refused file yields nothing, even where good entries came before the bad byte, so part of
    // a file cannot be imported by mistake.
    QVERIFY(read.entries.isEmpty());
}

void TestBookmarkFile::readsOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the path the user chose
    QTest::addColumn<BookmarkProblem>("problem");
    QTest::addColumn<FileKind>("found");

    QTest::newRow("a FIFO") << "fifo" << BookmarkProblem::NotRegular << FileKind::Fifo;
    QTest::newRow("a socket") << "socket" << BookmarkProblem::NotRegular << FileKind::Socket;
    QTest::newRow("a link to /dev/zero")
        << "device" << BookmarkProblem::NotRegular << FileKind::Device;
    QTest::newRow("a folder") << "folder" << BookmarkProblem::NotRegular << FileKind::Folder;
    // The kind is Regular here although nothing stands at the path. It says something about the
    // file only together with NotRegular.
    QTest::newRow("nothing") << "missing" << BookmarkProblem::Unreadable << FileKind::Regular;
    QTest::newRow("a sparse file of 1 GB")
        << "sparse" << BookmarkProblem::TooLarge << FileKind::Regular;
    // Together with readLimit, which goes up to the limit itself, this pins down the edge.
    QTest::newRow("one byte more than the limit")
        << "limit+1" << BookmarkProblem::TooLarge << FileKind::Regular;
}

// What is not a regular file is never opened (a FIFO would block the read
// until a writer came, /dev/zero never end it); what is too large is not read.
void TestBookmarkFile::readsOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(BookmarkProblem, problem);
    QFETCH(FileKind, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("bookmarks.html");
    if (kind == "sparse" || kind == "limit+1") {
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // The file begins as a good export, so nothing but its size can be the reason for refusing
        // it.
        QVERIFY(sparse.write(file("<DT><A HREF=\"https://big.test/\">big</A>")) > 0);
        // The rest a hole: nothing on the disk, and nothing read.
        QVERIFY(sparse.resize(kind == "sparse" ? qint64(1) << 30 : BookmarkFileLimit + 1));
        sparse.close();
    } else if (kind != "missing") {
        // Where the system cannot make such a file the row is skipped, not failed.
        if (!fixtures::makeOddFile(path, kind))
            QSKIP("cannot make one here");
    }
    BookmarkRead read;
    // Run through returnsWithin so that a reader stuck on a FIFO or an endless device fails this
    // row with a message and does not hang the test run.
    QVERIFY2(fixtures::returnsWithin(10000, [&] { read = readBookmarkFile(path); }, {path}),
             "the read waited on the file");
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.kind, found);
    if (problem == BookmarkProblem::Unreadable)
        QVERIFY(!read.detail.isEmpty());
    // QFileInfo follows links, so the link to /dev/zero counts as existing and as not a regular
    // file, the same as the FIFO and the socket.
    if (kind != "missing" && found != FileKind::Regular)
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile()); // left as it was
}

void TestBookmarkFile::readLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("under the limit") << 99 << true;
    QTest::newRow("at the limit") << 100 << true;
    QTest::newRow("one byte over") << 101 << false;
}

// The limit holds to the byte (bookmarks files use the same reading, with
// BookmarkFileLimit).
void TestBookmarkFile::readLimit()
{
    QFETCH(int, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("file");
    // The limit is an argument of readRegularFile, which lets the edge be tried with files of
    // about 100 bytes.
    fixtures::writeBytes(path, QByteArray(size, 'x'));
    const FileBytes bytes = readRegularFile(path, 100);
    // A file over the limit is reported as too large and gives no bytes at all. It is not cut to
    // its first 100, which could pass for a complete file.
    QCOMPARE(bytes.tooLarge, !read);
    QCOMPARE(bytes.isRead(), read);
    QCOMPARE(bytes.bytes.size(), read ? size : 0);
}

void TestBookmarkFile::readsOnAnotherThread()
{
    QFuture<BookmarkRead> later = readBookmarkFileLater(dataFile("nested.html"));
    // This blocks the thread that asked, so the read must finish without needing events handled
    // here.
    later.waitForFinished();
    const BookmarkRead here = readBookmarkFile(dataFile("nested.html"));
    QCOMPARE(later.result().entries, here.entries);
    QCOMPARE(skips(later.result().skipped), skips(here.skipped));
}

// What lands in which list: real exports of other browsers go into the list
// shown, the program's own export back into the lists it came from; an
// address a list holds already is not added to it again.
void TestBookmarkFile::imports_data()
{
    // In the test this column becomes a local variable that hides the helper file(), so the helper
    // cannot be called there.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("added"); // "C: title|url" in list order
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<BookmarkProblem>("problem");
    QTest::addColumn<int>("line");

    // The second column is the list's number, so 2 makes C the target. A path of two folders is
    // joined with a slash inside the brackets.
    QTest::newRow("Chromium, into C")
        << "chromium.html" << 2
        << QStringList{"C: メール|https://mail.example.jp/",
                       "C: 経費精算 ‹仕事/経理›|https://keihi.example.jp/seisan?m=1&y=2024",
                       "C: 勤怠 & 休暇 ‹仕事›|https://kintai.example.jp/",
                       "C: 天気|https://tenki.example.jp/", "C: モバイル版|https://m.example.jp/"}
        << "known 1, bookmarklet 1, ftp 1, page 1" << BookmarkProblem::None << 0;
    QTest::newRow("Firefox, into A")
        << "firefox.html" << 0
        << QStringList{"A: ヘルプを見る ‹Mozilla Firefox›|https://support.mozilla.org/ja/products/"
                       "firefox",
                       "A: Example トップ|https://www.example.jp/",
                       "A: 釣り情報 ‹趣味›|https://tsuri.example.jp/"}
        << "known 1, place 1, page 1, mail 1, inline 1" << BookmarkProblem::None << 0;
    // The list shown has no say here, since the entries carry their own lists. The known one is
    // news.example.jp, which B holds already. Google goes into both A and E, because addresses are
    // compared within one list, and the two portal entries both stay although they share an
    // address.
    QTest::newRow("the program's own, while D is shown")
        << "pelmora.html" << 3
        << QStringList{"A: Google|https://www.google.co.jp/",
                       "A: 社内ポータル|https://portal.example.jp/ (0)",
                       "A: |https://portal.example.jp/",
                       "B: 空のアドレス|",
                       "D: a & b <c> \"d\"|https://q.example.jp/?a=1&b=2 (0)",
                       "E: Google|https://www.google.co.jp/"}
        << "known 1" << BookmarkProblem::None << 0;
    // The half-width title and the address with half-width letters must come through unchanged.
    // "お気に入り" without a letter is neither a list nor a browser's root, so it shows as a folder.
    QTest::newRow("an old Shift_JIS file without a charset, into B")
        << "shift_jis_undeclared.html" << 1
        << QStringList{"B: 太郎のホームページ ‹お気に入り›|http://www.example.ne.jp/~taro/",
                       "B: ソフト表示 ‹お気に入り›|http://soft.example.ne.jp/dl/",
                       "B: ﾃｽﾄｱ|http://ｶﾀｶﾅ.example.ne.jp/"}
        << "" << BookmarkProblem::None << 0;
    QTest::newRow("neither Shift_JIS nor UTF-8")
        << "broken_undeclared.html" << 1 << QStringList{} << ""
        << BookmarkProblem::UndecodableUndeclared << 8;
}

void TestBookmarkFile::imports()
{
    QFETCH(QString, file);
    QFETCH(int, shown);
    QFETCH(QStringList, added);
    QFETCH(QString, skipped);
    QFETCH(BookmarkProblem, problem);
    QFETCH(int, line);
    // The lists before: B and C hold an address that all but one file have.
    const std::array<QList<Favourite>, FavouriteListCount> lists{
        QList<Favourite>{fav("Have A", "https://have.example.jp/a")},
        QList<Favourite>{fav("ニュース (B)", "https://news.example.jp/")},
        QList<Favourite>{fav("ニュース", "https://news.example.jp/", false)}, QList<Favourite>{},
        QList<Favourite>{}};

    const BookmarkRead read = readBookmarkFile(dataFile(qPrintable(file)));
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.line, line);
    // Planned even when the read failed: the result must then be empty, with no entries and no
    // counts.
    const BookmarkImport plan = planBookmarkImport(lists, shown, read);
    QStringList got;
    // Goes through the lists from A to E, so the expected rows have to be in that order whatever
    // the order in the file.
    for (int list = 0; list < FavouriteListCount; ++list)
        for (const Favourite &entry : plan.added[size_t(list)])
            got << QString(letters[list]) + ": " + row(entry);
    QCOMPARE(got, added);
    QCOMPARE(skips(plan.skipped), skipped);
}

void TestBookmarkFile::plan_data()
{
    QTest::addColumn<QStringList>("list");  // what the list shown (A) holds
    QTest::addColumn<QStringList>("other"); // entries of another browser's file
    QTest::addColumn<QStringList>("own");   // entries the file marks for list A
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("known");

    // The second entry has neither title nor address. It makes the empty address one that the list
    // already holds.
    const QStringList list{"Have|https://have.test/", "|"};
    // "Again" repeats an address of the list and "New again" one from earlier in the same file.
    // Both are left out, which makes 2 known, and the first title met is the one that stays.
    QTest::newRow("in the list, and twice in another browser's file")
        << list
        << QStringList{"New|https://new.test/", "Again|https://have.test/",
                       "New again|https://new.test/", "Last|https://last.test/"}
        << QStringList{} << QStringList{"New|https://new.test/", "Last|https://last.test/"} << 2;
    // Neither a missing final slash nor a scheme in capitals is evened out, so both count as new.
    QTest::newRow("addresses compare exactly")
        << list << QStringList{"Slash|https://have.test", "Case|HTTPS://have.test/"}
        << QStringList{} << QStringList{"Slash|https://have.test", "Case|HTTPS://have.test/"} << 0;
    // "Have again" and "No address" match the two entries the list holds, giving 2 known. The pair
    // sharing two.test stays, since a list may contain the same address twice on purpose and must
    // come back complete.
    QTest::newRow("the program's own: repeats in the file stay, the list's own do not")
        << list << QStringList{}
        << QStringList{"Twice|https://two.test/", "Twice again|https://two.test/ (0)",
                       "Have again|https://have.test/", "No address|"}
        << QStringList{"Twice|https://two.test/", "Twice again|https://two.test/ (0)"} << 2;
    // The entry marked for list A is added, and the unmarked one then finds its address taken,
    // although the list was empty to begin with.
    QTest::newRow("the program's own first: another's repeat of it is known")
        << QStringList{} << QStringList{"Other|https://two.test/"}
        << QStringList{"Own|https://two.test/"} << QStringList{"Own|https://two.test/"} << 1;
    QTest::newRow("empty list") << QStringList{} << QStringList{} << QStringList{} << QStringList{}
                                << 0;
}

void TestBookmarkFile::plan()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, other);
    QFETCH(QStringList, own);
    QFETCH(QStringList, added);
    QFETCH(int, known);
    std::array<QList<Favourite>, FavouriteListCount> lists;
    for (const QString &text : list)
        lists[0].append(parsed(text));
    BookmarkRead read;
    // Set beforehand to show that the plan carries the counts from reading along and adds its own
    // known ones beside them.
    read.skipped[BookmarkSkip::Bookmarklet] = 3; // left out while reading
    // Entries marked for list A go in before the unmarked ones, so the reader's result has the own
    // entries first in the rows that use both.
    for (const QString &text : own)
        read.entries.append({parsed(text), 0});
    for (const QString &text : other)
        read.entries.append({parsed(text), ShownList});
    // List 0 is the one shown, so marked and unmarked entries meet in the same list. The remaining
    // lists must stay empty, which the last loop checks.
    const BookmarkImport plan = planBookmarkImport(lists, 0, read);
    QStringList got;
    for (const Favourite &entry : plan.added[0])
        got << row(entry);
    QCOMPARE(got, added);
    QCOMPARE(plan.skipped[BookmarkSkip::Known], known);
    QCOMPARE(plan.skipped[BookmarkSkip::Bookmarklet], 3);
    for (int i = 1; i < FavouriteListCount; ++i)
        QVERIFY(plan.added[size_t(i)].isEmpty());
}

// What the export writes: the file of the table above, byte for byte.
void TestBookmarkFile::exportedFile()
{
    // The imports table reads this same file, so a change to the export format has to be made in
    // the data file and may alter the expected rows there too.
    const QList<QList<Favourite>> lists{
        {fav("Google", "https://www.google.co.jp/"),
         fav("社内ポータル", "https://portal.example.jp/", false),
         fav("", "https://portal.example.jp/")},
        {fav("ニュース", "https://news.example.jp/"), fav("空のアドレス", "")},
        {},
        {fav("a & b <c> \"d\"", "https://q.example.jp/?a=1&b=2", false)},
        {fav("Google", "https://www.google.co.jp/")},
    };
    QCOMPARE(QString::fromUtf8(encodeBookmarks(lists)),
             QString::fromUtf8(fixtures::readBytes(dataFile("pelmora.html"))));
}

// Five lists out and back: each entry in its list, in order, with its check
// flag, its title as it was (spaces around it included) and no folder names.
void TestBookmarkFile::roundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The titles are chosen to be mistaken for something else: a slash that could pass for a
    // folder path, outer spaces that a foreign title would lose, and "&amp; &#26085;" typed as
    // text, which must be escaped once more on the way out or it would come back as "& 日".
    const QList<QList<Favourite>> lists{
        {fav("「ニュース / 天気」", "https://tenki.test/a/b"),
         fav("a & b < c > d \"e\" 'f'", "https://q.test/?x=1&y=<2>&z=\"3\"", false)},
        {fav("日本語の題名 ～①", "http://日本.test/パス"), fav(" spaced ", "")},
        {}, // an empty list keeps its folder
        {fav("", "file:///tmp/a%20b.html"), fav("&amp; &#26085; as typed", "https://x.test/")},
        {fav("Duplicate", "https://tenki.test/a/b"), fav("Duplicate", "https://tenki.test/a/b")},
    };
    const QString path = dir.filePath("bookmarks.html");
    writeBookmarkFile(path, lists);

    const BookmarkRead read = readBookmarkFile(path);
    QCOMPARE(read.problem, BookmarkProblem::None);
    QList<BookmarkEntry> all;
    for (int list = 0; list < lists.size(); ++list)
        for (const Favourite &entry : lists[list])
            all.append({entry, list});
    // The strings are compared first because a mismatch prints readably. The next line compares
    // the entries themselves.
    QCOMPARE(rows(read.entries), rows(all));
    QCOMPARE(read.entries, all);
    // Not even the entry with an empty address counts as skipped, since it comes from one of the
    // program's own lists.
    QCOMPARE(read.skipped.total(), 0);
    // Written whole, with nothing left beside it.
    QCOMPARE(fixtures::entries(dir.path()), QStringList{"bookmarks.html"});
}

void TestBookmarkFile::writeFailureNamesFile_data()
{
    QTest::addColumn<QString>("kind"); // what stands where the file is to go
    QTest::newRow("no folder") << "missing";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to /dev/zero") << "device";
}

// Nothing is written, nothing waits, and what stood there stays.
void TestBookmarkFile::writeFailureNamesFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // In the first row the parent folder does not exist, so there is nowhere to create the file.
    // In the others the path itself is taken by something that is not a regular file.
    const QString path =
        dir.filePath(kind == "missing" ? "missing/bookmarks.html" : "bookmarks.html");
    if (kind != "missing" && !fixtures::makeOddFile(path, kind))
        QSKIP("cannot make one here");
    QString message;
    QVERIFY2(fixtures::returnsWithin(10000,
                                     [&] {
                                         message = fixtures::failureOf([&] {
                                             // Five empty lists are enough, as what matters is how
                                             // the write fails and not what it would have written.
                                             writeBookmarkFile(path, QList<QList<Favourite>>(5));
                                         });
                                     },
                                     {path}),
             "the write waited on the file");
    // The message has to name the path the way the platform writes it, so the user can tell which
    // file is meant.
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    // The FIFO or link must still be there, and its name must be the folder's single entry, so a
    // failed write may neither replace it nor leave a temporary file beside it.
    if (kind != "missing") {
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
        QCOMPARE(fixtures::entries(dir.path()), QStringList{"bookmarks.html"});
    }
}

// Runs with a core application, so no display is needed. The include after it is required because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBookmarkFile)
#include "tst_bookmarkfile.moc"
