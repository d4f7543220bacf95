#pragma once

#include <QString>

class QWebEnginePage;

namespace pelmora::web {

// The engine names its page commands (the page's context menu) in English,
// and no Japanese catalogue of them exists: the program gives them its own
// Japanese names, as it does every text it shows.
void nameActionsInJapanese(QWebEnginePage *page);

// The engine's question before a page is left, in the program's words; any
// other text as it is.
QString leavePageQuestion(const QString &engineText);

} // namespace pelmora::web
