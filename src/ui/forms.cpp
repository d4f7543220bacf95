/*
 * Defines the shared window pointers, which turn null once their window is destroyed.
 */
#include "forms.h"

#include "aboutbox.h"
#include "tform1.h"
#include "tform2.h"

namespace pelmora::ui {

QPointer<TForm1> Form1;
QPointer<TAboutBox> AboutBox;
QPointer<TForm2> Form2;

} // namespace pelmora::ui
