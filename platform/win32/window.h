// The main window and its controls on Win32: which window is which unit, and
// how a message goes from the queue to its window.
#pragma once

#include <windows.h>

#include "platform/seam_types.h"

namespace quorbel::win32 {

// The main window, or null before it is created and after it is destroyed.
HWND MainWindow();
// The control of `unit`, or null when it does not exist.
HWND ControlWindow(Unit unit);
// The unit whose control `window` is; Unit::window for the main window and
// for every window that is not one of its controls.
Unit UnitOf(HWND window);

// Offers a message taken from the queue to the main window's keyboard rule
// (Tab, Shift+Tab, Enter, Esc) before it is dispatched.  Returns true when
// the rule has dealt with it and it must go no further.
bool PreTranslateMessage(const MSG& message);

// One message of the loop: the keyboard rule, then TranslateMessage and
// DispatchMessageW unless the rule took it.
void HandleMessage(const MSG& message);

// The program icon's image of a small icon's size at `dpi` (16 x 16 at 96
// DPI, 24 x 24 at 144), which the window uses as both its small and its
// large icon.
HICON WindowIcon(int dpi);

}  // namespace quorbel::win32
