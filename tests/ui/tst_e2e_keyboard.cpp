// The keyboard over the real engine: a page the user opened gets it once
// loaded, so that its own search field takes what is typed, unless the user
// has put it elsewhere meanwhile; and the window's keys work from inside a page.
#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/httpserver.h"
#include "../common/listrows.h"
#include "../common/pageready.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/services.h"
#include "ui/subwindow.h"
#include "web/engine.h"
#include "web/enginewebview.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

using pelmora::web::EngineWebView;

namespace {

constexpr int EngineTimeout = 30000;

// What the page's field holds, or a note when the page has no field.
QString fieldText(EngineWebView *view)
{
    QString value = QStringLiteral("<not read>");
    bool read = false;
    view->engineView()->page()->runJavaScript(
        QStringLiteral("(function() { var q = document.getElementById('q');"
                       " return q ? q.value : '<no field>'; })()"),
        [&](const QVariant &v) {
            value = v.toString();
            read = true;
        });
    if (!QTest::qWaitFor([&] { return read; }, EngineTimeout))
        return QStringLiteral("<no answer>");
    return value;
}

// Waits until keys sent to the page reach its focused field, then empties the
// field: the engine takes keys a moment after its view has the focus, sooner
// than anyone types, but later than a test's next line. Keys go to the widget
// with the focus, so they test nothing until then.
bool waitUntilThePageTakesKeys(EngineWebView *view)
{
    const bool taken = QTest::qWaitFor(
        [view] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
            QTest::qWait(50);
            return fieldText(view).contains(QLatin1Char('z'));
        },
        EngineTimeout);
    bool emptied = false;
    view->engineView()->page()->runJavaScript(
        QStringLiteral("document.getElementById('q').value = ''"),
        [&emptied](const QVariant &) { emptied = true; });
    return taken && QTest::qWaitFor([&emptied] { return emptied; }, EngineTimeout);
}

} // namespace

class TestE2eKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageTakesTheKeyboard_data();
    void pageTakesTheKeyboard();
    void keyboardStaysWhereTheUserPutIt_data();
    void keyboardStaysWhereTheUserPutIt();
    void windowKeysFromThePage_data();
    void windowKeysFromThePage();

private:
    EngineWebView *mainView() const
    {
        return static_cast<EngineWebView *>(
            control<pelmora::web::WebView>(*m_form, names::mainView));
    }
    EngineWebView *subView() const
    {
        return static_cast<EngineWebView *>(control<pelmora::web::WebView>(*m_sub, names::subView));
    }
    QLineEdit *addressBox() const
    {
        return control<QComboBox>(*m_form, names::addressBox)->lineEdit();
    }
    // Types into whatever has the keyboard now.
    static void typeHere(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    pelmora::web::Engine m_engine; // goes after every view of its profile
    HttpServer m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<pelmora::ui::MainWindow> m_form;
    pelmora::ui::SubWindow *m_sub = nullptr;
};

void TestE2eKeyboard::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.isListening());
    // A search field that takes the focus as the page loads, two ways.
    m_server.page("/autofocus", "<html><head><title>Autofocus</title></head><body>"
                                "<input id='q' autofocus></body></html>");
    m_server.page("/focuscall", "<html><head><title>Focus call</title></head><body>"
                                "<input id='q'><script>window.onload = function() {"
                                " document.getElementById('q').focus(); };</script>"
                                "</body></html>");
    HttpServer::Response slow;
    slow.body = "<html><head><title>Slow</title></head><body><input id='q' autofocus></body>"
                "</html>";
    slow.delayMs = 1500;
    m_server.route("/slow", slow);
    m_server.page("/plain", "<html><head><title>Plain</title></head><body>text</body></html>");
}

void TestE2eKeyboard::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    pelmora::ui::Services services;
    services.homePage = m_server.address(QStringLiteral("/autofocus"));
    const auto makeView = [this](QWidget *parent) { return new EngineWebView(m_engine, parent); };
    m_form = std::make_unique<pelmora::ui::MainWindow>(pelmora::store::DataFolder(m_folder->path()),
                                                       makeView, services);
    m_sub = new pelmora::ui::SubWindow(makeView, m_form.get());
    m_form->setSubWindow(m_sub);
    auto *list = control<pelmora::ui::ListView>(*m_form, names::favouriteLists[0]);
    addEntry(list, QStringLiteral("Autofocus"), m_server.address(QStringLiteral("/autofocus")));
    addEntry(list, QStringLiteral("Focus call"), m_server.address(QStringLiteral("/focuscall")));
    QSignalSpy homeLoaded(mainView(), &pelmora::web::WebView::loadFinished);
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!homeLoaded.isEmpty(), EngineTimeout);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Autofocus"));
}

void TestE2eKeyboard::cleanup()
{
    m_form.reset();
    m_sub = nullptr;
    m_folder.reset();
}

void TestE2eKeyboard::pageTakesTheKeyboard_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("inSubWindow");
    QTest::newRow("home page at start") << "start" << false;
    QTest::newRow("typed address, autofocus") << "typed /autofocus" << false;
    QTest::newRow("typed address, focus() on load") << "typed /focuscall" << false;
    QTest::newRow("favourite in the main window") << "favourite 1" << false;
    QTest::newRow("favourite in the sub window") << "favourite 1" << true;
    QTest::newRow("favourite chosen from the suggestions") << "suggested" << false;
}

void TestE2eKeyboard::pageTakesTheKeyboard()
{
    QFETCH(QString, how);
    QFETCH(bool, inSubWindow);
    EngineWebView *view = inSubWindow ? subView() : mainView();
    control<QToolButton>(*m_form, names::favouritesInMainButton)->setChecked(!inSubWindow);
    const QString title = how.endsWith(QLatin1Char('1')) || how == QLatin1String("suggested") ||
                                  how.endsWith(QLatin1String("focuscall"))
                              ? QStringLiteral("Focus call")
                              : QStringLiteral("Autofocus");
    // The page asked for has loaded, not the one before it (the home page
    // has the same title as a typed /autofocus).
    QSignalSpy loaded(view, &pelmora::web::WebView::loadFinished);
    if (how.startsWith(QLatin1String("typed"))) {
        addressBox()->setFocus();
        addressBox()->setText(m_server.address(how.section(QLatin1Char(' '), 1)));
        QTest::keyClick(addressBox(), Qt::Key_Return);
    } else if (how.startsWith(QLatin1String("favourite"))) {
        auto *list = control<pelmora::ui::ListView>(*m_form, names::favouriteLists[0]);
        list->setFocus();
        list->setCurrentRow(how.section(QLatin1Char(' '), 1).toInt());
        QTest::keyClick(list, Qt::Key_Return);
    } else if (how == QLatin1String("suggested")) {
        addressBox()->setFocus();
        addressBox()->selectAll();
        QTest::keyClicks(addressBox(), QStringLiteral("focus call"));
        QTest::keyClick(addressBox(), Qt::Key_Down);
        QTest::keyClick(addressBox(), Qt::Key_Return);
    }
    if (how != QLatin1String("start")) {
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), EngineTimeout);
        QCOMPARE(view->title(), title);
    }
    QWidget *window = view->window();
    if (inSubWindow) {
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    QVERIFY(waitForFirstFrame(view->engineView()->page()));
    QTRY_VERIFY_WITH_TIMEOUT(view->engineView()->focusProxy()->hasFocus(), EngineTimeout);
    QVERIFY(waitUntilThePageTakesKeys(view));

    typeHere(QStringLiteral("abc"));
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(view), QStringLiteral("abc"), EngineTimeout);
}

void TestE2eKeyboard::keyboardStaysWhereTheUserPutIt_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("typing on in the address box") << "address box";
    QTest::newRow("finding in a list") << "find";
    // A key bound to a command moves the keyboard without a key press
    // reaching any widget (with Ctrl held, the Ctrl key itself would).
    QTest::newRow("F6 from the page, nothing typed yet") << "address key";
}

void TestE2eKeyboard::keyboardStaysWhereTheUserPutIt()
{
    QFETCH(QString, where);
    addressBox()->setFocus();
    addressBox()->setText(m_server.address(QStringLiteral("/slow")));
    QTest::keyClick(addressBox(), Qt::Key_Return);
    // While the page is on its way, the user goes on typing.
    QWidget *typedInto = addressBox();
    if (where == QLatin1String("address key")) {
        QWidget *page = mainView()->engineView()->focusProxy();
        page->setFocus(Qt::MouseFocusReason); // back into the page the user left
        QTest::keyClick(page, Qt::Key_F6);
    } else if (where == QLatin1String("find")) {
        auto *list = control<pelmora::ui::ListView>(*m_form, names::favouriteLists[0]);
        list->setFocus();
        QTest::keyClicks(list, QStringLiteral("fo"));
        typedInto = control<QLineEdit>(*m_form, "findFavourites");
    } else {
        QTest::keyClicks(addressBox(), QStringLiteral("xy"));
    }
    QVERIFY(typedInto->hasFocus());
    QTRY_COMPARE_WITH_TIMEOUT(mainView()->title(), QStringLiteral("Slow"), EngineTimeout);
    QVERIFY(waitForFirstFrame(mainView()->engineView()->page()));
    QTest::qWait(200); // the keyboard would have moved by now
    QVERIFY(typedInto->hasFocus());
    QCOMPARE(fieldText(mainView()), QString());
}

void TestE2eKeyboard::windowKeysFromThePage_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Ctrl+L") << (Qt::CTRL | Qt::Key_L) << "address box";
    QTest::newRow("Alt+D") << (Qt::ALT | Qt::Key_D) << "address box";
    QTest::newRow("F6") << QKeyCombination(Qt::Key_F6) << "address box";
    QTest::newRow("Ctrl+D") << (Qt::CTRL | Qt::Key_D) << "added";
    QTest::newRow("Alt+F") << (Qt::ALT | Qt::Key_F) << "extras menu";
    QTest::newRow("Ctrl+Shift+B") << (Qt::CTRL | Qt::SHIFT | Qt::Key_B) << "toggled";
}

void TestE2eKeyboard::windowKeysFromThePage()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, effect);
    // In a page whose field has the keyboard, as after every load.
    QVERIFY(waitForFirstFrame(mainView()->engineView()->page()));
    QTRY_VERIFY_WITH_TIMEOUT(mainView()->engineView()->focusProxy()->hasFocus(), EngineTimeout);
    QVERIFY(waitUntilThePageTakesKeys(mainView()));
    QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
    if (effect == QLatin1String("address box")) {
        QVERIFY(addressBox()->hasFocus());
        QCOMPARE(addressBox()->selectedText(), addressBox()->text());
    } else if (effect == QLatin1String("added")) {
        QCOMPARE(countOf(control<pelmora::ui::ListView>(*m_form, names::favouriteLists[0])), 3);
    } else if (effect == QLatin1String("extras menu")) {
        auto *menu = control<QMenu>(*m_form, names::extrasMenu);
        QTRY_VERIFY(menu->isVisible());
        menu->close();
    } else {
        QVERIFY(control<QToolButton>(*m_form, names::favouritesInMainButton)->isChecked());
    }
    // The page's field took none of it.
    QCOMPARE(fieldText(mainView()), QString());
}

QTEST_MAIN(TestE2eKeyboard)
#include "tst_e2e_keyboard.moc"
