/*
 * Composes the failure box's title and text, and runs handlers so that an exception becomes that
 * box and a false return.
 */
#include "failuredialog.h"

#include "store/failure.h"
#include "web/boxes.h"

#include <QApplication>
#include <QFileInfo>

namespace pelmora::ui {

QString applicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        name.truncate(stop);
    // The first letter keeps its case: "pelmora.bin" gives "pelmora", not "Pelmora".
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

// A letter at the end gets a full stop; "!" (33) lies below "." (46) and gets none. Empty text
// stays empty.
QString failureText(const QString &message)
{
    // The program's own Japanese messages end with their own full stop.
    if (!message.isEmpty() && message.back().unicode() > u'.' && message.back() != u'。')
        return message + QLatin1Char('.');
    return message;
}

QString failureText(const QStringList &messages)
{
    QStringList texts;
    for (const QString &message : messages)
        texts << failureText(message);
    return texts.join(QStringLiteral("\n\n"));
}

void showFailure(const QString &message)
{
    web::BoxRequest box;
    box.name = QStringLiteral("FailureBox");
    box.icon = QMessageBox::Critical;
    box.title = applicationTitle(QCoreApplication::applicationFilePath());
    box.text = failureText(message);
    box.parent = QApplication::activeWindow();
    web::Boxes::ask(box);
}

bool runHandler(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        // The exception has to be read inside the catch block, as std::current_exception() is null
        // once it is left.
        showFailure(messageOf(std::current_exception()));
        return false;
    }
}

} // namespace pelmora::ui
