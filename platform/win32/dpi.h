// The screen's dots per inch, for a window description kept in 96-DPI
// units: the layer scales every rectangle, font, line of the skin and icon
// by the window's DPI / 96.  The program declares itself aware of each
// monitor's DPI (resources/quorbel.manifest), so Windows stretches nothing
// and tells it when the DPI changes (WM_DPICHANGED).
//
// Windows 7 and 8 lack the per-window calls; they are looked up at run
// time, and without them the system's DPI serves for every window.
#pragma once

#include <windows.h>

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

// A line of the skin, one pixel at 96 DPI: at least one pixel at any DPI.
// LineWidth(96) -> 1, LineWidth(120) -> 1, LineWidth(144) -> 2,
// LineWidth(192) -> 2.
int LineWidth(int dpi);

// The outer size of a window of `style` whose client area is `client` at
// `dpi`: its frame and caption as Windows draws them at that DPI.
SIZE OuterSize(SIZE client, DWORD style, DWORD ex_style, int dpi);

// A size of the system's (SM_CXSMICON, ...) at `dpi`.
int SystemMetric(int index, int dpi);

}  // namespace quorbel::win32
