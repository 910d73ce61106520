#include "platform/win32/dpi.h"

#include "platform/win32/system_call.h"

namespace quorbel::win32 {
namespace {

// The per-monitor calls of Windows 10, or null where they are missing.
struct DpiCalls {
  UINT(WINAPI* dpi_for_window)(HWND) = nullptr;
  BOOL(WINAPI* adjust_for_dpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  int(WINAPI* metric_for_dpi)(int, UINT) = nullptr;
};

const DpiCalls& Calls() {
  static const DpiCalls calls = [] {
    DpiCalls found;
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    FindSystemCall(user32, "GetDpiForWindow", &found.dpi_for_window);
    FindSystemCall(user32, "AdjustWindowRectExForDpi", &found.adjust_for_dpi);
    FindSystemCall(user32, "GetSystemMetricsForDpi", &found.metric_for_dpi);
    return found;
  }();
  return calls;
}

}  // namespace

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kBaseDpi;
}

int DpiOf(HWND window) {
  if (window != nullptr && Calls().dpi_for_window != nullptr) {
    if (const UINT dpi = Calls().dpi_for_window(window); dpi != 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

int Scale(int value, int dpi) { return MulDiv(value, dpi, kBaseDpi); }

int Unscale(int pixels, int dpi) { return MulDiv(pixels, kBaseDpi, dpi); }

int LineWidth(int dpi) {
  const int width = (dpi + kBaseDpi / 2) / kBaseDpi;  // the nearest whole pixel, halves up
  return width > 1 ? width : 1;
}

SIZE OuterSize(SIZE client, DWORD style, DWORD ex_style, int dpi) {
  RECT rect = {0, 0, client.cx, client.cy};
  if (Calls().adjust_for_dpi != nullptr) {
    Calls().adjust_for_dpi(&rect, style, FALSE, ex_style, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int SystemMetric(int index, int dpi) {
  if (Calls().metric_for_dpi != nullptr) return Calls().metric_for_dpi(index, static_cast<UINT>(dpi));
  return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

SIZE BaseClientSize(const UnitDescription& window) {
  const SIZE frame = OuterSize({0, 0}, window.style & ~style::kVisible, window.ex_style, kBaseDpi);
  return {window.width - frame.cx, window.height - frame.cy};
}

RECT WindowPlace(const UnitDescription& window, Point place, int dpi) {
  const SIZE base = BaseClientSize(window);
  const SIZE outer = OuterSize({Scale(base.cx, dpi), Scale(base.cy, dpi)}, window.style & ~style::kVisible,
                               window.ex_style, dpi);
  // The centre, twice over so that an odd size loses no half pixel.
  const int left = Scale(2 * place.x + window.width, dpi) / 2 - outer.cx / 2;
  const int top = Scale(2 * place.y + window.height, dpi) / 2 - outer.cy / 2;
  return {left, top, left + outer.cx, top + outer.cy};
}

RECT ControlPlace(const UnitDescription& control, int dpi) {
  const int left = Scale(control.left, dpi);
  const int top = Scale(control.top, dpi);
  return {left, top, left + Scale(control.width, dpi), top + Scale(control.height, dpi)};
}

void ProgramFont::SetOn(int dpi, HWND window, std::span<const HWND> controls) {
  const HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HFONT font = stock;
  if (dpi != SystemDpi()) {
    LOGFONTW face = {};
    GetObjectW(stock, sizeof face, &face);
    face.lfHeight = MulDiv(face.lfHeight, dpi, SystemDpi());
    if (const HFONT made = CreateFontIndirectW(&face)) font = made;
  }
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  for (const HWND control : controls) {
    if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  Release();  // no window has it now
  font_ = font;
  made_ = font != stock;
}

void ProgramFont::Release() {
  if (made_) DeleteObject(font_);
  font_ = nullptr;
  made_ = false;
}

}  // namespace quorbel::win32
