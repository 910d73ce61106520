// Runs the window tests against the real main window, built by the start-up
// steps, under the ANSI code page that QUORBEL_WINE_CODEPAGE names.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "platform/win32/skin.h"
#include "shell/runtime.h"
#include "platform/win32/window_fixture.h"

namespace quorbel::testing {
bool g_skin_on_at_first_show = false;
}

namespace {

// Notes whether the skin is on when the main window is first shown.
LRESULT CALLBACK WatchFirstShow(int code, WPARAM w_param, LPARAM l_param) {
  static bool seen = false;
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(l_param);
  if (code == HC_ACTION && !seen && call->message == WM_SHOWWINDOW && call->wParam &&
      call->hwnd == quorbel::win32::MainWindow()) {
    seen = true;
    quorbel::testing::g_skin_on_at_first_show =
        quorbel::win32::SkinHookInstalled() &&
        quorbel::win32::IsSkinned(quorbel::win32::ControlWindow(quorbel::Unit::编辑框1));
  }
  return CallNextHookEx(nullptr, code, w_param, l_param);
}

}  // namespace

int main(int argc, char** argv) {
  // Started by the shell as the handler of the test's address scheme: note
  // the address it was given and end (see HomePageButtonHandsTheAddressToTheShell).
  if (argc == 4 && std::string_view(argv[1]) == "--record-address") {
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) return 1;
    std::fputs(argv[3], file);
    std::fclose(file);
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  const HHOOK hook =
      SetWindowsHookExA(WH_CALLWNDPROC, &WatchFirstShow, nullptr, GetCurrentThreadId());
  quorbel::InitRuntime();
  quorbel::LoadStartupWindow(quorbel::kMainWindowId);
  UnhookWindowsHookEx(hook);
  quorbel::testing::Pump();
  return RUN_ALL_TESTS();
}
