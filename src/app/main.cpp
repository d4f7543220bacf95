#include "entry.h"
#include "terminationsignals.h"
#include "tooltipstyle.h"
#include "web/enginewebview.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The program reads no command-line arguments: only its own name goes on,
    // so nothing typed after it reaches the toolkit or the web engine.
    Q_UNUSED(argc);
    int ownNameOnly = 1;
    QApplication app(ownNameOnly, argv);
    app.setStyle(new pelmora::app::ToolTipStyle);
    pelmora::app::closeMainWindowOnTermination();

    pelmora::app::StartOptions options;
    options.programFolder = QCoreApplication::applicationDirPath();
    options.makeWebView = [](QWidget *parent) { return new pelmora::web::EngineWebView(parent); };
    return pelmora::app::run(app, options);
}
