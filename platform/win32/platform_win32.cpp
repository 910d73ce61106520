// The platform services on Windows, over the ANSI Win32 API.
//
// Provides:
//   - the edit-control primitives, as messages to the EDIT controls;
//   - message boxes (MessageBoxA without owner);
//   - the process: the process heap (process_heap.cpp), OLE, program folder,
//     current directory, exit;
//   - the window, its controls, the message loop and the keyboard rule
//     (window.cpp), and the skin (skin.cpp);
//   - opening a web address through the shell (ShellExecuteA).
// Leaves out nothing: every service of the seam is the Win32 call it names.
#include <ole2.h>
#include <shellapi.h>
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/window.h"
#include "shell/runtime.h"

namespace quorbel::platform {

// A unit that names no edit box reads as an empty box and ignores changes, as
// the edit messages do when sent to a window that does not exist.

std::int32_t EditTextLength(Unit box) { return GetWindowTextLengthA(win32::ControlWindow(box)); }

Text EditText(Unit box) {
  const HWND edit = win32::ControlWindow(box);
  const int length = GetWindowTextLengthA(edit);
  if (length <= 0) return Text();
  Text text(static_cast<std::size_t>(length), '\0');
  const int copied = GetWindowTextA(edit, text.data(), length + 1);
  // The text ends at its first zero byte, and may have become shorter.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  text.resize(TextView(text.c_str()).size());
  return text;
}

bool EditSetText(Unit box, TextView text) {
  if (text.size() > win32::kMaxEditBytes) return false;
  SetWindowTextA(win32::ControlWindow(box), Text(text).c_str());
  return true;
}

std::size_t EditMaxLineBytes(Unit) { return win32::kMaxEditBytes; }

void EditSetSelection(Unit box, std::int32_t start, std::int32_t end) {
  SendMessageA(win32::ControlWindow(box), EM_SETSEL, static_cast<WPARAM>(start),
               static_cast<LPARAM>(end));
}

void EditScrollCaret(Unit box) { SendMessageA(win32::ControlWindow(box), EM_SCROLLCARET, 0, 0); }

void EditReplaceSelection(Unit box, TextView text) {
  SendMessageA(win32::ControlWindow(box), EM_REPLACESEL, FALSE,
               reinterpret_cast<LPARAM>(Text(text).c_str()));
}

std::int32_t ShowMessageBox(TextView text, TextView caption, std::uint32_t style) {
  return MessageBoxA(nullptr, Text(text).c_str(), Text(caption).c_str(), style);
}

void InitializeOle() { OleInitialize(nullptr); }

void UninitializeOle() { OleUninitialize(); }

Text ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return FolderOfProgramPath(TextView(path, length < sizeof path ? length : 0));
}

void SetCurrentFolder(TextView folder) { SetCurrentDirectoryA(Text(folder).c_str()); }

void ExitProcess(std::int32_t exit_code) { ::ExitProcess(static_cast<UINT>(exit_code)); }

void OpenWebAddress(TextView address) {
  // The address is a setting fixed at build time; the shell opens it with
  // the user's program for it.  An open browser window, if any, owns any box
  // the shell may show.
  const HWND owner = FindWindowExA(nullptr, nullptr, nullptr, "Microsoft Internet Explorer");
  ShellExecuteA(owner, "open", Text(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace quorbel::platform
