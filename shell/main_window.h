// The main window: its description, its handlers, and its keyboard.
//
// The description is a static table with one record for the window and one
// per control, of the types in platform/seam_types.h.  Start-up builds the
// window from it (shell/runtime.h), the platform draws what it says, and the
// tab cycle and the keyboard rule are pure functions of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace quorbel {

// MainWindowDescription, TabCycle, ApplyKeyboardRule and SkinMainColour,
// which the platforms call too, are declared with the seam
// (platform/platform.h).

// The member after (or before) `from`; the cycle wraps around.  A unit
// outside the cycle moves to its first (or last) member.
Unit NextInTabCycle(const WindowDescription& description, Unit from, bool forward);

enum class KeyAction {
  kPass,           // the focused control takes the key as it is
  kFocusNext,      // Tab: the key goes no further
  kFocusPrevious,  // Shift+Tab
  kSwallow,        // Enter on a control that does not claim it, with no default button
  kClickDefault,   // Enter on a control that does not claim it: click the default button
  kClose,          // Esc: close the window
};

// What the window does with a key pressed while `focused` has the focus,
// before the control sees it.  Tab and Shift+Tab move along the tab cycle,
// Esc closes the window, Enter belongs to an edit box (a new line) and
// otherwise clicks the default push button, which this window does not have.
// Keys with Ctrl, Alt or Shift pass, except Shift+Tab.
KeyAction KeyboardRule(const WindowDescription& description, Unit focused, KeyPress press);

// The unit whose click Enter gives when no control claims it: the focused
// button if it is an enabled default push button, else the first enabled one
// in table order; Unit::window when there is none.
Unit DefaultPushButton(const WindowDescription& description, Unit focused);

// Switches the skin on with colour scheme 1, 2 or 3, replacing any skin that
// is on (result 1), or off for any other value (result 1 when a skin was on
// and has been removed, else 0).  SetSkinStyle(0) right after
// SetSkinStyle(2) gives 1, once more 0.
std::int32_t SetSkinStyle(std::int32_t style);

// Where the window's outer rectangle starts when it is centred on a screen.
// (1024 x 768, 400 x 365) -> (312, 201).
Point CentredPlace(int screen_width, int screen_height, int window_width, int window_height);

}  // namespace quorbel
