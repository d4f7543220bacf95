#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace pelmora::ui {

// The executable's file name up to its first full stop, every letter after
// the first in lower case: "PELMORA.EXE" gives "Pelmora".
QString applicationTitle(const QString &executablePath);

// The message as the failure box shows it: a full stop is appended when the
// last character's code is greater than that of the full stop.
QString failureText(const QString &message);
// Several failures in one box: each as above, a blank line between them.
QString failureText(const QStringList &messages);

// Shows the modal failure box: the application title as caption, the error
// icon, an OK button and the failure's text.
void showFailure(const QString &message);

// Runs one handler; a failure ends it and is shown in the failure box, and the
// event loop goes on. Returns whether the handler ran to its end.
bool runHandler(const std::function<void()> &handler);

// Wraps a handler for connect(): every signal-driven handler goes through here.
template <typename Receiver, typename... Args>
auto handler(Receiver *receiver, void (Receiver::*method)(Args...))
{
    return [receiver, method](Args... args) { runHandler([&] { (receiver->*method)(args...); }); };
}

} // namespace pelmora::ui
