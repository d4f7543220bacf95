#pragma once

#include "web/webview.h"

#include <QString>

class QApplication;

namespace pelmora::app {

struct StartOptions
{
    QString programFolder;
    web::WebViewFactory makeWebView;
    // Called between creating the windows; lets tests make creation fail.
    std::function<void(const char *window)> beforeCreating;
};

// Creates the three windows hidden, shows the main window and runs the event
// loop until the main window has closed. Returns the process's exit code:
// 0 after a normal close, 1 when the windows could not be created.
int run(QApplication &app, const StartOptions &options);

} // namespace pelmora::app
