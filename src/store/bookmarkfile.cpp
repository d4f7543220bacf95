#include "bookmarkfile.h"

#include "atomicfile.h"
#include "codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace pelmora::store {
namespace {

const QString separator = QStringLiteral(" / ");
// The attribute that marks a folder as one of the program's lists. Other
// readers ignore attributes they don't know.
const QString listMark = QStringLiteral("PELMORA_LIST");

// ---- characters -----------------------------------------------------------------------------

bool isAsciiSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

char16_t unit(char c)
{
    return uchar(c);
}

char16_t unit(QChar c)
{
    return c.unicode();
}

// Whether text holds word (ASCII, lower case) at pos, in any case. Works on
// bytes and on text alike.
template <typename View> bool hasAt(View text, qsizetype pos, QLatin1StringView word)
{
    if (pos < 0 || text.size() - pos < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (asciiLower(unit(text[pos + i])) != char16_t(uchar(word.data()[i])))
            return false;
    }
    return true;
}

// Where the declaration <!DOCTYPE NETSCAPE-Bookmark-file-1> ends, after
// white space and comments; -1 when the text does not start with it.
template <typename View> qsizetype afterDeclaration(View text)
{
    qsizetype pos = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (pos < n && isAsciiSpace(unit(text[pos])))
            ++pos;
        if (!hasAt(text, pos, QLatin1StringView("<!--")))
            break;
        qsizetype end = pos + 4;
        while (end < n && !hasAt(text, end, QLatin1StringView("-->")))
            ++end;
        if (end >= n)
            return -1;
        pos = end + 3;
    }
    if (!hasAt(text, pos, QLatin1StringView("<!doctype")))
        return -1;
    pos += 9;
    const qsizetype spaceStart = pos;
    while (pos < n && isAsciiSpace(unit(text[pos])))
        ++pos;
    if (pos == spaceStart || !hasAt(text, pos, QLatin1StringView("netscape-bookmark-file-1")))
        return -1;
    pos += 24;
    while (pos < n && isAsciiSpace(unit(text[pos])))
        ++pos;
    if (pos >= n || unit(text[pos]) != u'>')
        return -1;
    return pos + 1;
}

// One line of a list file: every control character and line break becomes a
// space, and the ends are trimmed.
QString asEntryText(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return text.trimmed();
}

int digitValue(char16_t c, bool hex)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (hex && asciiLower(c) >= u'a' && asciiLower(c) <= u'f')
        return asciiLower(c) - u'a' + 10;
    return -1;
}

std::optional<char32_t> namedEntity(QStringView name)
{
    static const struct
    {
        QLatin1StringView name;
        char16_t c;
    } known[] = {{QLatin1StringView("amp"), u'&'},   {QLatin1StringView("lt"), u'<'},
                 {QLatin1StringView("gt"), u'>'},    {QLatin1StringView("quot"), u'"'},
                 {QLatin1StringView("apos"), u'\''}, {QLatin1StringView("nbsp"), u'\u00A0'}};
    for (const auto &entity : known) {
        if (name == entity.name)
            return entity.c;
    }
    if (name.size() < 2 || name[0] != u'#')
        return std::nullopt;
    const bool hex = name[1] == u'x' || name[1] == u'X';
    const QStringView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    char32_t value = 0;
    for (QChar d : digits) {
        const int digit = digitValue(d.unicode(), hex);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

// Entities the file's writer escaped; one not known stays as it stands.
QString unescaped(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(u'&', pos);
        if (amp < 0) {
            out += text.sliced(pos);
            break;
        }
        out += text.sliced(pos, amp - pos);
        // The longest entity read here, "&#x10FFFF;", takes ten characters:
        // no search past that, however many "&" a text holds.
        const QStringView window =
            text.sliced(amp + 1, std::min<qsizetype>(text.size() - amp - 1, 9));
        const qsizetype semicolon = amp + 1 + window.indexOf(u';');
        std::optional<char32_t> c;
        if (semicolon > amp + 1)
            c = namedEntity(text.sliced(amp + 1, semicolon - amp - 1));
        if (!c) {
            out += u'&';
            pos = amp + 1;
            continue;
        }
        out += QStringView(QChar::fromUcs4(*c));
        pos = semicolon + 1;
    }
    return out;
}

// A favourite opens with one click: only web and file addresses are taken,
// never one that runs script or shows inline content.
bool isTakenAddress(QStringView url)
{
    const qsizetype colon = url.indexOf(u':');
    if (colon <= 0)
        return false;
    const QStringView scheme = url.first(colon);
    for (const char *taken : {"http", "https", "ftp", "file"}) {
        if (scheme.compare(QLatin1StringView(taken), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// ---- character set ------------------------------------------------------------------------

enum class Charset { Utf8, Utf16LE, Utf16BE, Cp932, Latin1, Unknown };

Charset charsetNamed(QByteArray name)
{
    name = name.toLower();
    if (name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8" || name == "us-ascii" ||
        name == "ascii")
        return Charset::Utf8;
    if (name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "x-sjis" ||
        name == "ms_kanji" || name == "csshiftjis" || name == "windows-31j" ||
        name == "cswindows31j" || name == "cp932" || name == "ms932" || name == "windows-932")
        return Charset::Cp932;
    if (name == "iso-8859-1" || name == "latin1" || name == "iso_8859-1" || name == "l1")
        return Charset::Latin1;
    return Charset::Unknown;
}

// The character set a <meta> before the first list declares, or empty:
// <meta http-equiv="Content-Type" content="text/html; charset=..."> or
// <meta charset=...>. Looked for in the bytes, whose markup is ASCII in every
// character set read here.
QByteArray declaredCharset(QByteArrayView bytes)
{
    const QByteArray lower = bytes.toByteArray().toLower();
    qsizetype head = lower.indexOf("<dl");
    if (head < 0)
        head = lower.size();
    qsizetype pos = 0;
    while ((pos = lower.indexOf("<meta", pos)) >= 0 && pos < head) {
        qsizetype end = lower.indexOf('>', pos);
        if (end < 0)
            end = lower.size();
        const qsizetype inTag = QByteArrayView(lower).sliced(pos, end - pos).indexOf("charset");
        if (inTag >= 0) {
            const qsizetype found = pos + inTag;
            qsizetype at = found + 7;
            while (at < end && isAsciiSpace(char16_t(lower[at])))
                ++at;
            if (at < end && lower[at] == '=') {
                ++at;
                while (at < end &&
                       (isAsciiSpace(char16_t(lower[at])) || lower[at] == '"' || lower[at] == '\''))
                    ++at;
                qsizetype stop = at;
                while (stop < end && !isAsciiSpace(char16_t(lower[stop])) && lower[stop] != '"' &&
                       lower[stop] != '\'' && lower[stop] != ';' && lower[stop] != '/')
                    ++stop;
                return bytes.sliced(at, stop - at).toByteArray();
            }
        }
        pos = end;
    }
    return {};
}

std::optional<QString> decodeStrict(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// ---- markup ---------------------------------------------------------------------------------

struct Tag
{
    QStringView name;
    bool closing = false;
    QList<std::pair<QStringView, QStringView>> attributes;

    bool is(const char *lowerName) const
    {
        return name.compare(QLatin1StringView(lowerName), Qt::CaseInsensitive) == 0;
    }
    std::optional<QStringView> attribute(QStringView wanted) const
    {
        for (const auto &[key, value] : attributes) {
            if (key.compare(wanted, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }
};

// Reads the tag that starts at pos ("<" then a letter or "/"), values quoted
// with " or ' or not at all. Returns where it ends.
qsizetype readTag(QStringView text, qsizetype pos, Tag &tag)
{
    const qsizetype n = text.size();
    ++pos;
    tag.closing = pos < n && text[pos] == u'/';
    if (tag.closing)
        ++pos;
    const qsizetype nameStart = pos;
    while (pos < n && (isAsciiLetter(text[pos].unicode()) || text[pos].isDigit()))
        ++pos;
    tag.name = text.sliced(nameStart, pos - nameStart);
    tag.attributes.clear();
    for (;;) {
        while (pos < n && (isAsciiSpace(text[pos].unicode()) || text[pos] == u'/'))
            ++pos;
        if (pos >= n)
            return n;
        if (text[pos] == u'>')
            return pos + 1;
        const qsizetype keyStart = pos;
        while (pos < n && !isAsciiSpace(text[pos].unicode()) && text[pos] != u'=' &&
               text[pos] != u'>' && text[pos] != u'/')
            ++pos;
        const QStringView key = text.sliced(keyStart, pos - keyStart);
        while (pos < n && isAsciiSpace(text[pos].unicode()))
            ++pos;
        QStringView value;
        if (pos < n && text[pos] == u'=') {
            ++pos;
            while (pos < n && isAsciiSpace(text[pos].unicode()))
                ++pos;
            if (pos < n && (text[pos] == u'"' || text[pos] == u'\'')) {
                const QChar quote = text[pos++];
                qsizetype end = text.indexOf(quote, pos);
                if (end < 0)
                    end = n;
                value = text.sliced(pos, end - pos);
                pos = end < n ? end + 1 : n;
            } else {
                const qsizetype valueStart = pos;
                while (pos < n && !isAsciiSpace(text[pos].unicode()) && text[pos] != u'>')
                    ++pos;
                value = text.sliced(valueStart, pos - valueStart);
            }
        }
        if (!key.isEmpty())
            tag.attributes.append({key, value});
    }
}

class Parser
{
public:
    explicit Parser(QStringView text) : m_text(text) {}

    // False when the text holds no list.
    bool run(qsizetype pos, BookmarkRead &read)
    {
        const qsizetype n = m_text.size();
        Tag tag;
        while (pos < n) {
            const qsizetype lt = m_text.indexOf(u'<', pos);
            if (lt < 0) {
                take(m_text.sliced(pos));
                break;
            }
            take(m_text.sliced(pos, lt - pos));
            if (m_text.sliced(lt).startsWith(QLatin1StringView("<!--"))) {
                const qsizetype end = m_text.indexOf(QLatin1StringView("-->"), lt + 4);
                pos = end < 0 ? n : end + 3;
                continue;
            }
            const char16_t next = lt + 1 < n ? m_text[lt + 1].unicode() : 0;
            if (next == u'!' || next == u'?') {
                const qsizetype end = m_text.indexOf(u'>', lt);
                pos = end < 0 ? n : end + 1;
                continue;
            }
            if (!isAsciiLetter(next) && next != u'/') {
                take(m_text.sliced(lt, 1)); // a "<" of the text itself
                pos = lt + 1;
                continue;
            }
            pos = readTag(m_text, lt, tag);
            handle(tag, read);
        }
        finishCapture(read);
        return m_lists > 0;
    }

private:
    enum class Capture { None, Folder, Link };

    void take(QStringView text)
    {
        if (m_capture != Capture::None)
            m_captured += text;
    }

    void handle(const Tag &tag, BookmarkRead &read)
    {
        if (m_capture == Capture::Link && tag.closing && tag.is("a")) {
            finishCapture(read);
            return;
        }
        if (m_capture == Capture::Folder && tag.closing && tag.is("h3")) {
            finishCapture(read);
            return;
        }
        const bool structural =
            tag.is("dl") || tag.is("dt") || tag.is("dd") || tag.is("h3") || tag.is("a");
        if (!structural)
            return; // <p>, <b> and the like: their text still counts
        // An entry left open ends where the next one starts.
        finishCapture(read);
        if (tag.is("dl")) {
            if (tag.closing) {
                if (!m_levels.isEmpty())
                    m_levels.removeLast();
            } else {
                ++m_lists;
                m_levels.append(inner(m_pendingFolder.value_or(QString())));
            }
            m_pendingFolder.reset();
            return;
        }
        if (tag.closing)
            return;
        if (tag.is("h3")) {
            m_capture = Capture::Folder;
            m_captured.clear();
            m_marked = tag.attribute(listMark).has_value();
        } else if (tag.is("a")) {
            m_pendingFolder.reset();
            m_capture = Capture::Link;
            m_captured.clear();
            m_href = asEntryText(unescaped(tag.attribute(u"href").value_or(QStringView())));
        }
    }

    void finishCapture(BookmarkRead &read)
    {
        const Capture capture = std::exchange(m_capture, Capture::None);
        if (capture == Capture::Folder) {
            // A list's own folder adds nothing before its titles.
            m_pendingFolder = m_marked ? QString() : asEntryText(unescaped(m_captured));
        } else if (capture == Capture::Link) {
            if (m_href.isEmpty())
                return;
            if (!isTakenAddress(m_href)) {
                ++read.skipped;
                return;
            }
            const QString title = asEntryText(unescaped(m_captured));
            QString full = m_levels.isEmpty() ? QString() : m_levels.last().prefix;
            if (!full.isEmpty() && !title.isEmpty())
                full += separator;
            full += title;
            read.entries.append({full, m_href, true});
        }
    }

    // The prefix inside a list opened in the current one under folder: the
    // same for a list without a name. Bounded, so that a hostile file's
    // titles cannot grow with its nesting or its longest folder name.
    struct Level
    {
        QString prefix;
        int named = 0;
    };
    Level inner(QString folder) const
    {
        Level level = m_levels.isEmpty() ? Level() : m_levels.last();
        if (folder.isEmpty() || level.named >= BookmarkPrefixFolders)
            return level;
        if (folder.size() > BookmarkFolderNameLength) {
            folder.truncate(BookmarkFolderNameLength);
            if (folder.back().isHighSurrogate())
                folder.chop(1);
            folder = folder.trimmed(); // the cut may end in a space
        }
        level.prefix = level.prefix.isEmpty() ? folder : level.prefix + separator + folder;
        ++level.named;
        return level;
    }

    QStringView m_text;
    int m_lists = 0;
    QList<Level> m_levels;                  // the lists the parser is in, the outermost first
    std::optional<QString> m_pendingFolder; // named by an <H3>, opened by the next <DL>
    Capture m_capture = Capture::None;
    QString m_captured;
    QString m_href;
    bool m_marked = false;
};

BookmarkRead refused(BookmarkProblem problem, const QString &detail = {})
{
    BookmarkRead read;
    read.problem = problem;
    read.detail = detail;
    return read;
}

BookmarkRead parseText(QStringView text, qsizetype start)
{
    BookmarkRead read;
    if (!Parser(text).run(start, read))
        return refused(BookmarkProblem::NoBookmarkList);
    return read;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped(); // & < > and "
}

} // namespace

BookmarkRead parseBookmarks(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        const bool little = view.startsWith("\xFF\xFE");
        const QByteArrayView body = view.sliced(2);
        std::optional<QString> text;
        if (body.size() % 2 == 0)
            text =
                decodeStrict(body, little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        if (!text)
            return refused(BookmarkProblem::Undecodable);
        const qsizetype start = afterDeclaration(QStringView(*text));
        if (start < 0)
            return refused(BookmarkProblem::NotBookmarks);
        return parseText(*text, start);
    }

    // Every other character set read here has ASCII markup: the declaration
    // is looked for before anything is decoded, so a file that isn't one is
    // called that, whatever its bytes.
    const bool utf8Mark = view.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = utf8Mark ? view.sliced(3) : view;
    if (afterDeclaration(body) < 0)
        return refused(BookmarkProblem::NotBookmarks);
    Charset charset = Charset::Utf8;
    if (!utf8Mark) {
        const QByteArray declared = declaredCharset(body);
        if (!declared.isEmpty())
            charset = charsetNamed(declared);
        if (charset == Charset::Unknown)
            return refused(BookmarkProblem::UnknownCharset, QString::fromLatin1(declared));
    }
    std::optional<QString> text;
    switch (charset) {
    case Charset::Cp932: {
        // The decoder gives U+FFFD for every sequence it has no character for.
        QString decoded = decodeCp932(body);
        if (!decoded.contains(QChar(QChar::ReplacementCharacter)))
            text = std::move(decoded);
        break;
    }
    case Charset::Latin1:
        text = QString::fromLatin1(body);
        break;
    default:
        text = decodeStrict(body, QStringConverter::Utf8);
        break;
    }
    if (!text)
        return refused(BookmarkProblem::Undecodable);
    return parseText(*text, afterDeclaration(QStringView(*text)));
}

BookmarkRead readBookmarkFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return refused(BookmarkProblem::Unreadable,
                       QFileInfo(path).isDir() ? QString() : file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refused(BookmarkProblem::Unreadable, file.errorString());
    return parseBookmarks(bytes);
}

BookmarkMerge mergeBookmarks(const QList<Favourite> &rows, const BookmarkRead &read)
{
    QSet<QString> known;
    known.reserve(rows.size() + read.entries.size());
    for (const Favourite &row : rows)
        known.insert(row.url);
    BookmarkMerge merge;
    merge.skipped = read.skipped;
    for (const Favourite &entry : read.entries) {
        if (known.contains(entry.url)) {
            ++merge.skipped;
            continue;
        }
        known.insert(entry.url);
        merge.added.append(entry);
    }
    return merge;
}

QByteArray encodeBookmarks(const QList<QList<Favourite>> &lists)
{
    QString out;
    out += QLatin1StringView("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                             "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                             "charset=UTF-8\">\n"
                             "<TITLE>Bookmarks</TITLE>\n"
                             "<H1>Bookmarks</H1>\n"
                             "<DL><p>\n");
    for (qsizetype list = 0; list < lists.size(); ++list) {
        const QChar letter(char16_t(u'A' + list));
        out += QStringLiteral("    <DT><H3 %1=\"%2\">お気に入り %2</H3>\n    <DL><p>\n")
                   .arg(listMark, letter);
        for (const Favourite &entry : lists[list]) {
            out += QLatin1StringView("        <DT><A HREF=\"");
            out += escaped(asOneLine(entry.url));
            out += QLatin1StringView("\">");
            out += escaped(asOneLine(entry.title));
            out += QLatin1StringView("</A>\n");
        }
        out += QLatin1StringView("    </DL><p>\n");
    }
    out += QLatin1StringView("</DL><p>\n");
    return out.toUtf8();
}

void writeBookmarkFile(const QString &path, const QList<QList<Favourite>> &lists)
{
    replaceFile(path, encodeBookmarks(lists));
}

} // namespace pelmora::store
