// The skin on Win32: standard controls taken over by subclassing and drawn
// in a colour scheme's colours.  platform::SkinOn and SkinOff switch it;
// the shell's SetSkinStyle decides when.
#pragma once

#include <windows.h>

namespace quorbel::win32 {

// The kinds of control the skin takes over, by window class and style.
enum class SkinnedKind { kNone, kPushButton, kGroupBox, kEditBox };

// What the skin would make of `window`: push buttons and group boxes of the
// button class (not owner-drawn, not showing a picture) and edit boxes (not
// inside an IP-address control); kNone for every other window.
SkinnedKind SkinnedKindOf(HWND window);

// The main colour of scheme 1, 2 or 3: grey-blue, olive green, silver.
COLORREF SchemeMainColour(int scheme);

// Whether the skin has taken `window` over.
bool IsSkinned(HWND window);
// The window procedure the skin puts in place of a control's own.
WNDPROC SkinProcedure();
// Whether the hook that takes over controls created later is installed.
bool SkinHookInstalled();

}  // namespace quorbel::win32
