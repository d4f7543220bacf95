// Addresses as people read them: what is decoded, what stays encoded, and
// which internationalised host names are shown in their own script.
#include "web/addresstext.h"
#include "web/readableaddress.h"

#include <QTest>

using pelmora::web::readableAddress;

// Qt Test runs the private slots as tests, except that shown_data() only fills the table and
// shown() then runs once for each of its rows. A new case needs just another row.
class TestReadableAddress : public QObject
{
    Q_OBJECT

private slots:
    void shown_data();
    void shown();
    void textThatIsNoAddress();
};

void TestReadableAddress::shown_data()
{
    QTest::addColumn<QString>("address"); // as a view gives it: fully encoded
    QTest::addColumn<QString>("readable");

    // The char16_t literals carry kana, Cyrillic and emoji into QString as UTF-16, and fromUtf16()
    // without a length reads up to the terminating zero.
    const auto row = [](const char *name, const char16_t *address, const char16_t *readable) {
        QTest::newRow(name) << QString::fromUtf16(address) << QString::fromUtf16(readable);
    };
    // Paths, queries and fragments.
    row("Japanese path and query",
        u"http://127.0.0.1:8080/page/%E4%BA%8C%E3%83%9A%E3%83%BC%E3%82%B8%E7%9B%AE?x=1&y=%E3%81%82",
        u"http://127.0.0.1:8080/page/二ページ目?x=1&y=あ");
    row("escapes in lower case", u"https://a.test/%e6%97%a5", u"https://a.test/日");
    row("fragment", u"https://a.test/#%E7%AB%A0", u"https://a.test/#章");
    // Before the host, look-alike slashes and dots could pass for another site.
    row("user name stays", u"https://u%C3%A9@a.test/", u"https://u%C3%A9@a.test/");
    // %EF%BC%8F is a full-width slash and %EF%BC%9F a full-width question mark. Decoded, the text
    // before the @ would read like a bank's host and path, though the host is 203.0.113.5.
    row("a user name that spells another site stays",
        u"https://www.bank.example%EF%BC%8Fsignin%EF%BC%9F@203.0.113.5/",
        u"https://www.bank.example%EF%BC%8Fsignin%EF%BC%9F@203.0.113.5/");
    row("emoji", u"https://a.test/%F0%9F%98%80", u"https://a.test/😀");
    // Decoding these would change the structure: %2F would become a path separator, and %26 would
    // split the query value in two.
    row("ASCII escapes stay", u"https://a.test/a%20b/%22%2F%3F%23%25?q=%26%3D%2B",
        u"https://a.test/a%20b/%22%2F%3F%23%25?q=%26%3D%2B");
    // 0x82 is a continuation byte in UTF-8 and cannot start a character, so none of the four bytes
    // decodes.
    row("Shift_JIS bytes stay", u"https://a.test/?q=%82%A0%82%A2",
        u"https://a.test/?q=%82%A0%82%A2");
    // E3 announces three bytes. E3 81 82 is complete and becomes あ, while the trailing E3 81 lacks
    // its third byte and keeps its escapes.
    row("an unfinished sequence stays", u"https://a.test/%E3%81%82%E3%81",
        u"https://a.test/あ%E3%81");
    // Read loosely, C0 AF would yield 0x2F, a slash, in two bytes where UTF-8 allows only one.
    row("an overlong sequence stays", u"https://a.test/%C0%AF", u"https://a.test/%C0%AF");
    row("an encoded surrogate stays", u"https://a.test/%ED%A0%80", u"https://a.test/%ED%A0%80");
    // %E2%80%AE is U+202E, which would make "gpj.exe" display as "exe.jpg".
    row("direction override stays", u"https://a.test/%E2%80%AEgpj.exe",
        u"https://a.test/%E2%80%AEgpj.exe");
    row("zero-width space stays", u"https://a.test/a%E2%80%8Bb", u"https://a.test/a%E2%80%8Bb");
    row("ideographic space stays", u"https://a.test/%E3%80%80", u"https://a.test/%E3%80%80");
    row("no-break space stays", u"https://a.test/%C2%A0", u"https://a.test/%C2%A0");
    row("C1 control stays", u"https://a.test/%C2%85", u"https://a.test/%C2%85");
    row("padlock stays", u"https://a.test/%F0%9F%94%92", u"https://a.test/%F0%9F%94%92");
    // U+3164 counts as a letter but draws as blank, so a test for spaces and controls alone would
    // let it through.
    row("Hangul filler stays", u"https://a.test/%E3%85%A4", u"https://a.test/%E3%85%A4");
    row("decoded beside what stays", u"https://a.test/%E3%81%82%E2%80%AE%E3%81%84",
        u"https://a.test/あ%E2%80%AEい");
    row("a data address", u"data:text/plain,%E3%81%82", u"data:text/plain,あ");

    // Host names.
    row("IDN in Japanese", u"https://xn--r8jz45g.jp/", u"https://例え.jp/");
    row("IDN of kana and kanji", u"https://xn--eckwd4c7c5976acvb2w6i.jp/x",
        u"https://日本語ドメイン.jp/x");
    row("IDN of Latin and kanji", u"https://xn--tokyo-w91hq39l.jp/", u"https://東京tokyo.jp/");
    row("IDN with a port and a user", u"http://me@xn--mnchen-3ya.de:8080/",
        u"http://me@münchen.de:8080/");
    row("IDN in Cyrillic", u"https://xn--e1afmkfd.com/", u"https://пример.com/");
    // The first label is the same as in the next case; only the top level differs, and it decides
    // whether the label is shown.
    row("Cyrillic that looks Latin, Cyrillic top level", u"https://xn--80ak6aa92e.xn--p1ai/",
        u"https://аррӏе.рф/");
    row("Cyrillic that looks Latin stays", u"https://xn--80ak6aa92e.com/",
        u"https://xn--80ak6aa92e.com/");
    row("Latin mixed with Cyrillic stays", u"https://xn--pple-43d.com/",
        u"https://xn--pple-43d.com/");
    row("Latin mixed with Greek stays", u"https://xn--pypal-d9d.com/",
        u"https://xn--pypal-d9d.com/");
    row("Hangul mixed with katakana stays", u"https://xn--lcka3d1b3705irc0b.com/",
        u"https://xn--lcka3d1b3705irc0b.com/");
    row("katakana slash beside Latin stays", u"https://xn--abc-mn4b.com/",
        u"https://xn--abc-mn4b.com/");
    // The first label is readable on its own, as an earlier row shows, but hosts are all or
    // nothing, unlike paths, where each character is judged separately.
    row("one deceptive label keeps the whole host", u"https://xn--r8jz45g.xn--pple-43d.com/",
        u"https://xn--r8jz45g.xn--pple-43d.com/");
    row("broken punycode stays", u"https://xn--zz.test/", u"https://xn--zz.test/");
    row("IPv6", u"http://[::1]:8080/%E3%81%82", u"http://[::1]:8080/あ");
    // An empty result also makes shown() skip the reading back, since empty text cannot stand for
    // about:blank.
    row("blank page", u"about:blank", u"");
}

void TestReadableAddress::shown()
{
    QFETCH(QString, address);
    QFETCH(QString, readable);
    // Strict parsing makes a malformed row fail here instead of being silently repaired into a
    // different address.
    const QUrl url(address, QUrl::StrictMode);
    QVERIFY2(url.isValid(), qPrintable(url.errorString()));
    QCOMPARE(readableAddress(url), readable);
    // The text overload must agree with the QUrl one.
    QCOMPARE(readableAddress(address), readable);
    // Read back as typed, the readable form stands for the same address.
    if (!readable.isEmpty())
        QCOMPARE(pelmora::web::addressText(pelmora::web::addressFromText(readable)),
                 pelmora::web::addressText(url));
}

void TestReadableAddress::textThatIsNoAddress()
{
    // Text without a scheme comes back unchanged. QCOMPARE treats null and empty strings as equal,
    // so the last entry does not tell them apart.
    for (const QString &text :
         {QStringLiteral("温泉 旅館"), QStringLiteral("no-scheme.test/a"), QString()})
        QCOMPARE(readableAddress(text), text);
}

QTEST_GUILESS_MAIN(TestReadableAddress)
#include "tst_readableaddress.moc"
