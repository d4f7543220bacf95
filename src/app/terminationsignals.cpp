#include "terminationsignals.h"

#include "ui/forms.h"
#include "ui/tform1.h"

#include <QApplication>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace pelmora::app {

#ifdef Q_OS_UNIX
namespace {
int wakeFds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeFds[0], &byte, 1);
}

// The system ends the program: nobody is there to answer a box, so nothing
// waits for one (a failure box, a page's box): what can be saved is saved,
// what could not be is named on standard error, and the program ends with 0.
void endProgram()
{
    if (ui::Form1) {
        for (const QString &failure : ui::Form1->saveForTermination())
            std::fprintf(stderr, "Pelmora: not saved: %s\n", qPrintable(failure));
    }
    // exit() also ends the event loops of boxes that are open.
    QCoreApplication::exit(0);
}
} // namespace

void saveAndEndOnTermination()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, wakeFds) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        [[maybe_unused]] const auto got = ::read(wakeFds[1], &byte, 1);
        endProgram();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}
#else
void saveAndEndOnTermination() {}
#endif

} // namespace pelmora::app
