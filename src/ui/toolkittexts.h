#pragma once

namespace pelmora::ui {

// The toolkit's own texts (standard buttons, file dialogs, the edit menu of
// text fields) in Japanese whatever the system's language is, as the windows
// around them always are. False when Qt's Japanese catalogue is not installed:
// those texts then stay English.
bool useJapaneseToolkitTexts();

} // namespace pelmora::ui
