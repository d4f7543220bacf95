/*
 * Checks where a page request ends up: in the main view or in the sub window, and in which order
 * the sub window is navigated, sized and shown. One table of requests and toggle states feeds both
 * a direct check of the routing rule and a run through the real buttons, lists and signals. For
 * the second run a recording view notes the state of its window at the moment of a call, so the
 * order of steps can be compared afterwards. The remaining tests cover the sub window's own life:
 * its start state, closing, completed navigations, centring and kept position.
 */
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "../common/wiredwindows.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/routing.h"
#include "ui/services.h"
#include "ui/subwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using pelmora::ui::MainWindow;
using pelmora::ui::Request;
using pelmora::ui::Route;
using pelmora::ui::routeFor;
using pelmora::ui::SubWindow;
using pelmora::web::NewWindowRequest;

// Lets test columns carry these types, since QFETCH reads them back out of a QVariant. The macro
// has to stand outside any namespace and before the first use as a column type.
Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Route)

namespace {

// Where a request comes from; both searches share one route.
enum class Source { Favourite, MemoSearch, SelectedTextSearch, LinkViewButton, NewWindow };

// A fake that also notes, at each load and createPage, whether its
// window was showing and how large it was: that gives the order of the steps.
class ProbeView : public FakeWebView
{
public:
    using FakeWebView::FakeWebView;

    // One entry per load or createPage. A closePage shows up in calls but adds nothing here, so
    // indexes into the two lists stop matching once a view has been closed.
    struct Seen
    {
        QString call;
        bool windowShown;
        QSize windowOuterSize;
    };
    QList<Seen> seen;

    // Clears the extra notes along with what the base class forgets, so that no entry outlives the
    // call it belongs to.
    void forget() override
    {
        FakeWebView::forget();
        seen.clear();
    }

    // The base class must run first: note() takes the text of the call from the end of calls, so
    // noting earlier would read the previous call, or an empty list.
    void load(const QUrl &url) override
    {
        FakeWebView::load(url);
        note();
    }
    void createPage() override
    {
        FakeWebView::createPage();
        note();
    }

private:
    // Reads the state of the top-level window at the time of the call. The cast gives null when
    // the view sits in the main window, and the frame geometry stands in for outerBounds() there.
    // Needs at least one entry in calls.
    void note()
    {
        const auto *sub = qobject_cast<const SubWindow *>(window());
        const QSize outer = sub ? sub->outerBounds().size() : window()->frameGeometry().size();
        seen.append({calls.last(), window()->isVisible(), outer});
    }
};

using Windows = WiredWindows<ProbeView>;

// Ends up in the expected search address as "selected%20words", so this text and the one in
// urlFor() have to change together.
const QString SelectedWords = QStringLiteral("selected words");

// The address a request is expected to load. For the favourite, the link view button and the new
// window it is also the input that deliver() feeds in; for the two searches the program has to
// build it from the words. The empty return is reached only by a value outside the enum.
QString urlFor(Source source)
{
    switch (source) {
    case Source::Favourite:
        return QStringLiteral("https://fav.test/page?id=1");
    case Source::MemoSearch:
        return QStringLiteral("https://web.test/search?q=memo");
    case Source::SelectedTextSearch:
        return QStringLiteral("https://web.test/search?q=selected%20words");
    case Source::LinkViewButton:
        return QStringLiteral("https://link.test/typed");
    case Source::NewWindow:
        return QStringLiteral("https://popup.test/opened");
    }
    return {};
}

// Sends one request through the handler a user or page would reach.
// Returns the new-window request (only meaningful for Source::NewWindow).
NewWindowRequest deliver(Windows &w, Source source)
{
    MainWindow &mainWindow = w.mainWindow;
    // The handler's answer is read from this object after the signal was emitted, which is why it
    // is returned to the caller and not dropped.
    NewWindowRequest args(QUrl(urlFor(source)));
    switch (source) {
    case Source::Favourite: {
        addEntry(control<pelmora::ui::ListView>(mainWindow, names::favouriteLists[1]),
                 QStringLiteral("Fav"), urlFor(source));
        // Selects the last row, which is the entry just added: row 0 with one entry in the list,
        // row 1 with two. This matters because a test may deliver the same request twice, leaving
        // a duplicate entry behind.
        control<pelmora::ui::ListView>(mainWindow, names::favouriteLists[1])
            ->setCurrentRow(
                countOf(control<pelmora::ui::ListView>(mainWindow, names::favouriteLists[1])) - 1);
        QTest::keyClick(control<pelmora::ui::ListView>(mainWindow, names::favouriteLists[1]),
                        Qt::Key_Return);
        break;
    }
    case Source::MemoSearch:
        addEntry(control<pelmora::ui::ListView>(mainWindow, names::memoList),
                 QStringLiteral("memo"));
        control<pelmora::ui::ListView>(mainWindow, names::memoList)
            ->setCurrentRow(countOf(control<pelmora::ui::ListView>(mainWindow, names::memoList)) -
                            1);
        control<QAction>(mainWindow, names::searchMemoWebItem)->trigger();
        break;
    // The braces keep the boxes object local to this case; without them the later case labels
    // would jump past its initialisation, which C++ rejects.
    case Source::SelectedTextSearch: {
        // The page's copy lands on the clipboard while the box is open.
        AnsweredBoxes boxes([](const AnsweredBoxes::Seen &) {
            QGuiApplication::clipboard()->setText(SelectedWords);
        });
        // The answer has to be in place before the click, because the box opens while the click is
        // being handled.
        boxes.answer(QStringLiteral("SearchConfirmation"), QMessageBox::Ok);
        QTest::mouseClick(control<QPushButton>(mainWindow, names::searchButton), Qt::LeftButton);
        break;
    }
    // Only the text in the edit field is set, and no list entry is chosen, as when a user types an
    // address and then presses the button.
    case Source::LinkViewButton:
        control<QComboBox>(mainWindow, names::addressBox)->setEditText(urlFor(source));
        QTest::mouseClick(control<QPushButton>(mainWindow, names::openElsewhereButton),
                          Qt::LeftButton);
        break;
    // Emits the view's signal directly, so the window's handler runs without a real page asking
    // for a new window.
    case Source::NewWindow:
        emit control<pelmora::web::WebView>(mainWindow, names::mainView)->newWindowRequested(args);
        break;
    }
    return args;
}

// Gives the first half of a row's name. The two searches need different names here, since they
// share the same table rows and would otherwise produce equal row names.
QString sourceName(Source source)
{
    switch (source) {
    case Source::Favourite:
        return QStringLiteral("favourite");
    case Source::MemoSearch:
        return QStringLiteral("memo search");
    case Source::SelectedTextSearch:
        return QStringLiteral("selected-text search");
    case Source::LinkViewButton:
        return QStringLiteral("link view button");
    case Source::NewWindow:
        return QStringLiteral("new window");
    }
    return {};
}

struct RouteRow
{
    // Has the form "request/state". throughHandlers_data() cuts it at the slash and reuses the
    // state, so a name without a slash would leave that part empty.
    const char *name;
    Request request;
    // True means the toggle is down. In the handler test this value is set on the
    // favouritesInMainButton; in the table it changes the route of favourites alone.
    bool okiniBetu;
    // Set on the newWindowsInMainButton in the handler test. In the table it changes the route of
    // searches and new windows, and leaves favourites and the link view button as they are.
    bool linkHontai;
    Route route;
};

// Every request against the four states of the two toggles.
const RouteRow RouteTable[] = {
    {"favourite/both up", Request::Favourite, false, false, Route::SubNavigateShow},
    {"favourite/okini down", Request::Favourite, true, false, Route::MainView},
    {"favourite/link down", Request::Favourite, false, true, Route::SubNavigateShow},
    {"favourite/both down", Request::Favourite, true, true, Route::MainView},
    {"search/both up", Request::Search, false, false, Route::SubShowNavigate},
    {"search/okini down", Request::Search, true, false, Route::SubShowNavigate},
    {"search/link down", Request::Search, false, true, Route::MainView},
    {"search/both down", Request::Search, true, true, Route::MainView},
    {"link view/both up", Request::LinkViewButton, false, false, Route::SubNavigateSizeShow},
    {"link view/okini down", Request::LinkViewButton, true, false, Route::SubNavigateSizeShow},
    {"link view/link down", Request::LinkViewButton, false, true, Route::SubNavigateSizeShow},
    {"link view/both down", Request::LinkViewButton, true, true, Route::SubNavigateSizeShow},
    {"new window/both up", Request::NewWindow, false, false, Route::SubNavigateSizeShow},
    {"new window/okini down", Request::NewWindow, true, false, Route::SubNavigateSizeShow},
    {"new window/link down", Request::NewWindow, false, true, Route::MainView},
    {"new window/both down", Request::NewWindow, true, true, Route::MainView},
};

// Expands a request into the places it can come from. Search has two, so the 16 table rows become
// 20 rows in the handler test.
QList<Source> sourcesOf(Request request)
{
    switch (request) {
    case Request::Favourite:
        return {Source::Favourite};
    case Request::Search:
        return {Source::MemoSearch, Source::SelectedTextSearch};
    case Request::LinkViewButton:
        return {Source::LinkViewButton};
    case Request::NewWindow:
        return {Source::NewWindow};
    }
    return {};
}

} // namespace

// Has to come after the unnamed namespace: the type must already be declared, and the macro can't
// be used inside a namespace.
Q_DECLARE_METATYPE(Source)

class TestRouting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void routeTable_data();
    void routeTable();
    void throughHandlers_data();
    void throughHandlers();
    void sizeFollowsMainViewOnEveryCall_data();
    void sizeFollowsMainViewOnEveryCall();
    void linkViewWithEmptyAddress();

    void subWindowAtStart();
    void closingSubWindowHidesItOnly();
    void subWindowNavigationCompleted_data();
    void subWindowNavigationCompleted();
    void mainWindowNavigationCompleted_data();
    void mainWindowNavigationCompleted();
    void typingInSubAddressLineNavigatesNothing();
    void firstShowCentres_data();
    void firstShowCentres();
    void laterShowKeepsPosition();
};

// Runs once before the first test and points QStandardPaths at its test locations, so that nothing
// asked of it leads to the user's own settings or data.
void TestRouting::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestRouting::routeTable_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("okiniBetu");
    QTest::addColumn<bool>("linkHontai");
    QTest::addColumn<Route>("route");
    for (const RouteRow &row : RouteTable)
        QTest::newRow(row.name) << row.request << row.okiniBetu << row.linkHontai << row.route;
}

// Asks the rule directly, without windows. If this passes and throughHandlers fails on the same
// state, the fault lies in the wiring or the order of steps and not in the rule.
void TestRouting::routeTable()
{
    QFETCH(Request, request);
    QFETCH(bool, okiniBetu);
    QFETCH(bool, linkHontai);
    QFETCH(Route, route);
    QCOMPARE(routeFor(request, okiniBetu, linkHontai), route);
}

void TestRouting::throughHandlers_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<bool>("okiniBetu");
    QTest::addColumn<bool>("linkHontai");
    QTest::addColumn<Route>("route");
    for (const RouteRow &row : RouteTable) {
        // Takes what follows the slash: "search/link down" gives "link down", which then names the
        // rows "memo search/link down" and "selected-text search/link down".
        const QString states = QString::fromLatin1(row.name).section(QLatin1Char('/'), 1);
        for (Source source : sourcesOf(row.request))
            QTest::addRow("%s/%s", qPrintable(sourceName(source)), qPrintable(states))
                << source << row.okiniBetu << row.linkHontai << row.route;
    }
}

// Delivers the request twice. The first delivery checks the target and the order of the steps, the
// second that an already visible sub window is navigated again without being created or shown
// anew.
void TestRouting::throughHandlers()
{
    QFETCH(Source, source);
    QFETCH(bool, okiniBetu);
    QFETCH(bool, linkHontai);
    QFETCH(Route, route);

    Windows w;
    QVERIFY(w.showMain());
    control<QToolButton>(w.mainWindow, names::favouritesInMainButton)->setChecked(okiniBetu);
    control<QToolButton>(w.mainWindow, names::newWindowsInMainButton)->setChecked(linkHontai);
    // Before its first showing the sub window's frame is only an estimate.
    const QSize subSizeBefore = w.subWindow.outerBounds().size();
    // Its size at start, no larger than the work area (offscreen, 800 wide).
    const QSize subSizeAtStart =
        QSize(901, 697).boundedTo(w.mainWindow.screen()->availableGeometry().size());
    // Measured before the request. It is the size of the view inside the main window, yet it is
    // compared with the sub window's outer size, frame included.
    const QSize mainViewSize =
        control<pelmora::web::WebView>(w.mainWindow, names::mainView)->size();
    QVERIFY2(mainViewSize != subSizeBefore && mainViewSize != subSizeAtStart,
             "the sizes must differ to see the resize");
    const QString url = urlFor(source);
    // The text the fake records for a load; the comparisons below rely on this exact form.
    const QString navigate = QStringLiteral("load ") + url;

    const NewWindowRequest args = deliver(w, source);

    if (source == Source::NewWindow) {
        // Served by a navigation of the program's own, never by the engine's
        // new-window path, which would cost the main view its history.
        QCOMPARE(args.target(), nullptr);
        QVERIFY(args.isHandled());
    }

    using Seen = QList<QPair<QString, bool>>; // call, sub window showing at the time
    // Drops the window size from the notes, because just one of the routes makes a promise about
    // it; that route reads the sizes from seen itself.
    Seen subSeen;
    for (const ProbeView::Seen &s : w.sub()->seen)
        subSeen.append({s.call, s.windowShown});

    switch (route) {
    // The sub window must stay wholly untouched here: an empty call list also rules out a
    // createPage, which a brief showing would have left behind.
    case Route::MainView:
        QCOMPARE(w.main()->navigations(), QStringList{navigate});
        QVERIFY(w.sub()->calls.isEmpty());
        QVERIFY(!w.subWindow.isVisible());
        break;
    // The load is noted while the window is still hidden, and createPage comes with the showing.
    // Swapping the two steps in the program would turn both the order and the first flag around.
    case Route::SubNavigateShow:
        QVERIFY(w.main()->navigations().isEmpty());
        QCOMPARE(subSeen, (Seen{{navigate, false}, {QStringLiteral("createPage"), true}}));
        QVERIFY(w.subWindow.isVisible());
        // Waits for the size instead of comparing once, as the frame may settle only after the
        // window is shown.
        QTRY_COMPARE(w.subWindow.outerBounds().size(), subSizeAtStart);
        break;
    // The reverse of the route above: the page is created by the showing, and the load then finds
    // the window visible.
    case Route::SubShowNavigate:
        QVERIFY(w.main()->navigations().isEmpty());
        QCOMPARE(subSeen, (Seen{{QStringLiteral("createPage"), true}, {navigate, true}}));
        QVERIFY(w.subWindow.isVisible());
        QTRY_COMPARE(w.subWindow.outerBounds().size(), subSizeAtStart);
        break;
    case Route::SubNavigateSizeShow:
        QVERIFY(w.main()->navigations().isEmpty());
        QCOMPARE(subSeen, (Seen{{navigate, false}, {QStringLiteral("createPage"), true}}));
        // navigated before the resize, resized before the show
        QCOMPARE(w.sub()->seen.at(0).windowOuterSize, subSizeBefore);
        // Entry 1 is the createPage made by the showing, so the size noted there proves that the
        // resize came before the show.
        QCOMPARE(w.sub()->seen.at(1).windowOuterSize, mainViewSize);
        QVERIFY(w.subWindow.isVisible());
        QTRY_COMPARE(w.subWindow.outerBounds().size(), mainViewSize);
        break;
    }

    // The same request again: a visible sub window is not shown anew.
    const qsizetype subCallsBefore = w.sub()->calls.size();
    const qsizetype mainNavigationsBefore = w.main()->navigations().size();
    deliver(w, source);
    if (route == Route::MainView) {
        QCOMPARE(w.main()->navigations().size(), mainNavigationsBefore + 1);
        QVERIFY(w.sub()->calls.isEmpty());
    } else {
        // Looks only at the calls added by the second delivery, which must be a single load. The
        // count of createPage over the whole run stays at 1.
        QCOMPARE(w.sub()->calls.mid(subCallsBefore), QStringList{navigate});
        QCOMPARE(w.sub()->calls.count(QStringLiteral("createPage")), 1);
        QVERIFY(w.sub()->seen.last().windowShown);
        QVERIFY(w.subWindow.isVisible());
        QCOMPARE(w.main()->navigations().size(), mainNavigationsBefore);
    }
}

// Both sources take the route that sizes the sub window as long as the toggles are up. The test
// doesn't set them, so it depends on their start state for the new window; the link view button
// takes this route in every state.
void TestRouting::sizeFollowsMainViewOnEveryCall_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("link view button") << Source::LinkViewButton;
    QTest::newRow("new window") << Source::NewWindow;
}

void TestRouting::sizeFollowsMainViewOnEveryCall()
{
    QFETCH(Source, source);
    Windows w;
    QVERIFY(w.showMain());
    deliver(w, source);
    QVERIFY(w.subWindow.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&w.subWindow));

    // The user moves and resizes the sub window, then the main window.
    const QPoint corner(37, 41);
    // move() places the outer corner, frame included, while resize() sets the inner size. That is
    // why the corner can be compared exactly, but the size only has to differ from the main
    // view's.
    w.subWindow.move(corner);
    w.subWindow.resize(320, 240);
    QTRY_COMPARE(w.subWindow.outerBounds().topLeft(), corner);
    QVERIFY(w.subWindow.outerBounds().size() !=
            control<pelmora::web::WebView>(w.mainWindow, names::mainView)->size());
    const QSize oldMainView = control<pelmora::web::WebView>(w.mainWindow, names::mainView)->size();
    // The main view gets its new size through the layout, so the test waits for the change before
    // it sends the next request.
    w.mainWindow.resize(w.mainWindow.size() - QSize(150, 90));
    QTRY_VERIFY(control<pelmora::web::WebView>(w.mainWindow, names::mainView)->size() !=
                oldMainView);

    // The second request must take over the main view's new size but leave the corner where the
    // user put it: the expected rectangle joins the old corner with the new size.
    deliver(w, source);
    QTRY_COMPARE(
        w.subWindow.outerBounds(),
        QRect(corner, control<pelmora::web::WebView>(w.mainWindow, names::mainView)->size()));
    QCOMPARE(w.sub()->calls.count(QStringLiteral("createPage")), 1);
}

// An empty address still goes the whole way: navigate, size, show. The recorded text is "load "
// with nothing after the space, and the main view is not called at all.
void TestRouting::linkViewWithEmptyAddress()
{
    Windows w;
    QVERIFY(w.showMain());
    control<QComboBox>(w.mainWindow, names::addressBox)->setEditText(QString());
    QTest::mouseClick(control<QPushButton>(w.mainWindow, names::openElsewhereButton),
                      Qt::LeftButton);
    // the fake shows the blank address; the real view ignores it
    QCOMPARE(w.sub()->calls, (QStringList{QStringLiteral("load "), QStringLiteral("createPage")}));
    QVERIFY(w.subWindow.isVisible());
    QCOMPARE(w.subWindow.outerBounds().size(),
             control<pelmora::web::WebView>(w.mainWindow, names::mainView)->size());
    QVERIFY(w.main()->calls.isEmpty());
}

void TestRouting::subWindowAtStart()
{
    Windows w;
    SubWindow &subWindow = w.subWindow;
    QCOMPARE(subWindow.objectName(), QStringLiteral("Form2"));
    QCOMPARE(subWindow.windowTitle(), QStringLiteral("Pelmora-Sub"));
    QCOMPARE(control<QLineEdit>(subWindow, names::subAddress)->text(), QStringLiteral("URL"));
    QCOMPARE(control<QFrame>(subWindow, names::subAddressPanel)->height(), 25);
    QVERIFY(subWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A widget with a parent is normally embedded in it; the window type is what makes this one a
    // window of its own despite the parent checked next.
    QCOMPARE(subWindow.windowType(), Qt::Window);
    QCOMPARE(subWindow.parentWidget(), &w.mainWindow);
    QVERIFY(!subWindow.isVisible());
    // nothing is created before the first showing
    QVERIFY(w.sub()->calls.isEmpty());
}

// Closing must hide the window and close its page, without ending the program: neither the main
// window's closed signal nor Qt's lastWindowClosed may fire. Both spies are set up before the
// close so that they can't miss it.
void TestRouting::closingSubWindowHidesItOnly()
{
    Windows w;
    QVERIFY(w.showMain());
    QSignalSpy mainClosed(&w.mainWindow, &MainWindow::closed);
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    w.subWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.subWindow));
    QCOMPARE(w.sub()->calls, QStringList{QStringLiteral("createPage")});

    QVERIFY(w.subWindow.close());
    QVERIFY(!w.subWindow.isVisible());
    QCOMPARE(w.sub()->calls,
             (QStringList{QStringLiteral("createPage"), QStringLiteral("closePage")}));
    QVERIFY(!w.sub()->live);
    QVERIFY(w.mainWindow.isVisible());
    QCOMPARE(mainClosed.count(), 0);
    QCOMPARE(lastClosed.count(), 0);
    QVERIFY(w.main()->calls.isEmpty());

    // showing it again creates a new view
    w.subWindow.show();
    QVERIFY(w.subWindow.isVisible());
    QCOMPARE(w.sub()->calls.count(QStringLiteral("createPage")), 2);
    QVERIFY(w.sub()->live);
}

// These rows also serve the main window's test, so a row added here has to hold for both windows.
void TestRouting::subWindowNavigationCompleted_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("success");
    QTest::newRow("page") << QStringLiteral("https://sub.test/a") << QStringLiteral("Page A")
                          << true;
    QTest::newRow("failed") << QStringLiteral("https://down.test/") << QStringLiteral("down.test")
                            << false;
    // the view reports no address for about:blank
    QTest::newRow("about:blank") << QString() << QStringLiteral("about:blank") << true;
}

void TestRouting::subWindowNavigationCompleted()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(bool, success);

    Windows w;
    w.subWindow.show();
    // the address line is already updated when the caption changes
    QString addressWhenTitled = QStringLiteral("<caption never changed>");
    // Captures the address at the moment of the caption change. The start text matches no row's
    // address, so a caption that never changes fails the comparison, even in the row whose address
    // is empty.
    connect(&w.subWindow, &QWidget::windowTitleChanged, &w.subWindow, [&] {
        addressWhenTitled = control<QLineEdit>(w.subWindow, names::subAddress)->text();
    });

    w.sub()->complete(url, title, success);
    QCOMPARE(control<QLineEdit>(w.subWindow, names::subAddress)->text(), url);
    QCOMPARE(w.subWindow.windowTitle(), title);
    QCOMPARE(addressWhenTitled, url);
    // the main window is not involved
    QCOMPARE(w.mainWindow.windowTitle(), QStringLiteral("Pelmora-Main"));
    QCOMPARE(control<QComboBox>(w.mainWindow, names::addressBox)->count(), 0);
}

void TestRouting::mainWindowNavigationCompleted_data()
{
    subWindowNavigationCompleted_data();
}

void TestRouting::mainWindowNavigationCompleted()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(bool, success);

    Windows w;
    QString addressWhenTitled = QStringLiteral("<caption never changed>");
    connect(&w.mainWindow, &QWidget::windowTitleChanged, &w.mainWindow, [&] {
        addressWhenTitled = control<QComboBox>(w.mainWindow, names::addressBox)->currentText();
    });

    // every completed navigation goes into the history, also one to the same address
    for (int n = 1; n <= 2; ++n) {
        w.main()->complete(url, title, success);
        QCOMPARE(control<QComboBox>(w.mainWindow, names::addressBox)->currentText(), url);
        QCOMPARE(control<QComboBox>(w.mainWindow, names::addressBox)->count(), n);
        // The newest entry is expected at the end: after the second round the list holds the same
        // address at index 0 and index 1.
        QCOMPARE(control<QComboBox>(w.mainWindow, names::addressBox)->itemText(n - 1), url);
    }
    QCOMPARE(w.mainWindow.windowTitle(), title);
    QCOMPARE(addressWhenTitled, url);
    // the sub window is not involved
    QCOMPARE(w.subWindow.windowTitle(), QStringLiteral("Pelmora-Sub"));
    QCOMPARE(control<QLineEdit>(w.subWindow, names::subAddress)->text(), QStringLiteral("URL"));
}

void TestRouting::typingInSubAddressLineNavigatesNothing()
{
    Windows w;
    QVERIFY(w.showMain());
    w.subWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.subWindow));
    // The line starts out with the text "URL", which would otherwise mix with the typed address.
    control<QLineEdit>(w.subWindow, names::subAddress)->clear();
    QTest::keyClicks(control<QLineEdit>(w.subWindow, names::subAddress),
                     QStringLiteral("https://typed.test/"));
    QTest::keyClick(control<QLineEdit>(w.subWindow, names::subAddress), Qt::Key_Return);
    // Return and the keypad's Enter are different keys in Qt, so both are tried.
    QTest::keyClick(control<QLineEdit>(w.subWindow, names::subAddress), Qt::Key_Enter);
    QCOMPARE(control<QLineEdit>(w.subWindow, names::subAddress)->text(),
             QStringLiteral("https://typed.test/"));
    QVERIFY(w.sub()->navigations().isEmpty());
    QVERIFY(w.main()->navigations().isEmpty());
}

void TestRouting::firstShowCentres_data()
{
    // outer sizes as a part of the work area's size; above 1 it does not fit
    QTest::addColumn<qreal>("widthShare");
    // On a work area of 800 x 800, "fits" asks for 400 x 400, "larger than the screen" for 2400 x
    // 2000 and "too wide" for 1600 x 400.
    QTest::addColumn<qreal>("heightShare");
    QTest::newRow("fits") << 0.5 << 0.5;
    QTest::newRow("larger than the screen") << 3.0 << 2.5;
    QTest::newRow("too wide") << 2.0 << 0.5;
    QTest::newRow("too tall") << 0.5 << 2.0;
}

void TestRouting::firstShowCentres()
{
    QFETCH(qreal, widthShare);
    QFETCH(qreal, heightShare);

    Windows w;
    const QRect area = w.mainWindow.screen()->availableGeometry();
    const QSize outer(qRound(area.width() * widthShare), qRound(area.height() * heightShare));
    // The size has to be set before the first showing, since that is when the window is fitted and
    // centred.
    w.subWindow.setOuterSize(outer);
    w.subWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.subWindow));

    // No larger than the work area, and centred on it.
    const QRect bounds = w.subWindow.outerBounds();
    // boundedTo() takes the smaller value for width and height separately: 1600 x 400 on an 800 x
    // 800 area becomes 800 x 400, so one oversized side doesn't shrink the other.
    QCOMPARE(bounds.size(), outer.boundedTo(area.size()));
    QVERIFY(area.contains(bounds));
    // One pixel of difference is allowed because halving an odd width or height has to round to a
    // whole pixel.
    QVERIFY2(qAbs(bounds.center().x() - area.center().x()) <= 1,
             qPrintable(QStringLiteral("x %1 in %2 wide").arg(bounds.x()).arg(area.width())));
    QVERIFY2(qAbs(bounds.center().y() - area.center().y()) <= 1,
             qPrintable(QStringLiteral("y %1 in %2 high").arg(bounds.y()).arg(area.height())));
}

// Reopens the window twice: first where the centring had put it, then where it was moved to.
// Comparing the whole rectangle also shows that the outer size stays 300 x 200 and doesn't grow by
// the frame with each showing.
void TestRouting::laterShowKeepsPosition()
{
    Windows w;
    w.subWindow.setOuterSize(QSize(300, 200));
    w.subWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.subWindow));
    // a window manager frames the window a moment after it is exposed
    QTRY_COMPARE(w.subWindow.outerBounds().size(), QSize(300, 200));
    const QPoint firstCorner = w.subWindow.outerBounds().topLeft();
    QVERIFY(w.subWindow.close());
    w.subWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.subWindow));
    QTRY_COMPARE(w.subWindow.outerBounds(), QRect(firstCorner, QSize(300, 200)));

    const QPoint moved(11, 23);
    w.subWindow.move(moved);
    QTRY_COMPARE(w.subWindow.outerBounds().topLeft(), moved);
    QVERIFY(w.subWindow.close());
    w.subWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.subWindow));
    QTRY_COMPARE(w.subWindow.outerBounds(), QRect(moved, QSize(300, 200)));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
