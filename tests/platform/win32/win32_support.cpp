#include "platform/win32/win32_support.h"

#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/win32/window.h"

namespace quorbel::testing {
namespace {

MessageBoxWatcher* g_watcher = nullptr;

std::string Convert(std::string_view text, UINT from, UINT to) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(from, 0, text.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(from, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  std::string out(static_cast<std::size_t>(WideCharToMultiByte(to, 0, wide.data(), static_cast<int>(wide.size()),
                                                               nullptr, 0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(to, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                      static_cast<int>(out.size()), nullptr, nullptr);
  return out;
}

std::string IconName(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    if (icon == nullptr) continue;
    if (icon == LoadIconA(nullptr, IDI_HAND)) return "error";
    if (icon == LoadIconA(nullptr, IDI_EXCLAMATION)) return "exclamation";
    if (icon == LoadIconA(nullptr, IDI_QUESTION)) return "question";
    if (icon == LoadIconA(nullptr, IDI_ASTERISK)) return "information";
    return "other";
  }
  return "none";
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  if (std::wstring_view(class_name) == L"#32770" && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

}  // namespace

std::string Str(TextView text) { return std::string(text); }

std::string Utf8(std::string_view gbk) { return Convert(gbk, 936, CP_UTF8); }

std::string Utf8(std::wstring_view wide) {
  std::string out(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                                               static_cast<int>(wide.size()), nullptr,
                                                               0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                      static_cast<int>(out.size()), nullptr, nullptr);
  return out;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string Gbk(std::string_view utf8) { return Convert(utf8, CP_UTF8, 936); }

UINT ExpectedCodePage() {
  const char* chosen = std::getenv("QUORBEL_WINE_CODEPAGE");
  return chosen != nullptr && *chosen != '\0' ? static_cast<UINT>(std::strtoul(chosen, nullptr, 10)) : 936;
}

void Pump() { platform::DispatchPendingMessages(); }

void PressKey(WORD virtual_key, bool shift, bool ctrl, bool alt) {
  std::vector<INPUT> inputs;
  const auto key = [&inputs](WORD vk, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (ctrl) key(VK_CONTROL, false);
  if (shift) key(VK_SHIFT, false);
  if (alt) key(VK_MENU, false);
  key(virtual_key, false);
  key(virtual_key, true);
  if (alt) key(VK_MENU, true);
  if (shift) key(VK_SHIFT, true);
  if (ctrl) key(VK_CONTROL, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump();
}

std::wstring Wide(std::string_view utf8) {
  std::wstring wide(static_cast<std::size_t>(
                        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)),
                    L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                      static_cast<int>(wide.size()));
  return wide;
}

void Type(std::string_view utf8) {
  for (wchar_t c : Wide(utf8)) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = static_cast<WORD>(c);
      input.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    Pump();
  }
}

void Paste(std::string_view utf8) {
  const std::wstring wide = Wide(utf8);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(wide.begin(), wide.end(), chars);
  chars[wide.size()] = L'\0';
  GlobalUnlock(memory);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  PressKey('V', /*shift=*/false, /*ctrl=*/true);
}

MessageBoxWatcher::MessageBoxWatcher(std::function<void(const SeenBox&)> during)
    : during_(std::move(during)) {
  g_watcher = this;
  timer_ = SetTimer(nullptr, 0, 20, &MessageBoxWatcher::Tick);
}

MessageBoxWatcher::~MessageBoxWatcher() {
  KillTimer(nullptr, timer_);
  g_watcher = nullptr;
}

void CALLBACK MessageBoxWatcher::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_watcher != nullptr) g_watcher->Look();
}

void MessageBoxWatcher::Look() {
  std::vector<HWND> dialogs;
  EnumThreadWindows(GetCurrentThreadId(), &CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  for (HWND box : dialogs) {
    if (std::find(closing_.begin(), closing_.end(), box) != closing_.end()) continue;
    closing_.push_back(box);
    SeenBox seen;
    seen.caption = Utf8(WindowText(box));
    seen.icon = IconName(box);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t class_name[16] = {};
      GetClassNameW(child, class_name, 16);
      if (lstrcmpiW(class_name, L"Button") == 0 && IsWindowVisible(child)) {
        if (++seen.buttons == 1) seen.first_button = child;
      } else if (lstrcmpiW(class_name, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
        seen.text = Utf8(WindowText(child));
      }
    }
    seen.topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    const HWND main = win32::MainWindow();
    seen.main_window_enabled = main != nullptr && IsWindowEnabled(main);
    boxes_.push_back(seen);
    if (during_) during_(seen);
    if (seen.first_button != nullptr) {
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(seen.first_button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(seen.first_button));
    } else {
      PostMessageW(box, WM_CLOSE, 0, 0);
    }
  }
}

COLORREF PrintedPixel(HWND window, int x, int y) {
  RECT rect;
  GetWindowRect(window, &rect);
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, rect.right - rect.left, rect.bottom - rect.top);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc),
               PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colour;
}

}  // namespace quorbel::testing
