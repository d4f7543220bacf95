// The floor for the start-up benchmark: one web view in a 1200x800 window
// with a named persistent profile set up as the program's, loading the page
// given as the only argument. Once the load has finished the window takes the
// page's title, which is what the watcher waits for.

#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QUrl url(QString::fromLocal8Bit(argv[1]));

    auto *profile = new QWebEngineProfile(QStringLiteral("PelmoraBare"), &app);
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);

    int status = 0;
    {
        QWebEngineView view;
        auto *page = new QWebEnginePage(profile, &view);
        view.setPage(page);
        view.setWindowTitle(QStringLiteral("bare-view"));
        view.resize(1200, 800);
        QObject::connect(&view, &QWebEngineView::loadFinished, &view,
                         [&view] { view.setWindowTitle(view.title()); });
        view.show();
        view.load(url);
        status = app.exec();
    } // the page goes before its profile
    return status;
}
