#pragma once

#include <QPointer>

namespace pelmora::ui {

class TForm1;
class TForm2;
class TAboutBox;

// The program-wide references to its windows, set by the entry.
extern QPointer<TForm1> Form1;
extern QPointer<TAboutBox> AboutBox;
extern QPointer<TForm2> Form2;

} // namespace pelmora::ui
