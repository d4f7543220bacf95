// What one frame of a page costs, in the main window and in the sub window,
// with each way of drawing the toolkit offers. Both windows are the program's
// own over the real engine; the page changes either a caret-sized bar every
// 500 ms, as a blinking caret does, or its whole background every 50 ms, as
// an animation does, and counts its changes; or its text field has the focus
// and its caret blinks as the desktop says (each blink is a frame). Over the
// measured seconds the CPU time of the whole process tree (the program and
// the engine's helpers) and of the main thread is divided by the changes the
// page made.
//
//     bench_frames DRAWING WINDOW DAMAGE [seconds] [interval-ms]
//
// DRAWING: program      as the program's entry chooses (software without a
//                       graphics processor, else OpenGL)
//          opengl       the toolkit's own way whatever the machine: the engine
//                       composes with OpenGL, the view draws into a texture,
//                       and the window is composed whole with OpenGL
//          sw-glwindow  the view and the engine in software, but the window
//                       still composed whole with OpenGL (a hidden OpenGL
//                       child, as the program had for the engine's view)
//          engine-sw    the engine composing in software (--disable-gpu), the
//                       view and the window with OpenGL
//          native       as program, the engine's view in a native window of
//                       its own
// WINDOW:  main | sub
// DAMAGE:  caret (a 2x20 bar shown and hidden) | full (the background changed)
//          | field (a focused text field's blinking caret, nothing else)
// seconds: how long the cost is counted (10); interval-ms: between changes
//
// Needs a display (xvfb-run with openbox: tests/ui/with_window_manager.sh);
// bench/frames/run.py runs every case in rounds and prints the ratios. Prints
// one line of JSON.

#include "../../tests/common/controls.h"
#include "../../tests/common/httpserver.h"
#include "store/datafolder.h"
#include "ui/mainwindow.h"
#include "ui/subwindow.h"
#include "web/engine.h"
#include "web/enginewebview.h"
#include "web/framedrawing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLWidget>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

using namespace pelmora;

// CPU time of this process and every process below it, in ms.
double treeCpuMs()
{
    std::multimap<int, int> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string state;
        int parent = 0;
        fields >> state >> parent;
        children.emplace(parent, pid);
    }
    std::vector<int> tree{static_cast<int>(getpid())};
    double ticks = 0;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
        std::ifstream stat("/proc/" + std::to_string(tree[i]) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int n = 3; n <= 15 && fields >> field; ++n)
            if (n == 14 || n == 15) // utime, stime
                ticks += std::stod(field);
    }
    return ticks * 1000.0 / sysconf(_SC_CLK_TCK);
}

double mainThreadCpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QByteArray page(const QByteArray &damage, int intervalMs)
{
    if (damage == "field")
        return "<!DOCTYPE html><html><head><title>Frames</title></head>"
               "<body style='font-family:sans-serif;margin:2em'><h1>Frames</h1>"
               "<p><input id='q' size='40'></p><script>var n = 0;</script></body></html>";
    const QByteArray change =
        damage == "full" ? "document.body.style.background = (n % 2) ? '#f4f4ff' : '#fffff4';"
                         : "bar.style.visibility = (n % 2) ? 'hidden' : 'visible';";
    return "<!DOCTYPE html><html><head><title>Frames</title></head>"
           "<body style='font-family:sans-serif;margin:2em'><h1>Frames</h1>"
           "<p>Text <span id='bar' style='display:inline-block;width:2px;height:20px;"
           "background:black'></span></p><script>"
           "var bar = document.getElementById('bar'); var n = 0;"
           "setInterval(function() { ++n; " +
           change + " }, " + QByteArray::number(intervalMs) + ");</script></body></html>";
}

QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant result;
    QEventLoop loop;
    view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

// The page's count of its changes, or -1.
int changes(QWebEngineView *view)
{
    const QVariant count = evaluate(view, QStringLiteral("n"));
    return count.isValid() ? count.toInt() : -1;
}

// Runs the event loop for ms, asleep while nothing happens (processEvents
// returns at once when nothing is pending: a loop of it would keep a core busy).
void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int usage()
{
    std::fprintf(stderr, "usage: bench_frames program|opengl|sw-glwindow|engine-sw|native "
                         "main|sub caret|full|field [seconds] [interval-ms]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return usage();
    const QByteArray drawing = argv[1], window = argv[2], damage = argv[3];
    const double seconds = argc > 4 ? std::max(1.0, atof(argv[4])) : 10;
    const int intervalMs = argc > 5 ? std::max(10, atoi(argv[5])) : damage == "caret" ? 500 : 50;
    if ((drawing != "program" && drawing != "opengl" && drawing != "sw-glwindow" &&
         drawing != "engine-sw" && drawing != "native") ||
        (window != "main" && window != "sub") ||
        (damage != "caret" && damage != "full" && damage != "field"))
        return usage();

    if (drawing == "program" || drawing == "native")
        web::prepareFrameDrawing();
    if (drawing == "engine-sw")
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu");
    QApplication app(argc, argv);
    if (drawing == "program" || drawing == "native")
        web::chooseFrameDrawing();
    if (drawing == "sw-glwindow")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    HttpServer server;
    server.page("/frames", page(damage, intervalMs));
    server.page("/", "<html><head><title>Home</title></head><body>home</body></html>");
    QTemporaryDir folder;
    store::DataFolder data(folder.path());
    data.ensureFolders();
    web::Engine engine(data.engineProfileFolder());
    const web::WebViewFactory makeView = [&engine](QWidget *parent) {
        return new web::EngineWebView(engine, parent);
    };
    ui::Services services;
    services.homePage = server.address(QStringLiteral("/"));
    ui::MainWindow mainWindow(data, makeView, services);
    ui::SubWindow subWindow(makeView, &mainWindow);
    mainWindow.setSubWindow(&subWindow);
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        return 1;
    QWidget *target = &mainWindow;
    auto *view = control<web::EngineWebView>(mainWindow, names::mainView);
    if (window == "sub") {
        subWindow.show();
        if (!QTest::qWaitForWindowExposed(&subWindow))
            return 1;
        target = &subWindow;
        view = control<web::EngineWebView>(subWindow, names::subView);
    }
    if (drawing == "sw-glwindow")
        (new QOpenGLWidget(target))->hide();
    view->load(server.url(QStringLiteral("/frames")));
    for (int waited = 0;
         waited < 30000 && (!view->engineView() || view->title() != QLatin1String("Frames"));
         waited += 20)
        waitFor(20);
    QWebEngineView *engineView = view->engineView();
    if (!engineView || view->title() != QLatin1String("Frames")) {
        std::fprintf(stderr, "bench_frames: the page did not load\n");
        return 1;
    }
    if (drawing == "native")
        engineView->setAttribute(Qt::WA_NativeWindow);
    if (damage == "field") {
        // As a click into the field would leave it: the window active, the
        // view and the field focused.
        target->activateWindow();
        if (!QTest::qWaitForWindowActive(target))
            return 1;
        engineView->setFocus();
        // The page learns of the focus some time after the view has it.
        QVariant focused;
        for (int waited = 0; waited < 10000 && focused.toString() != QLatin1String("q");
             waited += 100) {
            waitFor(100);
            focused = evaluate(engineView,
                               QStringLiteral("document.getElementById('q').focus(); "
                                              "document.hasFocus() && document.activeElement.id"));
        }
        if (focused.toString() != QLatin1String("q")) {
            std::fprintf(stderr, "bench_frames: the page's field has no focus\n");
            return 1;
        }
    }
    waitFor(2000); // the window and the page settled

    const int changesBefore = changes(engineView);
    const double treeBefore = treeCpuMs(), mainBefore = mainThreadCpuMs();
    waitFor(static_cast<int>(seconds * 1000));
    const double treeAfter = treeCpuMs(), mainAfter = mainThreadCpuMs();
    // A caret shows and hides once each in the desktop's flash time.
    const int flashMs = QGuiApplication::styleHints()->cursorFlashTime();
    const int made = damage == "field" ? static_cast<int>(seconds * 2000 / std::max(flashMs, 1))
                                       : changes(engineView) - changesBefore;
    if (made <= 0) {
        std::fprintf(stderr, "bench_frames: the page made no changes\n");
        return 1;
    }
    std::printf("{\"drawing\": \"%s\", \"window\": \"%s\", \"damage\": \"%s\", \"frames\": %d, "
                "\"tree_ms_per_frame\": %.3f, \"main_ms_per_frame\": %.3f, "
                "\"tree_s_per_min\": %.3f, \"frame_drawing\": \"%s\"}\n",
                drawing.constData(), window.constData(), damage.constData(), made,
                (treeAfter - treeBefore) / made, (mainAfter - mainBefore) / made,
                (treeAfter - treeBefore) / 1000 * 60 / seconds,
                web::frameDrawing() == web::FrameDrawing::Software ? "software" : "opengl");
    std::fflush(stdout);
    subWindow.close();
    mainWindow.close();
    return 0;
}
