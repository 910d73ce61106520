// High contrast on Windows: whether the user has a high-contrast theme on,
// and the system's colours that the skin and the boxes take then instead
// of a scheme's.  A high-contrast theme promises contrast only between the
// system colours of a pair (a face and its text, a window and its text, a
// highlight and its text), so everything drawn on a face takes that face's
// text colour, gradients and mixed colours included.
#pragma once

#include <windows.h>

#include <optional>

namespace quorbel::win32 {

// What the skin and the boxes draw with, each from one system colour.
struct SkinColours {
  // On the button face: the window, the frames and the buttons.
  COLORREF face;           // COLOR_BTNFACE: the background, a button's face (flat)
  COLORREF face_text;      // COLOR_BTNTEXT: captions, and every line drawn on the
                           // face: a button's border, a frame's line, the focus
                           // rectangle (the scheme's main colour otherwise)
  COLORREF disabled_text;  // COLOR_GRAYTEXT: the caption of a disabled control
  COLORREF pressed_face;   // COLOR_HIGHLIGHT: a button while it is pushed
  COLORREF pressed_text;   // COLOR_HIGHLIGHTTEXT: its caption then
  // In a box.
  COLORREF box;             // COLOR_WINDOW: the background, and the inner frame
  COLORREF box_text;        // COLOR_WINDOWTEXT: the text, the caret, the outer frame
  COLORREF selection;       // COLOR_HIGHLIGHT
  COLORREF selection_text;  // COLOR_HIGHLIGHTTEXT
  bool operator==(const SkinColours&) const = default;
};

// Whether a high-contrast theme is on (SPI_GETHIGHCONTRAST, HCF_HIGHCONTRASTON);
// false when the system cannot tell.
bool HighContrastOn();

// The system's colours, as they are now (GetSysColor), in the skin's roles.
SkinColours SystemSkinColours();

// The colours to draw with instead of the scheme's: the system's while a
// high-contrast theme is on (or is said to be, SetHighContrastOverride),
// nothing otherwise.  Read them again after each
// change (IsHighContrastChange): the user may switch themes at any time.
// if (auto colours = HighContrastColours()) Fill(dc, rect, colours->face);
std::optional<SkinColours> HighContrastColours();
// The same, with whether the theme is on given.
std::optional<SkinColours> HighContrastColours(bool high_contrast_on);

// Says whether the theme is on, for HighContrastColours() to take instead
// of asking the system; nullopt asks the system again.  For a system that
// cannot switch the theme (Wine 8 refuses SPI_SETHIGHCONTRAST) and for the
// tests of the skin's colours.  Draw again after a change (as after
// IsHighContrastChange).
void SetHighContrastOverride(std::optional<bool> on);

// Whether a message a top-level window receives tells that the theme or
// the system's colours changed, after which the skin and the boxes are
// drawn again with HighContrastColours() read afresh: WM_SYSCOLORCHANGE,
// WM_THEMECHANGED, and WM_SETTINGCHANGE for SPI_SETHIGHCONTRAST.
bool IsHighContrastChange(UINT message, WPARAM w_param);

}  // namespace quorbel::win32
