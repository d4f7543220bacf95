// A page's JavaScript boxes block only that page: the windows go on working
// around them, a page that keeps opening them can be silenced, and the main
// window closes while they are open. The real engine, pages from 127.0.0.1.
#include "../common/controls.h"
#include "../common/httpserver.h"
#include "../common/modalanswerer.h"
#include "../common/wiredwindows.h"
#include "ui/listview.h"
#include "ui/services.h"
#include "web/addresstext.h"
#include "web/enginewebview.h"
#include "web/pagedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWebEngineView>
#include <QtTest>

using pelmora::web::addressFromText;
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

} // namespace

class TestPageDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxesBlockOnlyTheirPage_data();
    void boxesBlockOnlyTheirPage();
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
    control<pelmora::ui::ListView>(w.mainWindow, "ListView1")
        ->appendFavourite(QStringLiteral("Kept"), QStringLiteral("https://k.test/"));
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
            QLineEdit *address = control<QComboBox>(w.mainWindow, "ComboBox1")->lineEdit();
            address->clear();
            address->setFocus();
            typeInto(&w.mainWindow, QStringLiteral("typed"));
            clickAt(control<pelmora::ui::ListView>(w.mainWindow, "ListView1")->viewport(),
                    control<pelmora::ui::ListView>(w.mainWindow, "ListView1")->rowRect(0).center());
            windowWorked =
                address->text() == QLatin1String("typed") &&
                control<pelmora::ui::ListView>(w.mainWindow, "ListView1")->currentIndex().row() ==
                    0 &&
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

// The close button works while the page's box waits: the lists are saved and
// the window closes; the box goes with the page.
void TestPageDialogs::mainWindowClosesUnderBoxes()
{
    Windows w(m_services);
    w.mainWindow.setStartAddress(m_server.address("/quiet"));
    w.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.mainWindow));
    QTRY_COMPARE_WITH_TIMEOUT(w.main()->title(), QStringLiteral("Quiet"), EngineTimeout);
    control<pelmora::ui::ListView>(w.mainWindow, "ListView1")
        ->appendFavourite(QStringLiteral("Kept"), QStringLiteral("https://k.test/"));
    QSignalSpy closed(&w.mainWindow, &pelmora::ui::MainWindow::closed);
    bool closedUnderBox = false;
    PageBoxDriver driver([&](PageDialog *box, int) {
        if (closed.isEmpty()) {
            w.mainWindow.close();
            closedUnderBox = closed.count() == 1 && !w.mainWindow.isVisible() && box->isVisible();
        }
        if (box->stopBox())
            box->stopBox()->setChecked(true);
        box->okButton()->click();
    });
    w.main()->load(addressFromText(m_server.address("/confirms")));
    QTRY_VERIFY_WITH_TIMEOUT(driver.count() >= 2, EngineTimeout);
    QVERIFY2(closedUnderBox, "the main window did not close under the page's box");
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
