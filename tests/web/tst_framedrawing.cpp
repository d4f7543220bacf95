// How the windows that hold a web view draw their frames: which OpenGL
// renderers count as drawing on the processor, and a window set up as the
// program's entry sets it up (prepareFrameDrawing before the application
// object, chooseFrameDrawing after it) showing its page. ctest runs this
// offscreen and again under Xvfb with openbox, where the page's pixels are
// read back from the X server itself.
#include "../common/httpserver.h"
#include "web/engine.h"
#include "web/enginewebview.h"
#include "web/framedrawing.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

using pelmora::web::FrameDrawing;

namespace {

bool g_integrationGiven = false; // QT_XCB_GL_INTEGRATION was set before the test began

// What a page of a single colour looks like where the view shows it.
QColor shownColour(QWidget &window, QWidget &view)
{
    const QRect area(view.mapTo(&window, QPoint(0, 0)), view.size());
    QImage image;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // What the X server holds, as a user sees it.
        const qreal scale = window.devicePixelRatioF();
        image = window.screen()->grabWindow(window.winId()).toImage();
        return image.pixelColor((QPointF(area.center()) * scale).toPoint());
    }
    image = window.grab(area).toImage();
    return image.pixelColor(image.rect().center());
}

} // namespace

class TestFrameDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void softwareRenderers_data();
    void softwareRenderers();
    void windowShowsPage();
    void startedProgramsSetUpOpenGL();

private:
    QTemporaryDir m_profileFolder;
    pelmora::web::Engine m_engine{m_profileFolder.path()};
    HttpServer m_server;
};

void TestFrameDrawing::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.isListening());
    m_server.page("/green", "<html><head><title>Green</title></head>"
                            "<body style='background:#20a060'></body></html>");
}

void TestFrameDrawing::softwareRenderers_data()
{
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    // GL_RENDERER as drivers give it.
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("swrast") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("zink over llvmpipe")
        << QByteArray("zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))") << true;
    QTest::newRow("SwiftShader") << QByteArray("Google SwiftShader") << true;
    QTest::newRow("Windows without a driver") << QByteArray("GDI Generic") << true;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    // Names LLVM, which compiles its shaders: a graphics processor all the same.
    QTest::newRow("AMD") << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM "
                                       "3.49, 6.1.0-9-amd64)")
                         << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
    QTest::newRow("virtual machine, host's processor")
        << QByteArray("virgl (Mesa Intel(R) Xe Graphics (TGL GT2))") << false;
    QTest::newRow("WSL") << QByteArray("D3D12 (NVIDIA GeForce RTX 3060)") << false;
}

void TestFrameDrawing::softwareRenderers()
{
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(pelmora::web::isSoftwareRenderer(renderer), software);
}

void TestFrameDrawing::windowShowsPage()
{
    QWidget window;
    window.resize(500, 400);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new pelmora::web::EngineWebView(m_engine, &window);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const WId shownAs = window.winId();

    QSignalSpy finished(view, &pelmora::web::WebView::loadFinished);
    view->load(m_server.url(QStringLiteral("/green")));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QVERIFY(finished.first().first().toBool());
    QWebEngineView *engineView = view->engineView();
    QVERIFY(engineView);
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(window, *engineView), QColor(0x20, 0xa0, 0x60), 15000);
    // The view came without the window being made anew.
    QCOMPARE(window.winId(), shownAs);
    // An OpenGL child, even hidden, would have every frame composed with OpenGL.
    if (pelmora::web::frameDrawing() == FrameDrawing::Software)
        QVERIFY(window.findChildren<QOpenGLWidget *>().isEmpty());
}

void TestFrameDrawing::startedProgramsSetUpOpenGL()
{
    // What the program asked of the toolkit for itself is not handed on to
    // the programs it starts.
    if (g_integrationGiven)
        QSKIP("QT_XCB_GL_INTEGRATION was given to the test");
    QVERIFY(!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
}

int main(int argc, char *argv[])
{
    g_integrationGiven = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    // As the program's entry does.
    pelmora::web::prepareFrameDrawing();
    QApplication app(argc, argv);
    pelmora::web::chooseFrameDrawing();
    TestFrameDrawing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_framedrawing.moc"
