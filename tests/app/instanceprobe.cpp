// A start of the program reduced to its claim on a data folder: prints what
// the claim gave ("running", "handed over", "no answer" or "another user"
// and the name). With --hold a running probe stays until its standard input
// closes or it is killed.
//
// With --send <socket> <line> it is a bare client instead: it sends the line
// and prints the reply, "<closed>" when the other end closed without one, or
// "<no connection>". With --serve <socket> it is a bare server that answers
// "ok" to every line and prints it after "heard", as one that took the
// socket's name would.
#include "app/singleinstance.h"
#include "store/instancelock.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

using pelmora::app::SingleInstance;

namespace {

void say(const QByteArray &text)
{
    std::printf("%s\n", text.constData());
    std::fflush(stdout);
}

int send(const QString &socketName, const QString &line)
{
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(10000)) {
        say("<no connection>");
        return 0;
    }
    socket.write(line.toUtf8() + '\n');
    while (!socket.canReadLine() && socket.waitForReadyRead(20000)) {
    }
    say(socket.canReadLine() ? socket.readLine().trimmed() : QByteArray("<closed>"));
    return 0;
}

void quitWhenInputCloses(QCoreApplication &app)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(input, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
}

int serve(QCoreApplication &app, const QString &socketName)
{
    QLocalServer server;
    if (!server.listen(socketName))
        return 1;
    say("listening");
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
        QLocalSocket *peer = server.nextPendingConnection();
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
            while (peer->canReadLine()) {
                say("heard " + peer->readLine().trimmed());
                peer->write("ok\n");
            }
        });
    });
    quitWhenInputCloses(app);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    pelmora::store::InstanceLock lock;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    if (args[1] == "--send")
        return send(args[2], args.value(3));
    if (args[1] == "--serve")
        return serve(app, args[2]);
    SingleInstance instance(args[1], lock);
    const auto claim = instance.claim(args[2]);
    switch (claim) {
    case SingleInstance::Claim::Running:
        say("running");
        break;
    case SingleInstance::Claim::HandedOver:
        say("handed over");
        break;
    case SingleInstance::Claim::NoAnswer:
        say("no answer");
        break;
    case SingleInstance::Claim::OtherUser:
        say("another user " + instance.otherUser().toLocal8Bit());
        break;
    }
    if (claim != SingleInstance::Claim::Running || args.value(3) != "--hold")
        return 0;
    QObject::connect(&instance, &SingleInstance::activationRequested, [](const QString &address) {
        say("asked to open \"" + address.toLocal8Bit() + '"');
    });
    quitWhenInputCloses(app);
    return app.exec();
}
