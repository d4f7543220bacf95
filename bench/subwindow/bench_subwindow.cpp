// How long a favourite takes to show its page: opened in the main view, and
// opened into the closed sub window, whose view is made anew. Both windows
// are the program's own over the real engine, on a window manager; pages come
// from a server on 127.0.0.1, each from a site of its own (pN.test, which the
// engine resolves to the server), so that every page needs a renderer of its
// own as a page from the web would. Each round clicks a favourite once each
// way, in alternating order, and times it from the click to the window's
// caption showing the page's title.
//
//     bench_subwindow [rounds] [closed|view|window] [program|opengl]
//
// What the sub window is before each of its rounds: closed, as a user leaves
// it (hidden, its view given back; the default); open, with its view given
// back and made anew (what the new view costs alone); or hidden with its view
// kept (what showing the window again costs alone). Only the first is what
// the program does; the other two split its time. The windows draw their
// frames as the program's entry chooses (program, the default), or always the
// toolkit's way, with OpenGL (opengl).
//
// Needs a display with a window manager (for instance xvfb-run with openbox).
// Prints the medians and the median of the rounds' ratios (sub / main).

#include "../../tests/common/controls.h"
#include "../../tests/common/httpserver.h"
#include "../common/windowbench.h"
#include "store/datafolder.h"
#include "store/favourites.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/subwindow.h"
#include "web/engine.h"
#include "web/enginewebview.h"
#include "web/framedrawing.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

using namespace pelmora;

// When, in ms from the click, the page's request reached the server, the view
// said it began to load, and the window showed the page's title.
struct Timing
{
    double requested = -1;
    double started = -1;
    double shown = -1;
};

// Clicks the favourite in row, which window's view is to show.
Timing openAndTime(HttpServer &server, ui::MainWindow &mainWindow, QWidget *window,
                   web::WebView *view, int row, const QString &title)
{
    ui::ListView *list = control<pelmora::ui::ListView>(mainWindow, names::favouriteLists[0]);
    list->scrollTo(list->model()->index(row, 0));
    const QPoint at = list->rowRect(row).center();
    Timing timing;
    QElapsedTimer clock;
    const QMetaObject::Connection started =
        QObject::connect(view, &web::WebView::loadProgress, [&](int percent) {
            if (percent == 0 && timing.started < 0)
                timing.started = clock.nsecsElapsed() / 1e6;
        });
    const QByteArray path = "/p" + QByteArray::number(row);
    const QMetaObject::Connection requested =
        QObject::connect(&server, &HttpServer::requested, [&](const QByteArray &target) {
            if (target == path && timing.requested < 0)
                timing.requested = clock.nsecsElapsed() / 1e6;
        });
    clock.start();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    while (window->windowTitle() != title && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (window->windowTitle() == title)
        timing.shown = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(started);
    QObject::disconnect(requested);
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the engine starts: every site's name leads to the server.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            flags + " --host-resolver-rules=\"MAP *.test 127.0.0.1\"");
    const QByteArray subCase = argc > 2 ? QByteArray(argv[2]) : QByteArray("closed");
    if (subCase != "closed" && subCase != "view" && subCase != "window") {
        std::fprintf(stderr, "unknown case %s\n", argv[2]);
        return 2;
    }
    const QByteArray drawing = argc > 3 ? QByteArray(argv[3]) : QByteArray("program");
    if (drawing != "program" && drawing != "opengl") {
        std::fprintf(stderr, "unknown drawing %s\n", argv[3]);
        return 2;
    }
    if (drawing == "program")
        web::prepareFrameDrawing();
    QApplication app(argc, argv);
    if (drawing == "program")
        web::chooseFrameDrawing();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    HttpServer server;
    QTemporaryDir folder;
    QList<store::Favourite> favourites;
    for (int i = 0; i < 2 * rounds + 1; ++i) {
        const QByteArray title = "Page " + QByteArray::number(i);
        server.page("/p" + QByteArray::number(i),
                    "<html><head><title>" + title + "</title></head><body><h1>" + title +
                        "</h1><p>" + QByteArray(2000, 'x') + "</p></body></html>");
        favourites.append(
            {QString::fromLatin1(title), server.address(QStringLiteral("/p%1").arg(i)), true});
    }
    server.page("/", "<html><head><title>Home</title></head><body>home</body></html>");
    store::DataFolder data(folder.path());
    data.ensureFolders();
    store::saveFavourites(data.favouriteFiles(0), favourites);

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
    // The home page first, so that the engine is up in both cases.
    QElapsedTimer started;
    started.start();
    while (control<pelmora::web::WebView>(mainWindow, names::mainView)->title() !=
               QLatin1String("Home") &&
           started.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QTest::qWait(500);

    QList<double> mainTimes, subTimes, ratios, mainRequests, subRequests;
    int row = 0;
    for (int round = 0; round < rounds; ++round) {
        Timing inMain, inSub;
        for (int half = 0; half < 2; ++half) {
            const bool sub = (round + half) % 2 == 0;
            const QString title = favourites[row].title;
            if (sub) {
                web::WebView *subView = control<web::WebView>(subWindow, names::subView);
                if (subCase == "view") {
                    if (!subWindow.isVisible())
                        subWindow.show();
                    subView->closePage();
                    subView->createPage();
                } else if (subCase == "window") {
                    subWindow.hide(); // no close: the view stays
                } else {
                    subWindow.close(); // hidden, its view given back
                }
                QTest::qWait(300);
                control<QAction>(mainWindow, names::favouritesInMainAction)->setChecked(false);
                inSub = openAndTime(server, mainWindow, &subWindow, subView, row, title);
            } else {
                control<QAction>(mainWindow, names::favouritesInMainAction)->setChecked(true);
                inMain = openAndTime(server, mainWindow, &mainWindow,
                                     control<pelmora::web::WebView>(mainWindow, names::mainView),
                                     row, title);
            }
            ++row;
            QTest::qWait(300);
        }
        if (inMain.shown < 0 || inSub.shown < 0) {
            std::fprintf(stderr, "round %d: a page did not show\n", round);
            return 1;
        }
        mainTimes << inMain.shown;
        subTimes << inSub.shown;
        mainRequests << inMain.requested;
        subRequests << inSub.requested;
        ratios << inSub.shown / inMain.shown;
        std::printf("round %d: main view %.1f ms (requested %.1f, load started %.1f), sub window "
                    "%.1f ms (requested %.1f, load started %.1f)\n",
                    round, inMain.shown, inMain.requested, inMain.started, inSub.shown,
                    inSub.requested, inSub.started);
    }
    std::printf("sub window %s before its rounds, frames drawn %s\n", subCase.constData(),
                web::frameDrawing() == web::FrameDrawing::Software ? "in software" : "with OpenGL");
    std::printf("median over %d rounds: main view %.1f ms (requested %.1f), sub window "
                "%.1f ms (requested %.1f), ratio %.2f (paired %.2f)\n",
                rounds, bench::median(mainTimes), bench::median(mainRequests),
                bench::median(subTimes), bench::median(subRequests),
                bench::median(subTimes) / bench::median(mainTimes), bench::median(ratios));
    subWindow.close();
    mainWindow.close();
    return 0;
}
