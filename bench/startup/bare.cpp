// The floors for the start-up benchmark: one web view loading the page given
// as the last argument. Once the load has finished the window takes the
// page's title, which is what the watcher waits for.
//
//   bench_bare_view URL                  a named persistent profile set up as
//                                        the program's (same settings), kept
//                                        in the folder beside the executable
//                                        where the program keeps its own, in
//                                        a 1200x800 window
//   bench_bare_view --off-the-record URL the default (off-the-record) profile
//                                        of a plain QWebEngineView, 1000x700

#include <QApplication>
#include <QDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return 2;
    const bool offTheRecord = args.contains(QStringLiteral("--off-the-record"));
    const QUrl url(args.last());

    QWebEngineProfile *profile = nullptr;
    if (!offTheRecord) {
        // Like the program's, the profile lives beside the executable.
        const QDir folder(QCoreApplication::applicationDirPath());
        profile = new QWebEngineProfile(QStringLiteral("PelmoraBare"), &app);
        profile->setPersistentStoragePath(folder.filePath(QStringLiteral("webengine")));
        profile->setCachePath(folder.filePath(QStringLiteral("webengine/cache")));
        QWebEngineSettings *settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    }

    int status = 0;
    {
        QWebEngineView view;
        if (profile)
            view.setPage(new QWebEnginePage(profile, &view));
        view.setWindowTitle(QStringLiteral("bare-view"));
        view.resize(offTheRecord ? QSize(1000, 700) : QSize(1200, 800));
        QObject::connect(&view, &QWebEngineView::loadFinished, &view,
                         [&view] { view.setWindowTitle(view.title()); });
        view.show();
        view.load(url);
        status = app.exec();
    } // the page goes before its profile
    return status;
}
