// Drives a running Quorbel from another process, as the system and a user
// would, to end it in one of its ways.
//
//   drive close    the window manager's close request (WM_CLOSE)
//   drive alt-f4   Alt+F4 on the text box
//   drive escape   Esc on the text box
//   drive exit     a click on "退出"
//   drive fail     a 100 kB text pasted into the text box of a program
//                  whose heap gives less; prints the failure report and
//                  closes it
//
// Windows and texts are found and read with the W functions, so that the
// driver works under every ANSI code page.
//
// Exits 0 when it could do what it was asked, 1 otherwise.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr wchar_t kTitle[] = L"Quorbel V1.0 - Falnor";
constexpr wchar_t kExitCaption[] = L"\u9000\u51FA";     // 退出
constexpr wchar_t kErrorCaption[] = L"\u9519\u8BEF";    // 错误

// Waits up to a minute for a top-level window to be shown: Wine may be slow
// to start, and the program builds its window hidden.
HWND WaitForWindow(const wchar_t* window_class, const wchar_t* title) {
  for (int i = 0; i < 600; ++i) {
    const HWND window = FindWindowW(window_class, title);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(100);
  }
  return nullptr;
}

HWND TextBox(HWND main) {
  const HWND frame = FindWindowExW(main, nullptr, L"Button", L"TEXT");
  return frame != nullptr ? FindWindowExW(frame, nullptr, L"QuorbelBox", nullptr) : nullptr;
}

std::string Utf8(const std::wstring& wide) {
  std::string out(wide.size() * 3, '\0');
  out.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                                          static_cast<int>(wide.size()), out.data(),
                                                          static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

int Fail(HWND main) {
  const HWND text_box = TextBox(main);
  if (text_box == nullptr) return 1;
  // In lines: an EDIT control under Wine takes time that grows with the
  // square of a line's length.  Posted, so that the driver can look at the
  // report while the program waits on it.
  std::wstring text;
  for (int i = 0; i < 1000; ++i) text += std::wstring(98, L'x') + L"\r\n";
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, chars);
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) return 1;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  PostMessageW(text_box, WM_PASTE, 0, 0);
  const HWND report = WaitForWindow(L"#32770", kErrorCaption);
  if (report == nullptr) return 1;
  for (HWND child = GetWindow(report, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[16] = {};
    GetClassNameW(child, class_name, 16);
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(child, caption.data(), static_cast<int>(caption.size()))));
    if (lstrcmpiW(class_name, L"Static") == 0 && !caption.empty()) {
      for (wchar_t& c : caption) c = (c == L'\r' || c == L'\n') ? L'|' : c;
      std::printf("report: %s\n", Utf8(caption).c_str());
    }
  }
  PostMessageW(report, WM_COMMAND, IDOK, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: drive close|alt-f4|escape|exit|fail\n", stderr);
    return 2;
  }
  const std::string_view action = argv[1];
  const HWND main = WaitForWindow(nullptr, kTitle);
  if (main == nullptr) {
    std::fputs("drive: the window did not appear\n", stderr);
    return 1;
  }
  if (action == "close") {
    PostMessageW(main, WM_CLOSE, 0, 0);
  } else if (action == "alt-f4") {
    // Alt held: bit 29 of the key message's flags.
    PostMessageW(TextBox(main), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
  } else if (action == "escape") {
    PostMessageW(TextBox(main), WM_KEYDOWN, VK_ESCAPE, 1);
  } else if (action == "exit") {
    PostMessageW(FindWindowExW(main, nullptr, L"Button", kExitCaption), BM_CLICK, 0, 0);
  } else if (action == "fail") {
    return Fail(main);
  } else {
    return 2;
  }
  return 0;
}
