// What a page asks of the user blocks only that page: its JavaScript boxes,
// print dialogs, sign-in and permission questions. The windows go on working
// around them, a page that keeps asking can be silenced or is answered for
// the user, and the main window closes while they are open. The real engine,
// pages from 127.0.0.1.
#include "../common/controls.h"
#include "../common/httpserver.h"
#include "../common/listrows.h"
#include "../common/modalanswerer.h"
#include "../common/pageready.h"
#include "../common/wiredwindows.h"
#include "ui/listview.h"
#include "ui/services.h"
#include "web/addresstext.h"
#include "web/authdialog.h"
#include "web/enginewebview.h"
#include "web/hangwatch.h"
#include "web/pagedialog.h"
#include "web/viewfeatures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QWebEngineView>
#include <QtTest>

using pelmora::web::addressFromText;
using pelmora::web::addressText;
using pelmora::web::EngineWebView;
using pelmora::web::PageDialog;

namespace {

constexpr int EngineTimeout = 30000;

using Windows = WiredWindows<EngineWebView>;

// Hands every page box that opens, once, to a handler with its number (0 for
// the first); runs inside the box's own event loop, as a user would answer.
class PageBoxDriver : public QObject
{
public:
    explicit PageBoxDriver(std::function<void(PageDialog *, int)> handle)
        : m_handle(std::move(handle))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<PageDialog *>(openBox());
            if (!box || !box->isVisible() || box == m_last)
                return;
            m_last = box;
            m_timer.stop();
            m_handle(box, m_count++);
            m_timer.start();
        });
        m_timer.start(5);
    }
    int count() const { return m_count; }

private:
    std::function<void(PageDialog *, int)> m_handle;
    QTimer m_timer;
    QPointer<PageDialog> m_last;
    int m_count = 0;
};

// A page that opens boxes of one kind without end, five at a time, and
// tells in its title how many it has opened and what the last one gave.
QByteArray loopPage(const QByteArray &call)
{
    return "<html><head><title>Start</title></head><body><script>"
           "let n = 0, last;"
           "function burst() {"
           "  for (let i = 0; i < 5; i++) { last = " +
           call +
           "; n++; }"
           "  document.title = 'count ' + n + ' ' + String(last);"
           "  setTimeout(burst, 0);"
           "}"
           "setTimeout(burst, 100);"
           "</script></body></html>";
}

int countIn(const QString &title)
{
    return title.startsWith(QLatin1String("count ")) ? title.section(' ', 1, 1).toInt() : 0;
}

// Types text into a window as the keyboard does, through the window system:
// a window that a modal box blocks gets none of it.
void typeInto(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

void clickAt(QWidget *widget, QPoint pos)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, pos));
}

// The program's windows on screen called name (a box's or dialog's object name).
QList<QWidget *> shown(const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            found << w;
    return found;
}

// The most windows of the given names that were on screen at once while it
// lived, looked at every few milliseconds.
class MostShown : public QObject
{
public:
    explicit MostShown(QStringList names) : m_names(std::move(names))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            qsizetype now = 0;
            for (const QString &name : std::as_const(m_names))
                now += shown(name).size();
            most = qMax(most, now);
        });
        m_timer.start(5);
    }
    qsizetype most = 0;

private:
    QStringList m_names;
    QTimer m_timer;
};

// Hands every window called name that comes on screen, once, to a handler
// with its number (0 for the first). Runs from a timer, so also inside the
// event loop of a box that waits (a page's sign-in question), as a user
// would answer.
class ShownDriver : public QObject
{
public:
    ShownDriver(QString name, std::function<void(QWidget *, int)> handle)
        : m_name(std::move(name)), m_handle(std::move(handle))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const QList<QWidget *> windows = shown(m_name);
            if (windows.isEmpty() || windows.first() == m_last)
                return;
            m_last = windows.first();
            m_timer.stop();
            m_handle(windows.first(), m_count++);
            m_timer.start();
        });
        m_timer.start(5);
    }
    int count() const { return m_count; }

private:
    QString m_name;
    std::function<void(QWidget *, int)> m_handle;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_count = 0;
};

// The address box of the main window takes what is typed through the window
// system: no modal window blocks it.
bool addressBoxTakesTyping(Windows &w)
{
    QLineEdit *address = control<QComboBox>(w.mainWindow, names::addressBox)->lineEdit();
    address->clear();
    address->setFocus();
    typeInto(&w.mainWindow, QStringLiteral("typed"));
    return address->text() == QLatin1String("typed") && !QApplication::activeModalWidget();
}

// A number the page puts in its title after word ("prints 12").
int numberIn(const QString &title, const QString &word)
{
    const QStringList parts = title.split(u' ');
    const qsizetype at = parts.indexOf(word);
    return at >= 0 && at + 1 < parts.size() ? parts.at(at + 1).toInt() : -1;
}

// Types address into the main window's address box and presses Enter, as a user would.
void typeAddress(Windows &w, const QString &address)
{
    QLineEdit *box = control<QComboBox>(w.mainWindow, names::addressBox)->lineEdit();
    box->setFocus();
    box->setText(address);
    QTest::keyClick(w.mainWindow.windowHandle(), Qt::Key_Return);
}

} // namespace

class TestPageDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxesBlockOnlyTheirPage_data();
    void boxesBlockOnlyTheirPage();
    void printRequestsOneAtATime();
    void signInAskedAgainAtOnceIsCancelled();
    void signInGoesWithTheUser_data();
    void signInGoesWithTheUser();
    void permissionRequestsJoinOneQuestion();
    void mainWindowClosesUnderBoxes_data();
    void mainWindowClosesUnderBoxes();
    void leaveConfirmationDoesNotStopClose();

private:
    HttpServer m_server;
    pelmora::ui::Services m_services;
};

void TestPageDialogs::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.isListening());
    m_server.page("/quiet", "<html><head><title>Quiet</title></head><body>quiet</body></html>");
    m_server.page("/alerts", loopPage("alert('box ' + n)"));
    m_server.page("/confirms", loopPage("confirm('sure ' + n + '?')"));
    m_server.page("/prompts", loopPage("prompt('name ' + n, 'given')"));
    m_server.page("/leave", "<html><head><title>Leave</title></head><body style='margin:0'>"
                            "<div style='width:100vw;height:100vh'"
                            " onclick=\"document.title = 'clicked'\">x</div><script>"
                            "onbeforeunload = e => { e.preventDefault(); e.returnValue = ''; };"
                            "requestAnimationFrame(() => requestAnimationFrame(() =>"
                            " document.title = 'Drawn'));</script></body></html>");
    // window.print() every 300 ms, counted in the title.
    m_server.page("/prints",
                  "<html><head><title>Start</title></head><body><script>"
                  "let n = 0;"
                  "setInterval(() => { window.print(); document.title = 'prints ' + ++n; },"
                  " 300);</script></body></html>");
    // A 401 page that loads itself again 100 ms after it is shown.
    m_server.requireBasicAuth("/locked", "alice:secret", "loop",
                              "<html><head><title>Denied</title></head><body>denied<script>"
                              "setTimeout(() => location.reload(), 100);</script></body></html>");
    // Notifications and the location asked for every 200 ms; the title
    // counts the answers.
    m_server.page(
        "/asks",
        "<html><head><title>Start</title></head><body><script>"
        "let asked = 0, denied = 0, located = 0;"
        "const say = () => document.title ="
        " `asked ${asked} denied ${denied} located ${located}`;"
        "setInterval(() => {"
        "  ++asked;"
        "  Notification.requestPermission().then(r => { if (r == 'denied') ++denied; say(); });"
        "  navigator.geolocation.getCurrentPosition(() => {},"
        "    () => { ++located; say(); });"
        "  say();"
        "}, 200);</script></body></html>");
    // A page that stops answering once its server has heard /hanging.
    m_server.page("/hangs", "<html><head><title>Hangs</title></head><body><script>"
                            "function hang() { fetch('/hanging').finally(() => { for (;;) {} }); }"
                            "</script></body></html>");
    m_services.homePage = m_server.address("/quiet");
}

void TestPageDialogs::boxesBlockOnlyTheirPage_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("silenced"); // what a silenced box gives the page
    QTest::newRow("alert") << QByteArray("/alerts") << "undefined";
    QTest::newRow("confirm") << QByteArray("/confirms") << "false";
    QTest::newRow("prompt") << QByteArray("/prompts") << "null";
}

void TestPageDialogs::boxesBlockOnlyTheirPage()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, silenced);
    Windows w(m_services);
    w.mainWindow.setStartAddress(m_server.address("/quiet"));
    w.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.mainWindow));
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]),
             QStringLiteral("Kept"), QStringLiteral("https://k.test/"));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Quiet"), EngineTimeout);

    bool modal = true, windowWorked = false, secondOffersStop = false, firstOffersStop = true;
    bool reloadedAsksAgain = false;
    PageDialog *first = nullptr;
    PageBoxDriver driver([&](PageDialog *box, int index) {
        if (index == 0) {
            first = box;
            modal = box->isModal() || QApplication::activeModalWidget();
            firstOffersStop = box->stopBox() != nullptr;
            // The main window goes on working while the box waits.
            QLineEdit *address = control<QComboBox>(w.mainWindow, names::addressBox)->lineEdit();
            address->clear();
            address->setFocus();
            typeInto(&w.mainWindow, QStringLiteral("typed"));
            clickAt(
                control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0])->viewport(),
                control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0])
                    ->rowRect(0)
                    .center());
            windowWorked = address->text() == QLatin1String("typed") &&
                           control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0])
                                   ->currentIndex()
                                   .row() == 0 &&
                           box->isVisible();
            box->okButton()->click();
        } else if (index == 1) {
            // The next box at once: it offers to stop the page's boxes.
            secondOffersStop = box->stopBox() && box->stopBox()->isVisible();
            if (box->stopBox())
                box->stopBox()->setChecked(true);
            box->okButton()->click();
        } else {
            // After a new document the boxes come again, and can be stopped again.
            reloadedAsksAgain = true;
            if (box->stopBox())
                box->stopBox()->setChecked(true);
            box->okButton()->click();
        }
    });
    w.main()->load(addressFromText(m_server.address(page)));
    QTRY_VERIFY_WITH_TIMEOUT(driver.count() >= 2, EngineTimeout);
    QVERIFY2(!modal, "the page's box is modal");
    QVERIFY2(!firstOffersStop, "the first box offers to stop the boxes");
    QVERIFY2(windowWorked, "the address box or the list did not take input under the page's box");
    QVERIFY2(secondOffersStop, "the second box does not offer to stop the boxes");
    // Silenced, the page runs on: its title counts up.
    QTRY_VERIFY_WITH_TIMEOUT(countIn(w.main()->title()) >= 100, EngineTimeout);
    QCOMPARE(driver.count(), 2);
    QVERIFY2(w.main()->title().endsWith(' ' + silenced), qPrintable(w.main()->title()));

    w.main()->load(addressFromText(m_server.address(page)));
    QTRY_VERIFY_WITH_TIMEOUT(reloadedAsksAgain, EngineTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(countIn(w.main()->title()) >= 100, EngineTimeout);
    QCOMPARE(driver.count(), 3);
}

// A page that calls window.print() without end gets one print dialog at a
// time, which blocks no window; asking again just after a cancel offers to
// stop its requests, which holds until it loads another document.
void TestPageDialogs::printRequestsOneAtATime()
{
    Windows w(m_services);
    w.mainWindow.setStartAddress(m_server.address("/quiet"));
    w.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.mainWindow));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Quiet"), EngineTimeout);
    MostShown dialogs({QStringLiteral("PrintDialog"), QStringLiteral("PrintAgainQuestion")});
    w.main()->load(addressFromText(m_server.address("/prints")));
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("PrintDialog")).size(), 1, EngineTimeout);
    QPointer<QWidget> dialog = shown(QStringLiteral("PrintDialog")).first();
    // The page goes on asking, five times more: still one dialog, over a
    // window that goes on working.
    const int before = numberIn(w.main()->title(), QStringLiteral("prints"));
    QTRY_VERIFY_WITH_TIMEOUT(numberIn(w.main()->title(), QStringLiteral("prints")) >= before + 5,
                             EngineTimeout);
    QCOMPARE(dialogs.most, 1);
    QVERIFY(!dialog->isModal());
    QVERIFY2(addressBoxTakesTyping(w), "the print dialog blocks the main window");

    // Cancelled, the next request offers to stop them; Enter, typed for
    // another window, prints nothing.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("PrintAgainQuestion")).size(), 1, EngineTimeout);
    auto *question =
        qobject_cast<PageDialog *>(shown(QStringLiteral("PrintAgainQuestion")).first());
    QVERIFY(question && question->stopBox());
    QTest::keyClick(question, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("PrintAgainQuestion")).size(), 1, EngineTimeout);
    QVERIFY(shown(QStringLiteral("PrintDialog")).isEmpty());
    question = qobject_cast<PageDialog *>(shown(QStringLiteral("PrintAgainQuestion")).first());
    question->stopBox()->setChecked(true);
    question->cancelButton()->click();

    // Stopped: the page asks on, and nothing comes.
    QTRY_VERIFY(dialogs.most == 1 && shown(QStringLiteral("PrintAgainQuestion")).isEmpty());
    dialogs.most = 0;
    const int stopped = numberIn(w.main()->title(), QStringLiteral("prints"));
    QTRY_VERIFY_WITH_TIMEOUT(numberIn(w.main()->title(), QStringLiteral("prints")) >= stopped + 5,
                             EngineTimeout);
    QCOMPARE(dialogs.most, 0);

    // A new document of the page may ask again.
    w.main()->load(addressFromText(m_server.address("/prints")));
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("PrintDialog")).size(), 1, EngineTimeout);
}

// A 401 page that loads itself again brings one sign-in question, which
// blocks no window; after a cancel it is answered with a cancel for the
// user, said in the status line, until the user loads it again.
void TestPageDialogs::signInAskedAgainAtOnceIsCancelled()
{
    Windows w(m_services);
    w.mainWindow.setStartAddress(m_server.address("/quiet"));
    w.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.mainWindow));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Quiet"), EngineTimeout);
    const auto asked = [this] { return m_server.requests.count("/locked"); };
    bool modal = true, windowWorked = false;
    qsizetype cancelledAt = -1;
    ShownDriver driver(QStringLiteral("AuthDialog"), [&](QWidget *window, int index) {
        auto *dialog = qobject_cast<pelmora::web::AuthDialog *>(window);
        if (index == 0) {
            modal = dialog->isModal();
            windowWorked = addressBoxTakesTyping(w);
            cancelledAt = asked();
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("userName"))
            ->setText(QStringLiteral("alice"));
        dialog->findChild<QLineEdit *>(QStringLiteral("password"))
            ->setText(QStringLiteral("secret"));
        dialog->accept();
    });
    w.main()->load(addressFromText(m_server.address("/locked")));
    QTRY_VERIFY_WITH_TIMEOUT(cancelledAt >= 0, EngineTimeout);
    QVERIFY(!modal);
    QVERIFY2(windowWorked, "the sign-in question blocks the main window");
    // The page loads itself again and again: no question comes back.
    QTRY_VERIFY_WITH_TIMEOUT(asked() >= cancelledAt + 5, EngineTimeout);
    QCOMPARE(driver.count(), 1);
    const QString said = control<QStatusBar>(w.mainWindow, names::statusBar)->currentMessage();
    QVERIFY2(said.contains(QStringLiteral("サインイン")), qPrintable(said));

    // The user's reload asks again.
    w.main()->engineView()->reload();
    QTRY_COMPARE_WITH_TIMEOUT(driver.count(), 2, EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("/locked"), EngineTimeout);
}

void TestPageDialogs::signInGoesWithTheUser_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("an address typed") << "address";
    QTest::newRow("back") << "back";
}

// The user goes elsewhere while the sign-in question waits: it goes, and the
// view goes where the user asked.
void TestPageDialogs::signInGoesWithTheUser()
{
    QFETCH(QString, how);
    Windows w(m_services);
    w.mainWindow.setStartAddress(m_server.address("/quiet"));
    w.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.mainWindow));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Quiet"), EngineTimeout);
    QPointer<QWidget> dialog;
    ShownDriver driver(QStringLiteral("AuthDialog"), [&](QWidget *window, int) {
        dialog = window;
        if (how == QLatin1String("address"))
            typeAddress(w, m_server.address("/typed"));
        else
            QTest::mouseClick(control<QPushButton>(w.mainWindow, names::backButton),
                              Qt::LeftButton);
    });
    w.main()->load(addressFromText(m_server.address("/locked")));
    QTRY_COMPARE_WITH_TIMEOUT(driver.count(), 1, EngineTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog || !dialog->isVisible(), EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(),
                              how == QLatin1String("address") ? QStringLiteral("/typed")
                                                              : QStringLiteral("Quiet"),
                              EngineTimeout);
    QCOMPARE(addressText(w.main()->url()),
             m_server.address(how == QLatin1String("address") ? "/typed" : "/quiet"));
    QCOMPARE(driver.count(), 1);
}

// A page asking for notifications and the location every 200 ms gets one
// question for each, which blocks no window; 「拒否」 answers every request
// of its kind, those that waited and those to come.
void TestPageDialogs::permissionRequestsJoinOneQuestion()
{
    Windows w(m_services);
    w.mainWindow.setStartAddress(m_server.address("/quiet"));
    w.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.mainWindow));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Quiet"), EngineTimeout);
    MostShown prompts({QStringLiteral("PermissionPrompt")});
    w.main()->load(addressFromText(m_server.address("/asks")));
    const auto number = [&w](const char *word) {
        return numberIn(w.main()->title(), QLatin1String(word));
    };
    QTRY_VERIFY_WITH_TIMEOUT(number("asked") >= 10, EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("PermissionPrompt")).size(), 2, EngineTimeout);
    QCOMPARE(prompts.most, 2);
    QVERIFY(!shown(QStringLiteral("PermissionPrompt")).first()->isModal());
    QVERIFY2(addressBoxTakesTyping(w), "a permission question blocks the main window");
    QCOMPARE(number("denied"), 0);

    // Deny each question: every request that waited has its answer.
    for (int question = 0; question < 2; ++question) {
        QTRY_VERIFY(!shown(QStringLiteral("PermissionPrompt")).isEmpty());
        auto *box = qobject_cast<QMessageBox *>(shown(QStringLiteral("PermissionPrompt")).first());
        box->findChild<QAbstractButton *>(QStringLiteral("denyButton"))->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(number("asked") > 0 && number("denied") == number("asked") &&
                                 number("located") == number("asked"),
                             EngineTimeout);
    // The page asks on and is answered at once.
    const int answered = number("asked");
    QTRY_VERIFY_WITH_TIMEOUT(number("denied") >= answered + 5, EngineTimeout);
    QVERIFY(shown(QStringLiteral("PermissionPrompt")).isEmpty());
    QCOMPARE(prompts.most, 2);
}

void TestPageDialogs::mainWindowClosesUnderBoxes_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("up"); // what waits when the close comes
    QTest::newRow("confirm boxes") << QByteArray("/confirms") << "PageDialog";
    QTest::newRow("print dialog") << QByteArray("/prints") << "PrintDialog";
    QTest::newRow("sign-in question") << QByteArray("/locked") << "AuthDialog";
    QTest::newRow("permission questions") << QByteArray("/asks") << "PermissionPrompt";
    QTest::newRow("a page that does not answer") << QByteArray("/hangs") << "hangNotice";
}

// The close button works whatever the page has up: the lists are saved and
// the window closes; what the page had up goes with it.
void TestPageDialogs::mainWindowClosesUnderBoxes()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, up);
    Windows w(m_services);
    w.mainWindow.setStartAddress(m_server.address("/quiet"));
    w.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.mainWindow));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Quiet"), EngineTimeout);
    addEntry(control<pelmora::ui::ListView>(w.mainWindow, names::favouriteLists[0]),
             QStringLiteral("Kept"), QStringLiteral("https://k.test/"));
    QSignalSpy closed(&w.mainWindow, &pelmora::ui::MainWindow::closed);
    // The close comes while the page's question waits, from inside its event
    // loop where it has one.
    bool windowWorked = false, closedUnder = false;
    const bool waitsInItsLoop =
        up == QLatin1String("PageDialog") || up == QLatin1String("AuthDialog");
    const auto closeUnder = [&](QWidget *waiting) {
        // Nothing modal holds the window: it takes typing, and so its close.
        windowWorked = addressBoxTakesTyping(w);
        w.mainWindow.close();
        // A window of its own stays up until the program ends; the notice
        // over the page goes with the main window.
        closedUnder = closed.count() == 1 && !w.mainWindow.isVisible() &&
                      (!waiting->isWindow() || waiting->isVisible());
        // The program would end here, which ends the wait of a question that
        // has its own event loop; this test goes on, and answers it.
        if (waitsInItsLoop)
            static_cast<QDialog *>(waiting)->reject();
    };
    std::unique_ptr<ShownDriver> driver;
    if (up == QLatin1String("hangNotice")) {
        w.main()->load(addressFromText(m_server.address(QString::fromLatin1(page))));
        // The page stops answering, and the user clicks into it.
        QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Hangs"), EngineTimeout);
        QWebEngineView *view = w.main()->engineView();
        QVERIFY(waitForFirstFrame(view->page()));
        m_server.requests.clear();
        view->page()->runJavaScript(QStringLiteral("hang()"));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests.contains("/hanging"), EngineTimeout);
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
        QWidget *notice = pelmora::web::ViewFeatures::of(view)->hangWatch()->notice();
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(),
                                 pelmora::web::HangWatch::AnswerMs + EngineTimeout);
        closeUnder(notice);
    } else {
        driver = std::make_unique<ShownDriver>(up, [&](QWidget *waiting, int index) {
            if (index == 0) {
                closeUnder(waiting);
            } else if (auto *box = qobject_cast<PageDialog *>(waiting)) {
                if (box->stopBox())
                    box->stopBox()->setChecked(true);
                box->reject();
            }
        });
        w.main()->load(addressFromText(m_server.address(QString::fromLatin1(page))));
        QTRY_VERIFY_WITH_TIMEOUT(driver->count() >= 1, EngineTimeout);
    }
    QVERIFY2(windowWorked, "the main window is blocked");
    QVERIFY2(closedUnder, "the main window did not close while the page's question waited");
    const QString titles = w.folder.filePath(QStringLiteral("okiniiri1/okini1.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(titles), EngineTimeout);
    QFile file(titles);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("Kept"));
    QVERIFY(QFileInfo::exists(w.folder.filePath(QStringLiteral("data.ini"))));
}

// A page that asks before it is left does not hold up the main window's close.
void TestPageDialogs::leaveConfirmationDoesNotStopClose()
{
    Windows w(m_services);
    w.mainWindow.setStartAddress(m_server.address("/leave"));
    w.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.mainWindow));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Drawn"), EngineTimeout);
    // The engine asks only for a page the user has acted on.
    QWebEngineView *view = w.main()->engineView();
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("clicked"), EngineTimeout);
    PageBoxDriver driver([](PageDialog *box, int) { box->cancelButton()->click(); });
    QSignalSpy closed(&w.mainWindow, &pelmora::ui::MainWindow::closed);
    QVERIFY(w.mainWindow.close());
    QCOMPARE(closed.count(), 1);
    QTest::qWait(0);
    QCOMPARE(driver.count(), 0);
}

QTEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
