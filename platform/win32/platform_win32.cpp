// The platform services on Windows, over the Win32 API's W functions: the
// program's texts, code page 936 bytes, are converted by the program itself
// (conversion/cp936), so that it shows and lists code page 936 whatever the
// system's ANSI code page (936, 1252, or 65001 with the system-wide UTF-8
// option).
//
// Provides:
//   - the edit boxes (BoxOf), whose model platform/box shares: they hold
//     their bytes and show them in views of our own (box_view.cpp);
//   - message boxes (MessageBoxW without owner);
//   - the process: the process heap (process_heap.cpp), OLE, program folder,
//     current directory, exit;
//   - the window, its controls, the message loop and the keyboard rule
//     (window.cpp), and the skin (skin.cpp);
//   - opening a web address through the shell (ShellExecuteW).
// Leaves out nothing: every service of the seam is the Win32 call it names,
// or for the boxes the same behaviour as that call.
#include <ole2.h>
#include <shellapi.h>
#include <windows.h>

#include <string>

#include "platform/box/edit_control.h"
#include "platform/platform.h"
#include "platform/win32/edit_box.h"
#include "platform/win32/world.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace quorbel::platform {

box::BoxModel* BoxOf(Unit unit) {
  win32::BoxView* edit = win32::FindEditBox(win32::ControlWindow(unit));
  return edit != nullptr ? &edit->Model() : nullptr;
}

std::int32_t ShowMessageBox(TextView text, TextView caption, std::uint32_t style) {
  // The boxes show what the handler has done so far while the user reads.
  win32::FlushEditBoxes();
  return MessageBoxW(nullptr, win32::ToWide(text).c_str(), win32::ToWide(caption).c_str(), style);
}

void InitializeOle() { OleInitialize(nullptr); }

void UninitializeOle() { OleUninitialize(); }

Text ProgramFolder() {
  // A path may pass MAX_PATH; grow until it fits.
  std::wstring path(MAX_PATH, L'\0');
  DWORD length;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
             path.size() &&
         path.size() < 32768) {
    path.resize(path.size() * 2);
  }
  path.resize(length < path.size() ? length : 0);
  const std::size_t cut = path.rfind(L'\\');
  if (cut == std::wstring::npos) return Text();
  win32::World& world = win32::TheWorld();
  world.program_folder_wide = path.substr(0, cut);
  world.program_folder = win32::FromWide(world.program_folder_wide);
  return world.program_folder;
}

void SetCurrentFolder(TextView folder) {
  // The folder ProgramFolder gave is set as Windows spelt it.
  const win32::World& world = win32::TheWorld();
  const bool known = folder == TextView(world.program_folder) && !world.program_folder_wide.empty();
  SetCurrentDirectoryW(known ? world.program_folder_wide.c_str() : win32::ToWide(folder).c_str());
}

void ExitProcess(std::int32_t exit_code) {
  win32::FlushEditBoxes();
  ::ExitProcess(static_cast<UINT>(exit_code));
}

void OpenWebAddress(TextView address) {
  // The address is a setting fixed at build time; the shell opens it with
  // the user's program for it.  An open browser window, if any, owns any box
  // the shell may show.
  const HWND owner = FindWindowExW(nullptr, nullptr, nullptr, L"Microsoft Internet Explorer");
  ShellExecuteW(owner, L"open", win32::ToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace quorbel::platform
