#pragma once

#include <QString>

// What the program's entry says before and around the windows, in the
// program's own Japanese (the windows' texts are in ui/texts.h).
namespace pelmora::app::texts {

// The box of a failure while the windows are being made.
inline const QString applicationError = QStringLiteral("Application Error");

// Why this start ends at once, another copy holding the data folder.
inline const QString otherCopyNotAnswering =
    QStringLiteral("このフォルダーを使う Pelmora が既に動いていますが、応答しません。");
inline QString folderOfOtherUser(const QString &user)
{
    return QStringLiteral("このフォルダーは別のユーザー（%1）の Pelmora が使っています。")
        .arg(user);
}

// Said once in the status line where the toolkit runs on Wayland.
inline const QString waylandLimits = QStringLiteral(
    "Wayland では、ウインドウの位置の復元とサブウインドウを常に手前に表示することはできません。");

} // namespace pelmora::app::texts
