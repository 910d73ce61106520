#include "platform/win32/dpi.h"

namespace quorbel::win32 {
namespace {

// The per-monitor calls of Windows 10, or null where they are missing.
struct DpiCalls {
  UINT(WINAPI* dpi_for_window)(HWND) = nullptr;
  BOOL(WINAPI* adjust_for_dpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  int(WINAPI* metric_for_dpi)(int, UINT) = nullptr;
};

template <typename Function>
void Find(HMODULE module, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const DpiCalls& Calls() {
  static const DpiCalls calls = [] {
    DpiCalls found;
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    Find(user32, "GetDpiForWindow", &found.dpi_for_window);
    Find(user32, "AdjustWindowRectExForDpi", &found.adjust_for_dpi);
    Find(user32, "GetSystemMetricsForDpi", &found.metric_for_dpi);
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

}  // namespace quorbel::win32
