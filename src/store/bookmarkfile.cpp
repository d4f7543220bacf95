#include "bookmarkfile.h"

#include "atomicfile.h"
#include "bookmarktext.h"
#include "codepage.h"
#include "storagetexts.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace pelmora::store {
namespace {

using namespace bookmarktext;

const QString separator = QStringLiteral(" / ");
// The attribute that marks a folder as one of the program's lists. Other
// readers ignore attributes they don't know.
const QString listMark = QStringLiteral("PELMORA_LIST");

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
        out += QStringLiteral("    <DT><H3 %1=\"%2\">%3</H3>\n    <DL><p>\n")
                   .arg(listMark, letter, texts::exportedList(letter));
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
