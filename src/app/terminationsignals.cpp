#include "terminationsignals.h"

#include "ui/forms.h"
#include "ui/tform1.h"

#include <QApplication>
#include <QTimer>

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

void closeMainWindow()
{
    // While a box is open (the close's own failure box among them) a close
    // request is dropped; ask again once the box has gone.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, &closeMainWindow);
        return;
    }
    if (ui::Form1)
        ui::Form1->close();
    else
        QCoreApplication::quit();
}
} // namespace

void closeMainWindowOnTermination()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, wakeFds) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        [[maybe_unused]] const auto got = ::read(wakeFds[1], &byte, 1);
        closeMainWindow();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}
#else
void closeMainWindowOnTermination() {}
#endif

} // namespace pelmora::app
