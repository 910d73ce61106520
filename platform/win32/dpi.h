// The screen's dots per inch, for a window description kept in 96-DPI
// units: the layer scales every rectangle, font, line of the skin and icon
// by the window's DPI / 96.  The program declares itself aware of each
// monitor's DPI (resources/quorbel.manifest), so Windows stretches nothing
// and tells it when the DPI changes (WM_DPICHANGED).  Here: the DPI, the
// description's places at a DPI, and the program's font at a DPI with its
// ownership.
//
// Windows 7 and 8 lack the per-window calls; they are looked up at run
// time, and without them the system's DPI serves for every window.
#pragma once

#include <windows.h>

#include <span>

#include "platform/seam_types.h"

namespace quorbel::win32 {

inline constexpr int kBaseDpi = 96;

// WM_DPICHANGED, which older SDK headers may lack.
inline constexpr UINT kDpiChangedMessage = 0x02E0;

// The DPI of the screen the window is on; the system's for a null window.
int DpiOf(HWND window);

// The DPI of the screen as a whole, which stock fonts are made for.
int SystemDpi();

// `value` in 96-DPI units at `dpi`, rounded to the nearest pixel.
// Scale(88, 144) -> 132; Scale(1, 120) -> 1.
int Scale(int value, int dpi);

// `pixels` at `dpi` in 96-DPI units, rounded to the nearest: the other way
// from Scale.  Unscale(1536, 144) -> 1024; Unscale(1024, 96) -> 1024.
int Unscale(int pixels, int dpi);

// A line of the skin, one pixel at 96 DPI: at least one pixel at any DPI.
// LineWidth(96) -> 1, LineWidth(120) -> 1, LineWidth(144) -> 2,
// LineWidth(192) -> 2.
int LineWidth(int dpi);

// The outer size of a window of `style` whose client area is `client` at
// `dpi`: its frame and caption as Windows draws them at that DPI.
SIZE OuterSize(SIZE client, DWORD style, DWORD ex_style, int dpi);

// A size of the system's (SM_CXSMICON, ...) at `dpi`.
int SystemMetric(int index, int dpi);

// --- The window description at a DPI ----------------------------------------

// The main window's client area at 96 DPI: the description gives the outer
// size the window has at 96 DPI, with its frame and caption as Windows draws
// them there.
SIZE BaseClientSize(const UnitDescription& window);

// The main window's rectangle on the screen at `dpi`: its client area is
// BaseClientSize scaled, and its centre is that of the description placed at
// `place` (96-DPI units, where the shell centred it on ScreenWidth x
// ScreenHeight).  At 96 DPI it is the description's rectangle at `place`.
RECT WindowPlace(const UnitDescription& window, Point place, int dpi);

// A control's place in its parent's client area at `dpi`: its left and top
// scaled, and its width and height.  At 144 DPI the button at (13, 304),
// 88 x 24 -> {20, 456, 152, 492}.
RECT ControlPlace(const UnitDescription& control, int dpi);

// --- The program's font -----------------------------------------------------

// The font of the window and its controls at a DPI: at the system's DPI the
// stock GUI font (DEFAULT_GUI_FONT), which nobody deletes; at any other the
// same face at the same point size made for that DPI, which this owns.  The
// only way to change it is SetOn, which deletes the font made before only
// once every window has the new one: no control ever holds a deleted font.
class ProgramFont {
 public:
  ProgramFont() = default;
  ~ProgramFont() { Release(); }
  ProgramFont(const ProgramFont&) = delete;
  ProgramFont& operator=(const ProgramFont&) = delete;

  // Makes the font for `dpi` and sets it (WM_SETFONT, redrawn) on `window`
  // and on each of `controls` that is not null, then deletes the font made
  // before.  These must be every window that has the font from here: the
  // main window, and the controls that took it from the main window.  A font
  // that cannot be made leaves the stock one.
  void SetOn(int dpi, HWND window, std::span<const HWND> controls);

  // Deletes the font made here, once no window uses it any more (the main
  // window's WM_NCDESTROY, which comes after its controls are destroyed).
  void Release();

 private:
  HFONT font_ = nullptr;
  bool made_ = false;  // font_ is ours to delete, not the stock font
};

}  // namespace quorbel::win32
