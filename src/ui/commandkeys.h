#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;

namespace pelmora::ui {

// The keys of the windows' commands, in one place. A command that the major
// browsers have as well takes their key; the program's own commands take
// keys that those browsers keep for themselves, so that no page loses a key
// of its own to them. docs/controls.md lists them with their commands.
namespace keys {

using Keys = QList<QKeySequence>;

// Anywhere in the main window.
inline const Keys addFavourite = {QKeySequence(Qt::CTRL | Qt::Key_D)};
inline const Keys favouritesInMain = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)};
inline const Keys newWindowsInMain = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)};
inline const Keys pasteMemo = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)};
inline const Keys extrasMenu = {QKeySequence(Qt::ALT | Qt::Key_F), QKeySequence(Qt::Key_F10)};
inline const Keys searchSelection = {QKeySequence(Qt::CTRL | Qt::Key_E)};
inline const Keys homePage = {QKeySequence(Qt::ALT | Qt::Key_Home)};
inline const Keys back = {QKeySequence(Qt::ALT | Qt::Key_Left)};
inline const Keys forward = {QKeySequence(Qt::ALT | Qt::Key_Right)};
// To the address box (or the sub window's address line) from anywhere in
// its window; F6 there goes on to the page.
inline const Keys addressBox = {QKeySequence(Qt::CTRL | Qt::Key_L),
                                QKeySequence(Qt::ALT | Qt::Key_D)};
inline const Keys addressOrPage = {QKeySequence(Qt::Key_F6)};
// In the address box.
inline const Keys go = {QKeySequence(Qt::Key_Enter)};
inline const Keys openElsewhere = {QKeySequence(Qt::SHIFT | Qt::Key_Enter)};
// On a list.
inline const Keys deleteEntry = {QKeySequence(Qt::Key_Delete)};
inline const Keys copyMemo = {QKeySequence(Qt::CTRL | Qt::Key_C)};
inline const Keys searchMemo = {QKeySequence(Qt::Key_Enter)};
inline const Keys pasteOnMemos = {QKeySequence(Qt::CTRL | Qt::Key_V)};
inline const Keys contextMenu = {QKeySequence(Qt::SHIFT | Qt::Key_F10)};
// The sub window.
inline const Keys closeSubWindow = {QKeySequence(Qt::CTRL | Qt::Key_W)};

} // namespace keys

// A hint followed by the keys that do the same: "戻る (Alt+Left)".
QString hintWithKeys(const QString &hint, const keys::Keys &keys);
// Gives action its keys, anywhere in its window, and its hint with them.
void setKeys(QAction *action, const QString &hint, const keys::Keys &keys);
// A menu item's caption with the key that does the same, shown at its right.
QString captionWithKey(const QString &caption, const keys::Keys &keys);

} // namespace pelmora::ui
