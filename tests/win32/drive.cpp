// Drives a running Quorbel from another process, as the system and a user
// would, to end it in one of its ways.
//
//   drive close    the window manager's close request (WM_CLOSE)
//   drive alt-f4   Alt+F4 on the text box
//   drive escape   Esc on the text box
//   drive exit     a click on "退出"
//   drive fail     a 100 kB text converted, for a program whose heap gives
//                  less; prints the failure report and closes it
//
// Exits 0 when it could do what it was asked, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr char kTitle[] = "Quorbel V1.0 - Falnor";
constexpr char kExitCaption[] = "\xCD\xCB\xB3\xF6";     // 退出
constexpr char kConvertCaption[] = "\xD7\xAA\xBB\xBB";  // 转换
constexpr char kErrorCaption[] = "\xB4\xED\xCE\xF3";    // 错误

// Waits up to a minute for a top-level window to be shown: Wine may be slow
// to start, and the program builds its window hidden.
HWND WaitForWindow(const char* window_class, const char* title) {
  for (int i = 0; i < 600; ++i) {
    const HWND window = FindWindowA(window_class, title);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(100);
  }
  return nullptr;
}

HWND TextBox(HWND main) {
  const HWND frame = FindWindowExA(main, nullptr, "Button", "TEXT");
  return frame != nullptr ? FindWindowExA(frame, nullptr, "Edit", nullptr) : nullptr;
}

std::string Utf8(const std::string& gbk) {
  std::wstring wide(gbk.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  std::string out(wide.size() * 3, '\0');
  out.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                                          static_cast<int>(wide.size()), out.data(),
                                                          static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

int Fail(HWND main) {
  const HWND text_box = TextBox(main);
  const HWND convert = FindWindowExA(main, nullptr, "Button", kConvertCaption);
  if (text_box == nullptr || convert == nullptr) return 1;
  const std::string text(100000, 'x');
  SendMessageA(text_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  PostMessageA(convert, BM_CLICK, 0, 0);
  const HWND report = WaitForWindow("#32770", kErrorCaption);
  if (report == nullptr) return 1;
  for (HWND child = GetWindow(report, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char class_name[16] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    std::string caption(static_cast<std::size_t>(GetWindowTextLengthA(child)), '\0');
    GetWindowTextA(child, caption.data(), static_cast<int>(caption.size() + 1));
    if (lstrcmpiA(class_name, "Static") == 0 && !caption.empty()) {
      for (char& c : caption) c = (c == '\r' || c == '\n') ? '|' : c;
      std::printf("report: %s\n", Utf8(caption).c_str());
    }
  }
  PostMessageA(report, WM_COMMAND, IDOK, 0);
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
    PostMessageA(main, WM_CLOSE, 0, 0);
  } else if (action == "alt-f4") {
    // Alt held: bit 29 of the key message's flags.
    PostMessageA(TextBox(main), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
  } else if (action == "escape") {
    PostMessageA(TextBox(main), WM_KEYDOWN, VK_ESCAPE, 1);
  } else if (action == "exit") {
    PostMessageA(FindWindowExA(main, nullptr, "Button", kExitCaption), BM_CLICK, 0, 0);
  } else if (action == "fail") {
    return Fail(main);
  } else {
    return 2;
  }
  return 0;
}
