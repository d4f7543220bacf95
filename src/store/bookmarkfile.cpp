#include "bookmarkfile.h"

#include "atomicfile.h"
#include "bookmarktext.h"
#include "codepage.h"
#include "entrytext.h"
#include "linelist.h"
#include "regularfile.h"
#include "storagetexts.h"
#include "sysfile.h"

#include <QFuture>
#include <QPromise>
#include <QSet>
#include <QStringDecoder>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <optional>

namespace pelmora::store {
namespace {

using namespace bookmarktext;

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

// A browser's own root folder ("Bookmarks bar", "Other bookmarks" ...) as it
// stands among the top folders of its export, in the languages browsers
// write it in. Compared without case and without spaces.
bool isBrowserRoot(const QString &folder)
{
    static const QSet<QString> roots = [] {
        QSet<QString> keys;
        for (const QString &name : texts::browserRootFolders)
            keys.insert(QString(name).remove(u' ').toCaseFolded());
        return keys;
    }();
    return roots.contains(QString(folder).remove(u' ').toCaseFolded());
}

// Why an address is not taken, if it is not. A favourite opens with one
// click: only web and file addresses are taken, never one that runs script,
// shows inline content or opens another program. An empty address is the
// program's own (an entry added without a page), and is kept in its lists.
std::optional<BookmarkSkip> skipOf(QStringView url, bool ownList)
{
    if (url.isEmpty())
        return ownList ? std::nullopt : std::optional(BookmarkSkip::Other);
    const QString scheme = schemeOf(url);
    if (scheme == u"http" || scheme == u"https" || scheme == u"file")
        return std::nullopt;
    if (scheme == u"javascript")
        return BookmarkSkip::Bookmarklet;
    if (scheme == u"ftp")
        return BookmarkSkip::Ftp;
    if (scheme == u"place")
        return BookmarkSkip::PlaceQuery;
    if (scheme == u"mailto")
        return BookmarkSkip::Mail;
    if (scheme == u"data" || scheme == u"blob")
        return BookmarkSkip::Inline;
    for (const char *page :
         {"about", "chrome", "chrome-extension", "chrome-search", "edge", "opera", "vivaldi",
          "brave", "moz-extension", "resource", "view-source", "devtools", "falkon"}) {
        if (scheme == QLatin1StringView(page))
            return BookmarkSkip::BrowserPage;
    }
    return BookmarkSkip::Other;
}

// The list a folder's PELMORA_LIST mark names, or ShownList.
int markedList(const Tag &tag)
{
    const std::optional<QStringView> mark = tag.attribute(listMark);
    if (!mark || mark->size() != 1)
        return ShownList;
    const char16_t letter = asciiLower(mark->front().unicode());
    if (letter < u'a' || letter >= u'a' + FavouriteListCount)
        return ShownList;
    return letter - u'a';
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

    // A folder named by an <H3>, which the next <DL> opens.
    struct Folder
    {
        QString name;         // empty: it adds nothing to the titles in it
        int list = ShownList; // the list the program's own export marked it as
    };

    // The list the parser is in: the folders named on the way to it, and the
    // list its entries go to.
    struct Level
    {
        QStringList folders;
        QString after; // what follows each title: "‹Folder/Sub›", or nothing
        int list = ShownList;
    };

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
                m_levels.append(inner(m_pendingFolder.value_or(Folder())));
            }
            m_pendingFolder.reset();
            return;
        }
        if (tag.closing)
            return;
        if (tag.is("h3")) {
            m_capture = Capture::Folder;
            m_captured.clear();
            // Only the top folders are the lists of the program's export, or
            // a browser's own roots.
            const bool top = m_levels.size() == 1;
            m_folderList = top ? markedList(tag) : ShownList;
            m_browserRoot = top && (tag.attribute(u"PERSONAL_TOOLBAR_FOLDER").has_value() ||
                                    tag.attribute(u"UNFILED_BOOKMARKS_FOLDER").has_value());
        } else if (tag.is("a")) {
            m_pendingFolder.reset();
            m_capture = Capture::Link;
            m_captured.clear();
            m_href = unescaped(tag.attribute(u"href").value_or(QStringView()));
            m_cleared = tag.attribute(u"PELMORA_CHECK").value_or(QStringView()) == u"0";
        }
    }

    void finishCapture(BookmarkRead &read)
    {
        const Capture capture = std::exchange(m_capture, Capture::None);
        if (capture == Capture::Folder)
            finishFolder();
        else if (capture == Capture::Link)
            finishLink(read);
    }

    void finishFolder()
    {
        Folder folder;
        folder.list = m_folderList;
        // A list's own folder, and a browser's root, add nothing to titles.
        const bool top = m_levels.size() == 1;
        if (m_folderList == ShownList && !m_browserRoot) {
            folder.name = listTitle(unescaped(m_captured)).trimmed();
            if (top && isBrowserRoot(folder.name))
                folder.name.clear();
        }
        m_pendingFolder = folder;
    }

    void finishLink(BookmarkRead &read)
    {
        static const Level outside;
        const Level &level = m_levels.isEmpty() ? outside : m_levels.last();
        // An entry of the program's own lists comes back as it went out; one
        // of another browser's file is cleaned as any outside text is.
        const bool own = level.list != ShownList;
        const QString url = own ? withSpacedControls(m_href) : asEntryText(m_href);
        if (const std::optional<BookmarkSkip> skip = skipOf(url, own)) {
            ++read.skipped[*skip];
            return;
        }
        QString title = listTitle(unescaped(m_captured));
        if (!own)
            title = title.trimmed();
        // The title first: in a narrow column the folders, the same for many
        // entries, would hide it.
        if (!level.after.isEmpty())
            title = title.isEmpty() ? level.after : title + u' ' + level.after;
        read.entries.append({{title, url, !(own && m_cleared)}, level.list});
    }

    // The level inside a list opened in the current one under folder.
    // Bounded, so that a hostile file's titles cannot grow with its nesting
    // or its longest folder name.
    Level inner(Folder folder) const
    {
        Level level = m_levels.isEmpty() ? Level() : m_levels.last();
        if (folder.list != ShownList)
            return {{}, {}, folder.list};
        if (folder.name.isEmpty() || level.folders.size() >= BookmarkTitleFolders)
            return level;
        if (folder.name.size() > BookmarkFolderNameLength) {
            folder.name.truncate(BookmarkFolderNameLength);
            if (folder.name.back().isHighSurrogate())
                folder.name.chop(1);
            folder.name = folder.name.trimmed(); // the cut may end in a space
        }
        level.folders.append(folder.name);
        level.after = QStringLiteral("‹%1›").arg(level.folders.join(u'/'));
        return level;
    }

    QStringView m_text;
    int m_lists = 0;
    QList<Level> m_levels; // the lists the parser is in, the outermost first
    std::optional<Folder> m_pendingFolder;
    Capture m_capture = Capture::None;
    QString m_captured;
    QString m_href;
    bool m_cleared = false; // the entry's check flag was written cleared
    int m_folderList = ShownList;
    bool m_browserRoot = false;
};

BookmarkRead refused(BookmarkProblem problem, const QString &detail = {})
{
    BookmarkRead read;
    read.problem = problem;
    read.detail = detail;
    return read;
}

// The line (from 1) that holds pos of text: every CR LF, lone CR and lone LF
// before it ends one.
template <typename View> qsizetype lineAt(View text, qsizetype pos)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < pos && i < text.size(); ++i) {
        const char16_t c = unit(text[i]);
        if (c == u'\n' || (c == u'\r' && !(i + 1 < text.size() && unit(text[i + 1]) == u'\n')))
            ++line;
    }
    return line;
}

BookmarkRead undecodable(BookmarkProblem problem, qsizetype line)
{
    BookmarkRead read = refused(problem);
    read.line = line;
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

int BookmarkSkips::total() const
{
    int sum = 0;
    for (int count : counts)
        sum += count;
    return sum;
}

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
    std::optional<Charset> charset; // none declared
    if (utf8Mark) {
        charset = Charset::Utf8;
    } else if (const QByteArray declared = declaredCharset(body); !declared.isEmpty()) {
        charset = charsetNamed(declared);
        if (charset == Charset::Unknown)
            return refused(BookmarkProblem::UnknownCharset, QString::fromLatin1(declared));
    }
    QString text;
    if (!charset) {
        // As a list file is read: UTF-8 when it is valid UTF-8 and holds
        // more than ASCII, else the narrow code page. When neither reads it,
        // the one that read further tells where it stopped.
        UnmarkedText unmarked = decodeUnmarked(body);
        if (unmarked.firstUndecoded >= 0)
            return undecodable(BookmarkProblem::UndecodableUndeclared,
                               std::max(lineAt(QStringView(unmarked.text), unmarked.firstUndecoded),
                                        lineAt(body, invalidUtf8At(body))));
        text = std::move(unmarked.text);
    } else if (*charset == Charset::Cp932) {
        // The decoder gives U+FFFD for every sequence it has no character for.
        text = decodeCp932(body);
        const qsizetype undecoded = text.indexOf(QChar(QChar::ReplacementCharacter));
        if (undecoded >= 0)
            return undecodable(BookmarkProblem::Undecodable, lineAt(QStringView(text), undecoded));
    } else if (*charset == Charset::Latin1) {
        text = QString::fromLatin1(body);
    } else {
        std::optional<QString> utf8 = decodeStrict(body, QStringConverter::Utf8);
        if (!utf8) {
            const qsizetype invalid = invalidUtf8At(body);
            return undecodable(BookmarkProblem::Undecodable,
                               invalid < 0 ? 0 : lineAt(body, invalid));
        }
        text = *std::move(utf8);
    }
    return parseText(text, afterDeclaration(QStringView(text)));
}

BookmarkRead readBookmarkFile(const QString &path)
{
    // Only a regular file is opened: a FIFO would never end the open, a
    // device never the read.
    FileBytes file = readRegularFile(path, BookmarkFileLimit);
    if (file.kind == FileKind::Missing)
        return refused(BookmarkProblem::Unreadable, sys::noSuchFileText());
    if (file.kind != FileKind::Regular) {
        BookmarkRead read = refused(BookmarkProblem::NotRegular);
        read.kind = file.kind;
        return read;
    }
    if (!file.error.isEmpty())
        return refused(BookmarkProblem::Unreadable, file.error);
    if (file.tooLarge)
        return refused(BookmarkProblem::TooLarge);
    return parseBookmarks(file.bytes);
}

QFuture<BookmarkRead> readBookmarkFileLater(const QString &path)
{
    auto promise = std::make_shared<QPromise<BookmarkRead>>();
    QFuture<BookmarkRead> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(readBookmarkFile(path));
        promise->finish();
    });
    return future;
}

BookmarkImport planBookmarkImport(const std::array<QList<Favourite>, FavouriteListCount> &lists,
                                  int shown, const BookmarkRead &read)
{
    BookmarkImport plan;
    plan.skipped = read.skipped;
    // The addresses each list holds before the import, and those it holds
    // with what the import adds from other browsers' files.
    std::array<QSet<QString>, FavouriteListCount> held;
    std::array<QSet<QString>, FavouriteListCount> known;
    for (int i = 0; i < FavouriteListCount; ++i) {
        for (const Favourite &row : lists[i])
            held[i].insert(row.url);
        known[i] = held[i];
    }
    for (const BookmarkEntry &entry : read.entries) {
        const bool own = entry.list != ShownList;
        const int list = own ? entry.list : shown;
        if (list < 0 || list >= FavouriteListCount)
            continue;
        const QString &url = entry.favourite.url;
        if ((own ? held[list] : known[list]).contains(url)) {
            ++plan.skipped[BookmarkSkip::Known];
            continue;
        }
        known[list].insert(url);
        plan.added[list].append(entry.favourite);
    }
    return plan;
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
            out += entry.checked ? QLatin1StringView("\">")
                                 : QLatin1StringView("\" PELMORA_CHECK=\"0\">");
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
