// What a screen reader reads of a box through Microsoft Active
// Accessibility.  Windows names a control after the label before it, and a
// box has none: its label is the caption of the frame around it.  The box
// answers WM_GETOBJECT with the standard accessible object of an EDIT
// control (editable text, its value, its states), named after that frame.
// The buttons and the window need nothing: Windows names them by their
// captions and gives their roles.
#pragma once

#include <windows.h>

namespace quorbel::win32 {

// From now on, `box` is named for screen readers by the caption of its
// parent window, as it stands when they ask.
void NameBoxByItsFrame(HWND box);

}  // namespace quorbel::win32
