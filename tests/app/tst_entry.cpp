/*
 * Runs the program's whole life, from creating its windows to freeing them, inside the test
 * process through pelmora::app::run(), with fake web views and a temporary data folder. run()
 * returns only when that life is over, so each test sets a timer beforehand, looks and acts from
 * its callback, and checks the noted results afterwards. By then the windows are gone, which is
 * why the views leave their calls in a static log and the checks inside the loop write to locals
 * of the test.
 */
#include "../common/boxanswers.h"
#include "../common/fakewebview.h"
#include "app/entry.h"
#include "store/failure.h"
#include "ui/aboutbox.h"
#include "ui/mainwindow.h"
#include "ui/subwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace ui = pelmora::ui;

namespace {

// A fake view whose calls outlive it: the windows are freed when run() ends.
class LoggedFakeView : public FakeWebView
{
public:
    using FakeWebView::FakeWebView;
    // Files the calls under the object name the view has at its end, so a name given after
    // construction counts. A later view of the same name replaces the entry.
    ~LoggedFakeView() override { finalCalls()[objectName()] = calls; }

    static QHash<QString, QStringList> &finalCalls()
    {
        static QHash<QString, QStringList> log;
        return log;
    }
};

pelmora::web::WebView *makeFake(QWidget *parent)
{
    return new LoggedFakeView(parent);
}

// The window of type T, while there is one.
template <typename T> T *windowOf()
{
    // Hidden windows are found too, and so is one with a parent widget, as long as it is a window
    // of its own. Null before the window is made and after it is freed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(w))
            return window;
    return nullptr;
}

// Null counts as not shown, so this can be polled before the window exists.
bool isShown(const QWidget *window)
{
    return window && window->isVisible();
}

bool noWindowsLeft()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<ui::MainWindow *>(w) || qobject_cast<ui::SubWindow *>(w) ||
            qobject_cast<ui::AboutBox *>(w))
            return false;
    }
    return true;
}

} // namespace

class TestEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void normalRun_data();
    void normalRun();
    void failedCloseKeepsRunning();
    void failureWhileCreating_data();
    void failureWhileCreating();
};

void TestEntry::init()
{
    // QtTest calls init() before every data row as well, so the log holds the calls of one run
    // only.
    LoggedFakeView::finalCalls().clear();
}

void TestEntry::normalRun_data()
{
    QTest::addColumn<bool>("subWindowShown");
    QTest::newRow("sub window hidden") << false;
    QTest::newRow("sub window shown") << true;
}

// Creation order and state, the loop, the close, and the teardown.
void TestEntry::normalRun()
{
    QFETCH(bool, subWindowShown);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QStringList created;
    QStringList stateBefore; // what existed, and whether it was visible, before each window
    pelmora::app::StartOptions options;
    options.dataFolder = folder.path();
    options.makeWebView = makeFake;
    options.beforeCreating = [&](const char *window) {
        created << QString::fromLatin1(window);
        // Gives "-" for no window, else the tag with "v" or "h" for visible or hidden. Before the
        // sub window is made, the main window exists unshown, which yields "SubWindow:F1h-".
        const auto state = [](QWidget *w, const char *tag) -> QString {
            return w ? QLatin1String(tag) + QLatin1String(w->isVisible() ? "v" : "h")
                     : QStringLiteral("-");
        };
        stateBefore << QString::fromLatin1(window) + QLatin1Char(':') +
                           state(windowOf<ui::MainWindow>(), "F1") +
                           state(windowOf<ui::SubWindow>(), "F2");
    };

    // Observations made inside the loop, checked once run() has returned.
    bool form1Shown = false;
    bool form1IsMainWindow = false;
    bool othersHidden = false;
    bool ownedByForm1 = false;
    bool noVersionBox = false;
    bool subWindowVisible = false;
    QStringList destroyed;
    // Queued before run() is entered, so it fires once events are processed there.
    QTimer::singleShot(0, this, [&] {
        form1Shown = QTest::qWaitFor([] { return isShown(windowOf<ui::MainWindow>()); }, 10000);
        ui::MainWindow *mainWindow = windowOf<ui::MainWindow>();
        ui::SubWindow *subWindow = windowOf<ui::SubWindow>();
        // Without quit() the loop would go on and run() would never return; the flags still false
        // then fail the checks below.
        if (!form1Shown || !subWindow) {
            QCoreApplication::quit();
            return;
        }
        form1IsMainWindow = mainWindow->isWindow() && !mainWindow->parentWidget();
        othersHidden = !subWindow->isVisible();
        // The sub window has the main window as parent widget and is still a window of its own.
        ownedByForm1 = subWindow->parentWidget() == mainWindow && subWindow->isWindow();
        // Made only when the user asks for it.
        noVersionBox = !windowOf<ui::AboutBox>();
        if (subWindowShown) {
            mainWindow->subNavigateShow(QUrl("http://sub.invalid/"));
            subWindowVisible = subWindow->isVisible();
        }
        for (QObject *window :
             {static_cast<QObject *>(mainWindow), static_cast<QObject *>(subWindow)}) {
            // Copied now, because destroyed is emitted from the QObject destructor, when the
            // window's own part is already gone.
            const QString name = window->objectName();
            connect(window, &QObject::destroyed, this, [&destroyed, name] { destroyed << name; });
        }
        mainWindow->close();
    });

    AnsweredBoxes boxes;
    const int code = pelmora::app::run(*qApp, options);

    QCOMPARE(code, 0);
    QCOMPARE(created, (QStringList{"MainWindow", "SubWindow"}));
    QCOMPARE(stateBefore, (QStringList{"MainWindow:--", "SubWindow:F1h-"}));
    QVERIFY(form1Shown);
    QVERIFY(form1IsMainWindow);
    QVERIFY(othersHidden);
    QVERIFY(ownedByForm1);
    QVERIFY(noVersionBox);
    QCOMPARE(subWindowVisible, subWindowShown);
    QVERIFY(boxes.seen.isEmpty());
    // Freed in reverse order of creation.
    QCOMPARE(destroyed, (QStringList{"Form2", "Form1"}));
    QVERIFY(noWindowsLeft());

    // The close sequence ran (data.ini is its first step); the sub window's did
    // not: ending the loop must not ask the other windows to close.
    QVERIFY(QFileInfo(QDir(folder.path()).filePath("data.ini")).isFile());
    // The view itself was freed with its window, so its calls come from the log.
    const QStringList subCalls = LoggedFakeView::finalCalls().value("EdgeBrowser2");
    QVERIFY2(!subCalls.contains("closePage"), qPrintable(subCalls.join(", ")));
    if (subWindowShown)
        QVERIFY(subCalls.contains("createPage"));
}

// A close whose save fails shows the failure and leaves the loop running; the
// next close ends it.
void TestEntry::failedCloseKeepsRunning()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString obstacle = QDir(folder.path()).filePath("oboegaki.txt");

    pelmora::app::StartOptions options;
    options.dataFolder = folder.path();
    options.makeWebView = makeFake;

    bool stayedOpen = false;
    AnsweredBoxes boxes;
    QTimer::singleShot(0, this, [&] {
        if (!QTest::qWaitFor([] { return isShown(windowOf<ui::MainWindow>()); }, 10000)) {
            QCoreApplication::quit();
            return;
        }
        // A folder in the file's place makes creating the file fail. It is put there only once the
        // main window is up, so that the close meets it and not the start.
        QDir().mkdir(obstacle);
        windowOf<ui::MainWindow>()->close();
        // close() delivers its event before it returns, so a window still visible here has refused
        // to close.
        stayedOpen = isShown(windowOf<ui::MainWindow>());
        QDir().rmdir(obstacle);
        // Looked up again, since the first close may have taken the window away.
        if (ui::MainWindow *mainWindow = windowOf<ui::MainWindow>())
            mainWindow->close();
    });
    const int code = pelmora::app::run(*qApp, options);

    QCOMPARE(code, 0);
    QVERIFY(stayedOpen);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().name, QStringLiteral("FailureBox"));
    QVERIFY2(boxes.seen.first().text.startsWith("Cannot create file"),
             qPrintable(boxes.seen.first().text));
    // A file where the folder stood shows that the second close did save.
    QVERIFY(QFileInfo(obstacle).isFile());
    QVERIFY(noWindowsLeft());
}

void TestEntry::failureWhileCreating_data()
{
    QTest::addColumn<QString>("failingWindow");
    // The windows attempted, up to and including the one that fails.
    QTest::addColumn<QStringList>("created");
    QTest::newRow("main window") << "MainWindow" << QStringList{"MainWindow"};
    QTest::newRow("sub window") << "SubWindow" << QStringList{"MainWindow", "SubWindow"};
}

void TestEntry::failureWhileCreating()
{
    QFETCH(QString, failingWindow);
    QFETCH(QStringList, created);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QStringList attempted;
    pelmora::app::StartOptions options;
    options.dataFolder = folder.path();
    options.makeWebView = makeFake;
    options.beforeCreating = [&](const char *window) {
        // Noted before the throw, so the failing window is in the list too.
        attempted << QString::fromLatin1(window);
        if (failingWindow == QLatin1String(window))
            throw pelmora::Failure(QStringLiteral("boom"));
    };

    bool mainWindowShown = false;
    QTimer watch;
    // Looks every 10 ms while events are processed; |= keeps a sighting even if the window is
    // hidden again later.
    connect(&watch, &QTimer::timeout, this,
            [&] { mainWindowShown |= isShown(windowOf<ui::MainWindow>()); });
    watch.start(10);
    AnsweredBoxes boxes;
    const int code = pelmora::app::run(*qApp, options);

    QCOMPARE(code, 1);
    QCOMPARE(attempted, created);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().name, QStringLiteral("ApplicationError"));
    QCOMPARE(boxes.seen.first().caption, QStringLiteral("Application Error"));
    // The box adds a full stop to the failure's message: "boom" becomes "boom.".
    QCOMPARE(boxes.seen.first().text, QStringLiteral("boom."));
    QVERIFY(!mainWindowShown);
    QVERIFY(noWindowsLeft());
    // Nothing was shown, so nothing was read or written.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Creates the one QApplication that every run() in this program is given as *qApp.
QTEST_MAIN(TestEntry)
#include "tst_entry.moc"
