#pragma once

#include "ui/services.h"
#include "web/webview.h"

#include <QString>
#include <functional>

class QApplication;

namespace pelmora::app {

class SingleInstance;
class TerminationSignals;

struct StartOptions
{
    // Where the stored files are (see store::DataFolder).
    QString dataFolder;
    // Opened in place of the home page when not empty.
    QString startAddress;
    web::WebViewFactory makeWebView;
    // The outside services the main window reaches (its home page, ...).
    ui::Services services;
    // The claim on the data folder: later starts come to this run's main window.
    SingleInstance *instance = nullptr;
    // The system's request to end: the main window saves what it can first.
    TerminationSignals *termination = nullptr;
    // Called between creating the windows; lets tests make creation fail.
    std::function<void(const char *window)> beforeCreating;
};

// Creates the three windows hidden, shows the main window and runs the event
// loop until the main window has closed. Returns the process's exit code:
// 0 after a normal close, 1 when the windows could not be created.
int run(QApplication &app, const StartOptions &options);

} // namespace pelmora::app
