// A start of the program reduced to its claim on a data folder: prints what
// the claim gave ("running", "handed over" or "no answer"). With --hold a
// running probe stays until its standard input closes or it is killed.
#include "app/singleinstance.h"
#include "store/instancelock.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    pelmora::store::InstanceLock lock;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    pelmora::app::SingleInstance instance(args[1], lock);
    const auto claim = instance.claim(args[2], 20000);
    const char *said = claim == pelmora::app::SingleInstance::Claim::Running      ? "running"
                       : claim == pelmora::app::SingleInstance::Claim::HandedOver ? "handed over"
                                                                                  : "no answer";
    std::printf("%s\n", said);
    std::fflush(stdout);
    if (claim != pelmora::app::SingleInstance::Claim::Running || args.value(3) != "--hold")
        return 0;
    QObject::connect(&instance, &pelmora::app::SingleInstance::activationRequested,
                     [](const QString &address) {
                         std::printf("asked to open \"%s\"\n", qPrintable(address));
                         std::fflush(stdout);
                     });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
