#include "app/buildinfo.h"
#include "commandline.h"
#include "entry.h"
#include "platformchoice.h"
#include "singleinstance.h"
#include "store/datafolder.h"
#include "store/instancelock.h"
#include "terminationsignals.h"
#include "texts.h"
#include "tooltipstyle.h"
#include "ui/caretblink.h"
#include "ui/failuredialog.h"
#include "ui/toolkittexts.h"
#include "web/boxes.h"
#include "web/engine.h"
#include "web/enginewebview.h"
#include "web/framedrawing.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

QStringList arguments(int argc, char *argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

void tellWhyNotStarted(const QString &text)
{
    pelmora::web::BoxRequest box;
    box.name = QStringLiteral("NotStarted");
    box.icon = QMessageBox::Critical;
    box.title = pelmora::ui::applicationTitle(QCoreApplication::applicationFilePath());
    box.text = text;
    pelmora::web::Boxes::ask(box);
}

} // namespace

int main(int argc, char *argv[])
{
    // Let go of last, once the web engine has gone with the application
    // object: a later start may then use the folder and its profile.
    pelmora::store::InstanceLock folderLock;

    // X11 where a Wayland session offers it too, unless the user chose.
    const QString platform = pelmora::app::preferredPlatform(
        QProcessEnvironment::systemEnvironment(), arguments(argc, argv));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());

    // Without a graphics processor the windows draw in software, and OpenGL
    // is not even set up.
    pelmora::web::prepareFrameDrawing();

    // Only the program's own name reaches the toolkit and the web engine, so
    // nothing else on the command line changes what they do.
    int ownNameOnly = 1;
    QApplication app(ownNameOnly, argv);
    pelmora::web::chooseFrameDrawing();
    QCoreApplication::setApplicationName(QStringLiteral(PELMORA_APPLICATION_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(PELMORA_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(PELMORA_DESKTOP_ID));

    const QString address = pelmora::app::startAddress(arguments(argc, argv));
    const pelmora::store::DataFolder folder = pelmora::store::DataFolder::choose(
        QCoreApplication::applicationDirPath(), QStringLiteral(PELMORA_INSTALLED_BIN_DIR),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QDir().mkpath(folder.path()); // the per-user folder is made at the first start
    // A portable copy leaves no trace outside its folder: what the toolkit
    // keeps of its own (the file dialog's last folder) stays in it too, and
    // its cache of drawing programs, kept in the user's cache folder, is not
    // kept. (The web engine's profile: web::Engine.)
    if (folder.path() == QCoreApplication::applicationDirPath()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    }

    pelmora::app::SingleInstance instance(folder.path(), folderLock);
    switch (instance.claim(address)) {
    case pelmora::app::SingleInstance::Claim::HandedOver:
        return 0;
    case pelmora::app::SingleInstance::Claim::NoAnswer:
        tellWhyNotStarted(pelmora::app::texts::otherCopyNotAnswering);
        return 1;
    case pelmora::app::SingleInstance::Claim::OtherUser:
        tellWhyNotStarted(pelmora::app::texts::folderOfOtherUser(instance.otherUser()));
        return 1;
    case pelmora::app::SingleInstance::Claim::Running:
        break;
    }

    app.setStyle(new pelmora::app::ToolTipStyle);
    pelmora::ui::useJapaneseToolkitTexts();
    pelmora::ui::CaretBlinkPause caretBlinkPause;
    pelmora::app::TerminationSignals termination;
    // Goes before the application object, once run() has deleted the windows
    // and so every view and page of its profile.
    pelmora::web::Engine engine(folder.engineProfileFolder());

    pelmora::app::StartOptions options;
    options.dataFolder = folder.path();
    options.startAddress = address;
    options.instance = &instance;
    options.termination = &termination;
    options.makeWebView = [&engine](QWidget *parent) {
        return new pelmora::web::EngineWebView(engine, parent);
    };
    return pelmora::app::run(app, options);
}
