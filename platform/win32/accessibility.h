// What a screen reader reads of a box through Microsoft Active
// Accessibility.  Windows names a control after the label before it, and a
// box has none: its label is the caption of the frame around it.  A box
// answers WM_GETOBJECT (OBJID_CLIENT) as editable text: its value is its
// text, its states focusable and focused, its name that frame's caption.
// The buttons and the window need nothing: Windows names them by their
// captions and gives their roles.
#pragma once

#include <windows.h>

namespace quorbel::win32 {

// The answer to WM_GETOBJECT for OBJID_CLIENT of `box`, a window of the
// box class: the object above, named by the caption of the box's parent as
// it stands when asked; 0 when it cannot be made.
LRESULT AnswerBoxObject(HWND box, WPARAM w_param);

}  // namespace quorbel::win32
