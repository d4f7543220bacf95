#include "entry.h"

#include "platformchoice.h"
#include "singleinstance.h"
#include "store/failure.h"
#include "store/storagesession.h"
#include "terminationsignals.h"
#include "texts.h"
#include "ui/failuredialog.h"
#include "ui/mainwindow.h"
#include "ui/subwindow.h"
#include "web/boxes.h"

#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <memory>

namespace pelmora::app {

namespace {

void showApplicationError(const QString &message)
{
    web::BoxRequest box;
    box.name = QStringLiteral("ApplicationError");
    box.icon = QMessageBox::Critical;
    box.title = texts::applicationError;
    box.text = ui::failureText(message);
    web::Boxes::ask(box);
}

} // namespace

int run(QApplication &app, const StartOptions &options)
{
    app.setQuitOnLastWindowClosed(false);
    std::unique_ptr<ui::MainWindow> mainWindow;
    std::unique_ptr<ui::SubWindow> subWindow;
    const auto before = [&](const char *window) {
        if (options.beforeCreating)
            options.beforeCreating(window);
    };
    try {
        // The lists are read while the windows are built. The version box is
        // made when it is asked for: nothing on screen at start needs it.
        auto storage =
            std::make_unique<store::StorageSession>(store::DataFolder(options.dataFolder));
        storage->startReading();
        before("MainWindow");
        mainWindow = std::make_unique<ui::MainWindow>(std::move(storage), options.makeWebView,
                                                      options.services);
        before("SubWindow");
        subWindow = std::make_unique<ui::SubWindow>(options.makeWebView, mainWindow.get());
    } catch (...) {
        const QString message = messageOf(std::current_exception());
        subWindow.reset();
        mainWindow.reset();
        showApplicationError(message);
        return 1;
    }
    mainWindow->setSubWindow(subWindow.get());
    mainWindow->setStartAddress(options.startAddress);

    // Before a log-off or shut-down: save everything, as a close would. A
    // close that follows writes only what changed since, so a log-off that
    // was cancelled loses nothing done afterwards; both windows stay as they
    // are until the session really ends.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainWindow.get(),
                     [&](QSessionManager &manager) {
                         if (!mainWindow->saveBeforeSessionEnds())
                             manager.cancel();
                     });

    // The system ends the program: what can be saved is saved, what could not
    // be is named on standard error.
    if (options.termination)
        QObject::connect(options.termination, &TerminationSignals::received, mainWindow.get(), [&] {
            for (const QString &failure : mainWindow->saveForTermination())
                std::fprintf(stderr, "Pelmora: not saved: %s\n", qPrintable(failure));
        });

    if (options.instance) {
        QObject::connect(options.instance, &SingleInstance::activationRequested, mainWindow.get(),
                         &ui::MainWindow::bringToFront);
        QObject::connect(mainWindow.get(), &ui::MainWindow::closed, options.instance,
                         &SingleInstance::setClosing);
    }
    // exit(), not quit(): quit() would ask the sub window to close as well.
    QObject::connect(mainWindow.get(), &ui::MainWindow::closed, &app,
                     [] { QCoreApplication::exit(0); });
    mainWindow->show();
    if (onWayland(QGuiApplication::platformName()))
        mainWindow->showStatusMessage(texts::waylandLimits);
    app.exec();

    // Freed in reverse order of creation; nothing is saved here.
    subWindow.reset();
    mainWindow.reset();
    return 0;
}

} // namespace pelmora::app
