/*
 * Turns lists of key sequences into the text of tooltips and menu captions, and binds such lists
 * to actions.
 */
#include "commandkeys.h"

#include "texts.h"

#include <QAction>

namespace pelmora::ui {

namespace {

QString keysText(const keys::Keys &keys)
{
    QStringList shown;
    for (const QKeySequence &key : keys)
        shown << key.toString(QKeySequence::NativeText);
    return shown.join(QLatin1String(" / "));
}

} // namespace

QString hintWithKeys(const QString &hint, const keys::Keys &keys)
{
    // All the keys are named here; callers that want one pass a shortened list.
    return keys.isEmpty() ? hint : texts::withKeys(hint, keysText(keys));
}

void setKeys(QAction *action, const QString &hint, const keys::Keys &keys)
{
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Every key works, but the hint names the first alone: Alt+F and F10 show Alt+F. An empty list
    // leaves the bare hint.
    action->setToolTip(hintWithKeys(hint, keys.mid(0, 1)));
}

QString captionWithKey(const QString &caption, const keys::Keys &keys)
{
    // A menu shows what follows the tab at the item's right, as a key.
    return keys.isEmpty() ? caption : caption + QLatin1Char('\t') + keysText(keys.mid(0, 1));
}

} // namespace pelmora::ui
