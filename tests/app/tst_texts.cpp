// The texts the program shows stand in one header per layer. This test reads
// those headers and the rest of the sources as they are written, so a text
// added anywhere is held to the same rules without being listed here.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString sourceDir = QStringLiteral(PELMORA_SOURCE_DIR "/src");

const QStringList textHeaders = {
    QStringLiteral("app/texts.h"),
    QStringLiteral("ui/texts.h"),
    QStringLiteral("web/texts.h"),
    QStringLiteral("store/storagetexts.h"),
};

QString readSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The source without its comments and character literals (a quote in one
// would start a string), string literals kept whole.
QString withoutComments(const QString &source)
{
    static const QRegularExpression pattern(
        QStringLiteral(
            "(\"(?:[^\"\\\\\\n]|\\\\.)*\")|'(?:[^'\\\\\\n]|\\\\.)+'|//[^\\n]*|/\\*.*?\\*/"),
        QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += source.mid(last, match.capturedStart() - last);
        out += match.captured(1).isEmpty() ? QStringLiteral(" ") : match.captured(1);
        last = match.capturedEnd();
    }
    return out + source.mid(last);
}

// A C++ literal's text, its escapes resolved.
QString unescaped(const QString &body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != u'\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const QChar next = body[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u'u' && i + 4 < body.size()) {
            out += QChar(body.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else
            out += next;
    }
    return out;
}

// Every text of a source: adjacent literals, as the compiler joins them, make one.
QStringList literalsOf(const QString &source)
{
    static const QRegularExpression literal(
        QStringLiteral("(?:u8?|L|U)?\"((?:[^\"\\\\\\n]|\\\\.)*)\"((?:\\s*(?:u8?|L|U)?\"(?:[^"
                       "\"\\\\\\n]|\\\\.)*\")*)"));
    static const QRegularExpression part(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    QStringList texts;
    for (auto it = literal.globalMatch(withoutComments(source)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text = unescaped(match.captured(1));
        for (auto more = part.globalMatch(match.captured(2)); more.hasNext();)
            text += unescaped(more.next().captured(1));
        texts << text;
    }
    return texts;
}

bool isJapanese(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

bool hasJapanese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isJapanese);
}

QStringList headerTexts()
{
    QStringList texts;
    for (const QString &header : textHeaders)
        texts << literalsOf(readSource(sourceDir + u'/' + header));
    return texts;
}

} // namespace

class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void noTextOutsideTheTextHeaders();
    void textsFollowTheSharedRules();
    void fixedTextsStandAsWritten_data();
    void fixedTextsStandAsWritten();
};

// A Japanese text anywhere else in the sources is a text a user sees that
// has escaped its layer's header.
void TestTexts::noTextOutsideTheTextHeaders()
{
    QStringList stray;
    QDirIterator it(sourceDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(sourceDir).relativeFilePath(path);
        if (textHeaders.contains(relative))
            continue;
        for (const QString &text : literalsOf(readSource(path)))
            if (hasJapanese(text))
                stray << relative + QLatin1String(": ") + text;
    }
    QVERIFY2(stray.isEmpty(), qPrintable(stray.join(u'\n')));
}

void TestTexts::textsFollowTheSharedRules()
{
    // Markup would be drawn as such, or read files, where a text is shown as
    // rich text. A tag or a character named as a thing stands in full-width
    // brackets or quotes, and is not held to these rules.
    static const QRegularExpression named(QStringLiteral("（[^）]*）|「[^」]*」"));
    static const QRegularExpression markup(
        QStringLiteral("<\\s*/?\\s*[A-Za-z!][^>]*>|&(?:[A-Za-z]+|#\\d+);"));
    // Japanese sentences end with the Japanese full stop, and their commas
    // and question marks are full-width too.
    static const QRegularExpression asciiStop(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}][.,?!]"));
    QStringList broken;
    const QStringList texts = headerTexts();
    QVERIFY(texts.size() > 50);
    for (const QString &text : texts) {
        QString outsideNames = text;
        outsideNames.remove(named);
        if (markup.match(outsideNames).hasMatch())
            broken << QLatin1String("markup: ") + text;
        if (asciiStop.match(outsideNames).hasMatch())
            broken << QLatin1String("stop: ") + text;
        if (text != text.trimmed() && hasJapanese(text))
            broken << QLatin1String("spaces: ") + text;
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
}

void TestTexts::fixedTextsStandAsWritten_data()
{
    QTest::addColumn<QString>("text");
    // The captions, hints and messages the windows were designed with.
    for (const char16_t *text : {
             u"Pelmora-Main",
             u"Pelmora-Sub",
             u"URL",
             u"タイトル",
             u"文字列",
             u"現在のページをお気に入りへ追加",
             u"お気に入りを本体ウインドウで開くON/OFF",
             u"別ウインドウで開くリンクを本体で開くON/OFF",
             u"クリップボードの文字列を追加",
             u"右クリック：バージョン情報",
             u"選択文字列をGoogle検索する／右クリックGoogleのHP",
             u"戻る",
             u"進む",
             u"右記URLページ表示",
             u"URLを別ウィンドウで開く",
             u"選択項目を削除(&X)",
             u"Google[ウェブ]検索(&W)",
             u"Google[画像]検索(&G)",
             u"Google[地図]検索(&T)",
             u"クリップボードにコピー(&C)",
             u"リストから削除(&X)",
             u"日本標準時のページ(&N)",
             u"パソコンの時刻設定パネル(&P)",
             u"バージョン情報(&V)",
             u"バージョン情報",
             u"Pelmora",
             u"V1.8",
             u"EdgeBrowserを利用したブラウザです。シングルウィンドウですが\uFF0C"
             u"お気に入りリストでタブブラウザのように閲覧できます。",
             u"OK",
             u"情報",
             u"選択文字列をGoogle検索します",
             u"Application Error",
         }) {
        const QString value = QString::fromUtf16(text);
        QTest::newRow(qPrintable(value)) << value;
    }
}

void TestTexts::fixedTextsStandAsWritten()
{
    QFETCH(QString, text);
    QVERIFY2(headerTexts().contains(text), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
