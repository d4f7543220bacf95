// Text from outside in every place the windows show it: a favourite's title
// and address in its list, in its hover text and on the status line; a page's
// title in the captions; a page's link on the status line; any text in a box,
// and a file's path in one. Each shows as plain text, cut
// to what a screen can show, its direction kept to itself; and showing it
// reads no file (a FIFO named in it is never opened, and the memory stays).

#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/httpserver.h"
#include "../common/outsidetext.h"
#include "../common/wiredwindows.h"
#include "store/datafolder.h"
#include "store/entrytext.h"
#include "store/favourites.h"
#include "ui/listview.h"
#include "web/boxes.h"
#include "web/enginewebview.h"
#include "web/pageview.h"
#include "web/showntext.h"

#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>
#include <memory>
#include <sys/resource.h>

using pelmora::store::Favourite;
using pelmora::ui::ListView;
using pelmora::web::ShownLength;

namespace {

constexpr qsizetype MB = 1024 * 1024;
constexpr int EngineTimeout = 30000;
const QString Evil = QStringLiteral("https://evil.example/phish");

// What a place shows of a text is the text itself; or, for one longer than a
// screen shows, its start, marked as cut: a few thousand characters, never
// half a character. Empty when so, else what is wrong.
QString mismatch(const QString &shown, const QString &text)
{
    if (text.size() <= ShownLength)
        return shown == text ? QString() : QLatin1String("shows: ") + shown.left(300);
    if (!shown.endsWith(QChar(0x2026)))
        return QStringLiteral("%1 characters, not marked as cut").arg(shown.size());
    const QString kept = shown.chopped(1);
    if (kept.size() > ShownLength || kept.size() < ShownLength - 8)
        return QStringLiteral("cut to %1 characters").arg(kept.size());
    if (!text.startsWith(kept))
        return QStringLiteral("not the text's start");
    if (kept.back().isHighSurrogate())
        return QStringLiteral("cut inside a surrogate pair");
    return {};
}

#define QVERIFY_SHOWN(shown, text, place)                                                          \
    do {                                                                                           \
        const QString wrong = mismatch(shown, text);                                               \
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral(place ": ") + wrong));                 \
    } while (false)

// A hover text over point of widget, as the user reads it; none shown after.
QString hoverTextAt(QWidget *widget, QPoint point)
{
    QHelpEvent help(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QCoreApplication::sendEvent(widget, &help);
    const QString shown = shownHoverText();
    QToolTip::hideText();
    return shown;
}

// What the list's cell shows, drawn by the list's own delegate.
QString cellText(const ListView *list, int row, int column)
{
    const auto *cells = qobject_cast<const QStyledItemDelegate *>(list->itemDelegate());
    if (!cells)
        return QStringLiteral("<no styled delegate>");
    return cells->displayText(list->model()->index(row, column).data(), list->locale());
}

QPoint rowCentre(const ListView *list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

// While it lives, the process may not take much more memory than it has:
// a window that read /dev/zero would end the test, not the machine's memory.
class MemoryCeiling
{
public:
    explicit MemoryCeiling(qint64 headroom)
    {
        ::getrlimit(RLIMIT_AS, &m_before);
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return;
        const rlim_t size =
            rlim_t(statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE));
        rlimit ceiling = m_before;
        ceiling.rlim_cur = std::min<rlim_t>(m_before.rlim_cur, size + rlim_t(headroom));
        ::setrlimit(RLIMIT_AS, &ceiling);
    }
    ~MemoryCeiling() { ::setrlimit(RLIMIT_AS, &m_before); }
    MemoryCeiling(const MemoryCeiling &) = delete;
    MemoryCeiling &operator=(const MemoryCeiling &) = delete;

private:
    rlimit m_before = {};
};

// A title of length characters: words that look like markup, as long titles
// that reach a list do.
QString longText(qsizetype length, const QString &word)
{
    QString text;
    text.reserve(length + word.size());
    while (text.size() < length)
        text += word;
    text.truncate(length);
    return text;
}

} // namespace

class TestHostileText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPlace_data();
    void everyPlace();
    void fileNamedAsMarkup();
    void untouchedEditKeepsLongTitle();
    void titleFromPage_data();
    void titleFromPage();
    void hoverTextFromPage();

private:
    pelmora::ui::MainWindow &engineWindow();
    // Loads a page of body and title into the engine's main window.
    QString showPage(const QString &title, const QByteArray &body);

    QTemporaryDir m_files;
    QString m_picture; // a PNG file on disk
    // The engine's windows, made at the first page and kept for the others.
    std::unique_ptr<HttpServer> m_server;
    std::unique_ptr<WiredWindows<pelmora::web::EngineWebView>> m_engineWindows;
    int m_pages = 0;
};

void TestHostileText::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_picture = m_files.filePath(QStringLiteral("logo.png"));
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_picture));
}

void TestHostileText::cleanupTestCase()
{
    m_engineWindows.reset();
    m_server.reset();
}

// Each text as a favourite's title, and as another's address; "%FIFO%"
// names a FIFO, "%PICTURE%" a picture on disk.
void TestHostileText::everyPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("markup that hides the address")
        << "My Bank<br>https://www.bank.example/login <!--";
    QTest::newRow("a picture from disk") << "<img src=\"%PICTURE%\">";
    QTest::newRow("a picture from /dev/zero") << "<img src=\"/dev/zero\">";
    QTest::newRow("a picture from a FIFO") << "<img src=\"%FIFO%\">";
    QTest::newRow("a table and a link") << "<table><tr><td><a href=\"x\">Login</a></td></tr>";
    QTest::newRow("entities") << "AT&amp;T &lt;b&gt; &#x202E;";
    QTest::newRow("ampersands") << "Tom & Jerry && Co &X";
    QTest::newRow("the unsaved-changes mark") << "Draft [*] notes [*][*]";
    QTest::newRow("a right-to-left override") << QString::fromUtf16(u"T01 bidi \u202Egnp.exe");
    QTest::newRow("right-to-left words") << QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD 123 abc");
    QTest::newRow("1 MB") << longText(MB, QStringLiteral("長い題名 long title "));
    QTest::newRow("1 MB of markup")
        << "<img src=\"%FIFO%\">" + longText(MB, QStringLiteral("<b>x</b><img src=\"%FIFO%\">"));
    QTest::newRow("10 MB") << longText(10 * MB, QStringLiteral("題名 title "));
    // A character outside the basic plane where the text is cut.
    QTest::newRow("pairs at the cut")
        << QString(ShownLength - 1, u'a') + longText(4000, QString::fromUtf16(u"\U0001F600"));
}

void TestHostileText::everyPlace()
{
    QFETCH(QString, text);
    FifoProbe fifo;
    text.replace(QLatin1String("%FIFO%"), fifo.path());
    text.replace(QLatin1String("%PICTURE%"), m_picture);
    const MemoryCeiling ceiling(3LL * 1024 * MB);

    WiredWindows<FakeWebView> windows;
    const pelmora::store::DataFolder folder(windows.folder.path());
    folder.ensureFolders();
    pelmora::store::saveFavourites(folder.favouriteFiles(0),
                                   {{text, Evil, true}, {QStringLiteral("Next"), text, true}});
    QVERIFY(windows.showMain());
    windows.subWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.subWindow));
    auto *list = control<ListView>(windows.mainWindow, names::favouriteLists[0]);
    QCOMPARE(list->model()->rowCount(), 2);
    const qint64 memoryBefore = residentBytes();

    // The list: each cell on its own, its direction kept to itself.
    QVERIFY_SHOWN(insideIsolate(cellText(list, 0, 0)), text, "title cell");
    QCOMPARE(insideIsolate(cellText(list, 0, 1)), Evil);
    QVERIFY_SHOWN(insideIsolate(cellText(list, 1, 1)), text, "address cell");
    list->viewport()->repaint();

    // The hover texts: title and address, a line each.
    QStringList hover = hoverTextAt(list->viewport(), rowCentre(list, 0)).split(u'\n');
    QCOMPARE(hover.size(), 2);
    QVERIFY_SHOWN(insideIsolate(hover[0]), text, "hover text, title");
    QCOMPARE(insideIsolate(hover[1]), Evil);
    hover = hoverTextAt(list->viewport(), rowCentre(list, 1)).split(u'\n');
    QCOMPARE(hover.size(), 2);
    QCOMPARE(insideIsolate(hover[0]), QStringLiteral("Next"));
    QVERIFY_SHOWN(insideIsolate(hover[1]), text, "hover text, address");

    // The status line: the address under the pointer, and a page's link.
    auto *status = control<QStatusBar>(windows.mainWindow, names::statusBar);
    const QPoint overSecond = rowCentre(list, 1);
    QMouseEvent move(QEvent::MouseMove, overSecond, list->viewport()->mapToGlobal(overSecond),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    QVERIFY_SHOWN(status->currentMessage(), text, "status line, favourite");
    status->repaint();
    emit windows.main()->linkHovered(QString());
    emit windows.main()->linkHovered(text);
    QVERIFY_SHOWN(status->currentMessage(), text, "status line, link");
    status->repaint();
    // The sub window shows it over the page's foot, shortened in the middle.
    emit windows.sub()->linkHovered(text);
    auto *bubble = control<QLabel>(windows.subWindow, "statusBubble");
    QVERIFY(bubble->isVisible());
    QCOMPARE(bubble->textFormat(), Qt::PlainText);
    QVERIFY(bubble->text().size() <= ShownLength + 1);
    bubble->repaint();

    // The captions: the page's title.
    windows.main()->complete(Evil, text);
    QVERIFY_SHOWN(windows.mainWindow.windowHandle()->title(), text, "main caption");
    windows.sub()->complete(Evil, text);
    QVERIFY_SHOWN(windows.subWindow.windowHandle()->title(), text, "sub caption");

    // A box, as every box of the program is built.
    pelmora::web::BoxRequest request;
    request.title = QStringLiteral("Box");
    request.text = text;
    request.informativeText = text;
    const std::unique_ptr<QMessageBox> box = pelmora::web::Boxes::build(request);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY_SHOWN(shownBy(control<QLabel>(*box, "qt_msgbox_label")), text, "box text");
    QVERIFY_SHOWN(shownBy(control<QLabel>(*box, "qt_msgbox_informativelabel")), text,
                  "box details");
    box->hide();

    QCOMPARE(fifo.opened(), 0);
    QVERIFY2(
        residentBytes() - memoryBefore < 100 * MB,
        qPrintable(QStringLiteral("grew by %1 MB").arg((residentBytes() - memoryBefore) / MB)));
    // What is stored stays whole.
    QCOMPARE(list->model()->index(0, 0).data(Qt::EditRole).toString(), text);
}

// A file that could not be read is named in a box, folder and all: a folder
// named as markup is shown as it is named.
void TestHostileText::fileNamedAsMarkup()
{
    FifoProbe fifo;
    // A picture's name without a folder is looked for in the working folder.
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QFileInfo(fifo.path()).absolutePath()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
    QTemporaryDir outer;
    const QString path = outer.filePath(QStringLiteral("<img src=\"page.html\">"));
    QVERIFY(QDir().mkpath(path + "/okiniiri2"));
    QFile titles(path + "/okiniiri2/okini1.txt");
    QVERIFY(titles.open(QIODevice::WriteOnly));
    titles.write("ok\r\n\x82"); // a lead byte and nothing after it: read, but locked
    titles.close();

    AnsweredBoxes boxes;
    pelmora::ui::MainWindow form(pelmora::store::DataFolder(path),
                                 [](QWidget *parent) { return new FakeWebView(parent); });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(boxes.seen.size(), 1);
    // The box as it would have been shown.
    const std::unique_ptr<QMessageBox> box = pelmora::web::Boxes::build(boxes.seen.first().request);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QString shown = shownBy(control<QLabel>(*box, "qt_msgbox_label"));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(path) + "/okiniiri2/okini1.txt"),
             qPrintable(shown));
    QCOMPARE(fifo.opened(), 0);
}

// A title longer than the editor holds, edited in place and confirmed as it
// was, stays whole; one the user changed is what the user sees.
void TestHostileText::untouchedEditKeepsLongTitle()
{
    WiredWindows<FakeWebView> windows;
    const pelmora::store::DataFolder folder(windows.folder.path());
    folder.ensureFolders();
    const QString title = longText(100000, QStringLiteral("title "));
    pelmora::store::saveFavourites(folder.favouriteFiles(1), {{title, Evil, true}});
    QVERIFY(windows.showMain());
    control<QTabWidget>(windows.mainWindow, names::listTabs)->setCurrentIndex(1);
    auto *list = control<ListView>(windows.mainWindow, names::favouriteLists[1]);
    const QModelIndex first = list->model()->index(0, 0);
    const auto editAndConfirm = [&](const QString &typed) {
        list->setCurrentIndex(first);
        list->edit(first);
        auto *editor = qobject_cast<QLineEdit *>(list->indexWidget(first));
        QVERIFY(editor);
        if (!typed.isEmpty()) {
            editor->selectAll();
            QTest::keyClicks(editor, typed);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!list->isEditing());
    };
    editAndConfirm(QString());
    QCOMPARE(first.data(Qt::EditRole).toString(), title);
    editAndConfirm(QStringLiteral("Renamed"));
    QCOMPARE(first.data(Qt::EditRole).toString(), QStringLiteral("Renamed"));
}

// A page's title through the real engine: the captions, the favourite added
// from the page and its hover text.
void TestHostileText::titleFromPage_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("a picture from a FIFO") << "<img src=\"%FIFO%\">";
    QTest::newRow("markup that hides the address")
        << "My Bank<br>https://www.bank.example/login <!--";
    QTest::newRow("the unsaved-changes mark and ampersands") << "Draft [*] & notes &&";
    QTest::newRow("a right-to-left override") << QString::fromUtf16(u"T01 bidi \u202Egnp.exe");
    // The engine keeps 4096 characters of a title: still more than is shown.
    QTest::newRow("4000 characters") << longText(4000, QStringLiteral("<b>long</b> "));
}

pelmora::ui::MainWindow &TestHostileText::engineWindow()
{
    if (!m_engineWindows) {
        m_server = std::make_unique<HttpServer>();
        auto services = WiredWindows<pelmora::web::EngineWebView>::testServices();
        services.homePage = m_server->address(QStringLiteral("/"));
        m_server->page("/", "<html><head><title>Home</title></head><body>home</body></html>");
        m_engineWindows = std::make_unique<WiredWindows<pelmora::web::EngineWebView>>(services);
        m_engineWindows->mainWindow.show();
    }
    return m_engineWindows->mainWindow;
}

QString TestHostileText::showPage(const QString &title, const QByteArray &body)
{
    pelmora::ui::MainWindow &form = engineWindow();
    const QByteArray path = "/page" + QByteArray::number(++m_pages);
    m_server->page(path, "<html><head><title>" + title.toHtmlEscaped().toUtf8() +
                             "</title></head><body style=\"margin:0\">" + body + "</body></html>");
    const QString address = m_server->address(QString::fromLatin1(path));
    control<QComboBox>(form, names::addressBox)->setEditText(address);
    control<QAction>(form, names::goAction)->trigger();
    return address;
}

void TestHostileText::titleFromPage()
{
    QFETCH(QString, title);
    FifoProbe fifo;
    title.replace(QLatin1String("%FIFO%"), fifo.path());
    pelmora::ui::MainWindow &form = engineWindow();
    const QString address = showPage(title, "page");
    QTRY_VERIFY_WITH_TIMEOUT(mismatch(form.windowHandle()->title(), title).isEmpty(),
                             EngineTimeout);

    control<QAction>(form, names::addFavouriteAction)
        ->trigger(); // 「現在のページをお気に入りへ追加」
    auto *list = control<ListView>(form, names::favouriteLists[0]);
    const int row = list->model()->rowCount() - 1;
    // As a title enters a list: without the controls that reorder it.
    const QString entered = pelmora::store::listTitle(title);
    QCOMPARE(list->model()->index(row, 0).data(Qt::EditRole).toString(), entered);
    list->scrollTo(list->model()->index(row, 0));
    const QStringList hover = hoverTextAt(list->viewport(), rowCentre(list, row)).split(u'\n');
    QCOMPARE(hover.size(), 2);
    QVERIFY_SHOWN(insideIsolate(hover[0]), entered, "hover text");
    QCOMPARE(insideIsolate(hover[1]), address);
    QVERIFY_SHOWN(insideIsolate(cellText(list, row, 0)), entered, "title cell");
    QCOMPARE(fifo.opened(), 0);
}

// An element's own hover text (its title attribute), as the engine gives it.
void TestHostileText::hoverTextFromPage()
{
    FifoProbe fifo;
    const QString tip = "<img src=\"" + fifo.path() + "\">Fake<br>https://www.bank.example/";
    pelmora::ui::MainWindow &form = engineWindow();
    showPage(QStringLiteral("Hover"), "<a href=\"#\" title=\"" + tip.toHtmlEscaped().toUtf8() +
                                          "\" style=\"display:block;height:400px\">link</a>");
    QTRY_COMPARE_WITH_TIMEOUT(form.windowTitle(), QStringLiteral("Hover"), EngineTimeout);
    auto *view = form.findChild<pelmora::web::PageView *>();
    QVERIFY(view);
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    int moves = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (QTest::mouseMove(surface, QPoint(40 + ++moves % 2, 40)), !view->toolTip().isEmpty()),
        EngineTimeout);
    QCOMPARE(insideIsolate(hoverTextAt(surface, QPoint(41, 40))), tip);
    QCOMPARE(fifo.opened(), 0);
}

QTEST_MAIN(TestHostileText)
#include "tst_hostiletext.moc"
