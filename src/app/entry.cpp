#include "entry.h"

#include "platformchoice.h"
#include "singleinstance.h"
#include "store/storagesession.h"
#include "terminationsignals.h"
#include "ui/aboutbox.h"
#include "ui/failuredialog.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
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
    box.title = QStringLiteral("Application Error");
    box.text = ui::failureText(message);
    web::Boxes::ask(box);
}

// Said once in the status line where the toolkit runs on Wayland.
QString waylandLimits()
{
    return QStringLiteral("Wayland では、ウインドウの位置の復元と"
                          "サブウインドウを常に手前に表示することはできません。");
}

} // namespace

int run(QApplication &app, const StartOptions &options)
{
    app.setQuitOnLastWindowClosed(false);
    std::unique_ptr<ui::TForm1> form1;
    std::unique_ptr<ui::TAboutBox> aboutBox;
    std::unique_ptr<ui::TForm2> form2;
    const auto before = [&](const char *window) {
        if (options.beforeCreating)
            options.beforeCreating(window);
    };
    try {
        // The lists are read while the windows are built.
        auto storage =
            std::make_unique<store::StorageSession>(store::DataFolder(options.dataFolder));
        storage->startReading();
        before("TForm1");
        form1 =
            std::make_unique<ui::TForm1>(std::move(storage), options.makeWebView, options.services);
        before("TAboutBox");
        aboutBox = std::make_unique<ui::TAboutBox>(form1.get());
        before("TForm2");
        form2 = std::make_unique<ui::TForm2>(options.makeWebView, form1.get());
    } catch (...) {
        const QString message = ui::failureMessage(std::current_exception());
        form2.reset();
        aboutBox.reset();
        form1.reset();
        showApplicationError(message);
        return 1;
    }
    form1->setSubWindow(form2.get());
    form1->setStartAddress(options.startAddress);

    // Before a log-off or shut-down: save everything, as a close would. A
    // close that follows writes only what changed since, so a log-off that
    // was cancelled loses nothing done afterwards; both windows stay as they
    // are until the session really ends.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, form1.get(),
                     [&](QSessionManager &manager) {
                         if (!form1->saveBeforeSessionEnds())
                             manager.cancel();
                     });

    // The system ends the program: what can be saved is saved, what could not
    // be is named on standard error.
    if (options.termination)
        QObject::connect(options.termination, &TerminationSignals::received, form1.get(), [&] {
            for (const QString &failure : form1->saveForTermination())
                std::fprintf(stderr, "Pelmora: not saved: %s\n", qPrintable(failure));
        });

    if (options.instance) {
        QObject::connect(options.instance, &SingleInstance::activationRequested, form1.get(),
                         &ui::TForm1::bringToFront);
        QObject::connect(form1.get(), &ui::TForm1::Closed, options.instance,
                         &SingleInstance::setClosing);
    }
    // exit(), not quit(): quit() would ask the sub window to close as well.
    QObject::connect(form1.get(), &ui::TForm1::Closed, &app, [] { QCoreApplication::exit(0); });
    form1->show();
    if (onWayland(QGuiApplication::platformName()))
        form1->showStatusMessage(waylandLimits());
    app.exec();

    // Freed in reverse order of creation; nothing is saved here.
    form2.reset();
    aboutBox.reset();
    form1.reset();
    return 0;
}

} // namespace pelmora::app
