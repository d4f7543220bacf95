#include "framedrawing.h"

#include <QDir>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace pelmora::web {

namespace {

// What the toolkit and the engine each say once when they find no OpenGL on
// X11: the program asked for that itself (prepareFrameDrawing).
const char *const noOpenGLNotes[] = {
    "QXcbIntegration: Cannot create platform OpenGL context",
    "No suitable graphics backend found",
};

QtMessageHandler g_nextHandler = nullptr;
bool g_integrationSet = false; // QT_XCB_GL_INTEGRATION was set here, to be taken back
bool g_noProcessor = false;    // prepareFrameDrawing found no graphics processor

void withoutNoOpenGLNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    for (const char *note : noOpenGLNotes)
        if (type == QtWarningMsg && text.startsWith(QLatin1String(note)))
            return;
    if (g_nextHandler) // the toolkit's own handler when there was no other
        g_nextHandler(type, context, text);
}

// The renderer of the OpenGL the toolkit set up, or empty without one.
QByteArray openGLRenderer()
{
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    if (!context || !context->isValid())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return {};
    const auto *name =
        reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context->doneCurrent();
    return renderer;
}

void drawInSoftware()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace

bool isSoftwareRenderer(const QByteArray &renderer)
{
    const QByteArray name = renderer.toLower();
    for (const char *software :
         {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader", "gdi generic"})
        if (name.contains(software))
            return true;
    return false;
}

bool graphicsProcessorReachable(const QStringList &devices)
{
#ifdef Q_OS_LINUX
    return !devices.isEmpty();
#else
    Q_UNUSED(devices);
    return true;
#endif
}

QStringList graphicsDevices()
{
    QStringList devices;
    const auto add = [&devices](const QString &folder, const QStringList &patterns) {
        const QDir dir(folder);
        for (const QString &name :
             dir.entryList(patterns, QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            devices << dir.filePath(name);
    };
    add(QStringLiteral("/dev/dri"), {QStringLiteral("card*"), QStringLiteral("renderD*")});
    add(QStringLiteral("/dev"), {QStringLiteral("nvidia*"), QStringLiteral("dxg")});
    return devices;
}

bool userChoseFrameDrawing(const QProcessEnvironment &environment)
{
    return !environment.value(QStringLiteral("QT_QUICK_BACKEND")).isEmpty() ||
           !environment.value(QStringLiteral("QSG_RHI_BACKEND")).isEmpty();
}

void prepareFrameDrawing()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (userChoseFrameDrawing(environment) || graphicsProcessorReachable(graphicsDevices()))
        return;
    g_noProcessor = true;
    // Read by the X11 platform only; a choice of the user's stands.
    if (environment.contains(QStringLiteral("QT_XCB_GL_INTEGRATION")))
        return;
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    g_integrationSet = true;
    g_nextHandler = qInstallMessageHandler(withoutNoOpenGLNotes);
}

FrameDrawing chooseFrameDrawing()
{
    if (g_integrationSet) {
        // Read when the application object was made: programs the user
        // starts from here set up OpenGL as they would.
        qunsetenv("QT_XCB_GL_INTEGRATION");
        g_integrationSet = false;
    }
    if (userChoseFrameDrawing(QProcessEnvironment::systemEnvironment()))
        return frameDrawing();
    if (g_noProcessor) {
        drawInSoftware();
        return FrameDrawing::Software;
    }
    // The engine's module asks for OpenGL before main() runs; other graphics
    // interfaces (Direct3D, Metal, Vulkan) are left as the toolkit set them.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return frameDrawing();
    const QByteArray renderer = openGLRenderer();
    if (renderer.isEmpty() || isSoftwareRenderer(renderer))
        drawInSoftware();
    return frameDrawing();
}

FrameDrawing frameDrawing()
{
    // As the engine reads it: the backend asked for in code, else by the user.
    QString backend = QQuickWindow::sceneGraphBackend();
    if (backend.isEmpty())
        backend = qEnvironmentVariable("QT_QUICK_BACKEND");
    return backend == QLatin1String("software") ? FrameDrawing::Software : FrameDrawing::OpenGL;
}

} // namespace pelmora::web
