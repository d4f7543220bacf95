#pragma once

#include "controls.h"
#include "ui/mainwindow.h"
#include "ui/services.h"
#include "ui/subwindow.h"
#include "web/engine.h"

#include <QTemporaryDir>
#include <QTest>
#include <type_traits>

// The main and the sub window as the entry wires them, each over a web view
// of type View (a FakeWebView, or the engine's view), on a program folder of
// their own (the engine's views on an engine of their own too).
template <typename View> struct WiredWindows
{
    QTemporaryDir folder;
    pelmora::web::Engine engine;
    pelmora::ui::MainWindow mainWindow;
    pelmora::ui::SubWindow subWindow;

    // The outside services at addresses of the tests' own, unless given.
    static pelmora::ui::Services testServices()
    {
        pelmora::ui::Services services;
        services.homePage = QStringLiteral("https://web.test");
        services.imageSearch = QStringLiteral("https://img.test");
        services.mapSearch = QStringLiteral("https://map.test");
        services.timePage = QStringLiteral("https://time.test/JST/JST5.html");
        return services;
    }

    explicit WiredWindows(const pelmora::ui::Services &services = testServices())
        : mainWindow(pelmora::store::DataFolder(folder.path()), makeView(), services),
          subWindow(makeView(), &mainWindow)
    {
        mainWindow.setSubWindow(&subWindow);
    }

    View *main() const
    {
        return static_cast<View *>(control<pelmora::web::WebView>(mainWindow, names::mainView));
    }
    View *sub() const
    {
        return static_cast<View *>(control<pelmora::web::WebView>(subWindow, names::subView));
    }

    // Shows the main window and forgets what its show sequence did.
    bool showMain()
    {
        mainWindow.show();
        if (!QTest::qWaitForWindowExposed(&mainWindow))
            return false;
        main()->forget();
        return true;
    }

private:
    pelmora::web::WebViewFactory makeView()
    {
        return [this](QWidget *parent) -> pelmora::web::WebView * {
            if constexpr (std::is_constructible_v<View, pelmora::web::Engine &, QWidget *>)
                return new View(engine, parent);
            else
                return new View(parent);
        };
    }
};
