// The real main window, as the start-up built it, for the window tests.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/window.h"
#include "shell/box_ops.h"
#include "platform/win32/win32_support.h"

namespace quorbel::testing {

// Whether the skin was on when the window was first shown (window_test_main).
extern bool g_skin_on_at_first_show;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Window(), nullptr) << "the main window is gone";
    SetBoxText(Unit::编辑框1, "");
    SetBoxText(Unit::编辑框2, "");
    SetForegroundWindow(Window());
    SetFocus(Control(Unit::编辑框1));
    Pump();
  }

 public:
  static HWND Window() { return win32::MainWindow(); }
  static HWND Control(Unit unit) { return win32::ControlWindow(unit); }
  static Unit Focused() { return win32::UnitOf(GetFocus()); }

  static std::string Text() { return Str(ReadBoxText(Unit::编辑框1)); }
  static std::string Hex() { return Str(ReadBoxText(Unit::编辑框2)); }

  // A click as the button receives it from the mouse.
  static void Click(Unit button) {
    SendMessageA(Control(button), BM_CLICK, 0, 0);
    Pump();
  }
};

}  // namespace quorbel::testing
