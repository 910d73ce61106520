// Helpers for the tests of the Windows program: texts between code page 936,
// UTF-16 and UTF-8, the message loop, real key presses, and message boxes
// watched and closed while a handler waits on them.  Texts are read from
// windows with the W functions, as the program writes them: the same on
// every ANSI code page.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/text.h"
#include "shell/main_window.h"

namespace quorbel::testing {

std::string Str(TextView text);
// Code page 936 to UTF-8, and back, for readable failures and literals, by
// Windows' own table (MultiByteToWideChar(936)).
std::string Utf8(std::string_view gbk);
std::string Gbk(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
std::wstring Wide(std::string_view utf8);
// A window's text (GetWindowTextW).
std::wstring WindowText(HWND window);
// The ANSI code page the tests are meant to run under
// (QUORBEL_WINE_CODEPAGE, 936 unless set).
UINT ExpectedCodePage();

// Handles the messages waiting, through the window's keyboard rule, as the
// program's loop does.
void Pump();

// A key pressed and released as the keyboard sends it (SendInput), with
// Shift, Ctrl or Alt held when asked (Alt's keys arrive as WM_SYSKEYDOWN); the
// messages are handled before it returns.
void PressKey(WORD virtual_key, bool shift = false, bool ctrl = false, bool alt = false);
// Typed characters, each sent as the keyboard sends a character (UTF-8 in).
void Type(std::string_view utf8);
// Puts the text on the clipboard and pastes it with Ctrl+V (UTF-8 in).
void Paste(std::string_view utf8);

// What a message box showed, in UTF-8.
struct SeenBox {
  std::string caption;
  std::string text;
  std::string icon;  // "error", "exclamation", "question", "information" or "none"
  int buttons = 0;
  bool topmost = false;
  bool main_window_enabled = false;  // false while a task-modal box is open
  HWND first_button = nullptr;
};

// While it lives, every message box of this thread is recorded, `during`
// runs while it is open, and the box is closed with its first button.
class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(std::function<void(const SeenBox&)> during = {});
  ~MessageBoxWatcher();
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  const std::vector<SeenBox>& boxes() const { return boxes_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void Look();

  std::function<void(const SeenBox&)> during_;
  std::vector<SeenBox> boxes_;
  std::vector<HWND> closing_;
  UINT_PTR timer_ = 0;
};

// Counts the box's notices of a change of its text (EN_CHANGE) to the main
// window, as they arrive.
class TextChangeCounter {
 public:
  explicit TextChangeCounter(HWND control) {
    control_ = control;
    count_ = 0;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
  }
  ~TextChangeCounter() { UnhookWindowsHookEx(hook_); }
  int Count() const { return count_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w_param, LPARAM l_param) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(l_param);
    if (code == HC_ACTION && call->message == WM_COMMAND && HIWORD(call->wParam) == EN_CHANGE &&
        reinterpret_cast<HWND>(call->lParam) == control_) {
      ++count_;
    }
    return CallNextHookEx(nullptr, code, w_param, l_param);
  }
  static inline HWND control_ = nullptr;
  static inline int count_ = 0;
  HHOOK hook_;
};

// The colour at (x, y) of the window as it draws itself, frame included
// (WM_PRINT into a bitmap).
COLORREF PrintedPixel(HWND window, int x, int y);

}  // namespace quorbel::testing
