/*
 * Puts the program's texts in place of the engine's; the leave question is matched exactly, so any
 * difference in its wording lets the engine's text through.
 */
#include "pagetexts.h"

#include "texts.h"

#include <QAction>
#include <QString>
#include <QWebEnginePage>
#include <utility>

namespace pelmora::web {

void nameActionsInJapanese(QWebEnginePage *page)
{
    for (const auto &[action, name] : texts::pageActionNames)
        page->action(action)->setText(QString::fromUtf16(name));
}

QString leavePageQuestion(const QString &engineText)
{
    return engineText == texts::engineLeaveQuestion ? texts::leaveQuestion : engineText;
}

} // namespace pelmora::web
