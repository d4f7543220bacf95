/*
 * Checks which toolkit platform is asked for, given an environment and an argument list, and which
 * platform names count as Wayland. Each `_data` slot fills a table, and Qt Test runs the slot it
 * belongs to once per row. An empty expected platform means no preference, while "xcb" is expected
 * where a sign of Wayland meets a non-empty DISPLAY and the user has chosen nothing. The
 * environments are built from the rows, so the session the test runs in does not affect them.
 */
#include "app/platformchoice.h"

#include <QTest>

using pelmora::app::onWayland;
using pelmora::app::preferredPlatform;

// Which toolkit platform the program asks for, over the sessions it meets.
class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void preferredPlatform_data();
    void preferredPlatform();
    void onWayland_data();
    void onWayland();
};

void TestPlatformChoice::preferredPlatform_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    const QStringList program{QStringLiteral("Pelmora")};
    QTest::newRow("X11 session") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << program
                                 << "";
    QTest::newRow("Wayland with XWayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "XDG_SESSION_TYPE=wayland"}
        << program << "xcb";
    QTest::newRow("Wayland display only, with XWayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"} << program << "xcb";
    QTest::newRow("Wayland session type only, with XWayland")
        << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0"} << program << "xcb";
    QTest::newRow("Wayland without X11")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << program << "";
    // Set but empty must count the same as unset: there is no X server to fall back on, so xcb
    // must not be asked for.
    QTest::newRow("Wayland with an empty DISPLAY")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY="} << program << "";
    QTest::newRow("the user chose Wayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}
        << program << "";
    QTest::newRow("the user chose offscreen")
        << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=:0"} << program << "";
    QTest::newRow("an empty QT_QPA_PLATFORM is no choice")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM="} << program
        << "xcb";
    QTest::newRow("-platform on the command line")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
        << QStringList{"Pelmora", "-platform", "wayland"} << "wayland";
    QTest::newRow("--platform on the command line")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
        << QStringList{"Pelmora", "--platform", "wayland"} << "wayland";
    // An option without its value is no choice, so the environment decides: Wayland and DISPLAY=:1
    // or :0 give xcb.
    QTest::newRow("-platform without a name")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
        << QStringList{"Pelmora", "-platform"} << "xcb";
    QTest::newRow("an address named -platform is the program's own name")
        << QStringList{"DISPLAY=:0"} << QStringList{"-platform", "https://a.test/"} << "";
    QTest::newRow("no display at all") << QStringList{} << program << "";
}

void TestPlatformChoice::preferredPlatform()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QProcessEnvironment env;
    // Splits at the first '=' alone, so a value may contain more of them; "DISPLAY=" gives a
    // variable that is set to an empty string.
    for (const QString &entry : std::as_const(environment))
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    // The leading :: is needed, because inside the class the plain name finds the test slot
    // instead of the function under test.
    QCOMPARE(::preferredPlatform(env, arguments), platform);
}

void TestPlatformChoice::onWayland_data()
{
    QTest::addColumn<QString>("platformName");
    QTest::addColumn<bool>("wayland");
    QTest::newRow("wayland") << "wayland" << true;
    QTest::newRow("wayland-egl") << "wayland-egl" << true;
    QTest::newRow("xcb") << "xcb" << false;
    QTest::newRow("offscreen") << "offscreen" << false;
}

void TestPlatformChoice::onWayland()
{
    QFETCH(QString, platformName);
    QFETCH(bool, wayland);
    QCOMPARE(::onWayland(platformName), wayland);
}

QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
