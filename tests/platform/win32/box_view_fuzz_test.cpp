// A bounded random run of user input on the real TEXT box of the main
// window: typing (ASCII, Chinese, characters outside code page 936, control
// characters), the edit and movement keys with Shift and Ctrl, undo and
// redo, the clipboard, clicks and drags, a new width between steps (lines
// cut anew) and the program's own changes.  After every step the box must
// be whole: its bytes, read back through the lossless view, are the view's
// text; the selection is within it, on character boundaries; after a key
// the caret is on screen; WM_GETTEXT is the view with CR LF.
//
// It prints its seed; QUORBEL_BOX_FUZZ_SEED=N repeats a run, and
// QUORBEL_BOX_FUZZ_STEPS and QUORBEL_BOX_FUZZ_SECONDS bound it (3000 steps,
// 20 s by default).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "conversion/cp936.h"
#include "platform/platform.h"
#include "platform/win32/edit_box.h"
#include "platform/win32/window_fixture.h"
#include "shell/box_ops.h"

namespace quorbel {
namespace {

using testing::Pump;

unsigned long EnvironmentNumber(const char* name, unsigned long otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : otherwise;
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

class BoxViewFuzzTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    GetWindowRect(Box(), &place_);
    MapWindowPoints(nullptr, GetParent(Box()), reinterpret_cast<POINT*>(&place_), 2);
  }
  void TearDown() override {
    MoveWindow(Box(), place_.left, place_.top, place_.right - place_.left, place_.bottom - place_.top, TRUE);
    SendMessageW(Box(), EM_SETLIMITTEXT, 0, 0);
    Pump();
  }
  static HWND Box() { return Control(Unit::编辑框1); }
  static win32::BoxView& View() { return *win32::FindEditBox(Box()); }

  RECT place_{};
};

// What the box must be after any step; empty when it is.
std::string Broken(bool after_key) {
  win32::BoxView& view = *win32::FindEditBox(win32::ControlWindow(Unit::编辑框1));
  const HWND box = view.Window();
  const std::u16string_view text = view.Text();
  const std::string bytes = testing::Str(ReadBoxText(Unit::编辑框1));
  if (cp936::BytesToView(bytes) != text) return "the bytes' view is not the view's text";
  const win32::BoxView::Selection selection = view.CurrentSelection();
  const int length = static_cast<int>(text.size());
  for (const int end : {selection.anchor, selection.caret}) {
    if (end < 0 || end > length) return "the selection is outside the text";
    if (end > 0 && end < length && IsHigh(text[static_cast<std::size_t>(end) - 1]) &&
        IsLow(text[static_cast<std::size_t>(end)])) {
      return "the selection splits a pair";
    }
  }
  std::wstring expected;
  for (const char16_t unit : text) {
    if (unit == u'\n') expected += L'\r';
    expected += static_cast<wchar_t>(unit);
  }
  if (testing::WindowText(box) != expected) return "WM_GETTEXT is not the view with CR LF";
  if (after_key && GetFocus() == box) {
    POINT caret = {};
    RECT client;
    GetCaretPos(&caret);
    GetClientRect(box, &client);
    // The view follows the caret: its line is one of those shown whole.
    if (caret.y < 0 || caret.y >= client.bottom) return "the caret is off screen after a key";
  }
  return {};
}

TEST_F(BoxViewFuzzTest, RandomUserInputKeepsTheBoxWhole) {
  const unsigned long seed = EnvironmentNumber("QUORBEL_BOX_FUZZ_SEED", std::random_device{}());
  const unsigned long steps = EnvironmentNumber("QUORBEL_BOX_FUZZ_STEPS", 3000);
  const unsigned long seconds = EnvironmentNumber("QUORBEL_BOX_FUZZ_SECONDS", 20);
  std::printf("box fuzz seed %lu (QUORBEL_BOX_FUZZ_SEED=%lu repeats it)\n", seed, seed);
  std::fflush(stdout);
  RecordProperty("seed", std::to_string(seed));
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

  // What a user types: ASCII, Chinese, outside the code page (one unit and
  // a pair), a tab, controls the box ignores.
  const char* const typed[] = {"a", "Z", " ", "7", "中", "文", "€", "ก", "😀", "\t", "\x01", "\x02", "\x1B"};
  const WORD moves[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};
  const std::string programs[] = {"", "ab\r\n\xD6\xD0", std::string(400, 'x'), "x y z \r\n\r\n\xFF\x80 q",
                                  "\xA1\xA6" "line\r\nnext"};
  SetFocus(Box());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  RECT frame;
  GetClientRect(GetParent(Box()), &frame);
  unsigned long step = 0;
  for (; step < steps && std::chrono::steady_clock::now() < deadline; ++step) {
    bool key = false;
    std::string what;
    // A key that changes nothing (an undo with nothing to undo, a refused
    // edit, a control character the box ignores) need not move the view.
    const std::u16string text_before(View().Text());
    const win32::BoxView::Selection selection_before = View().CurrentSelection();
    RECT client;
    GetClientRect(Box(), &client);
    const POINT point = {pick(std::max<int>(1, client.right + 20)) - 10, pick(std::max<int>(1, client.bottom + 20)) - 10};
    switch (pick(14)) {
      case 0:
      case 1:
      case 2: {
        const char* text = typed[pick(static_cast<int>(std::size(typed)))];
        what = std::string("type ") + text;
        testing::Type(text);
        key = text[0] != '\x01';  // Ctrl+A's character selects all, the view stays
        break;
      }
      case 3:
        what = "Enter";
        testing::PressKey(VK_RETURN);
        key = true;
        break;
      case 4: {
        const bool ctrl = pick(2) == 1;
        const WORD k = pick(2) == 0 ? VK_BACK : VK_DELETE;
        what = std::string(k == VK_BACK ? "Backspace" : "Delete") + (ctrl ? " with Ctrl" : "");
        testing::PressKey(k, false, ctrl);
        key = true;
        break;
      }
      case 5:
      case 6: {
        const WORD k = moves[pick(static_cast<int>(std::size(moves)))];
        const bool shift = pick(2) == 1;
        const bool ctrl = pick(3) == 0;
        what = "move key " + std::to_string(k) + (shift ? " Shift" : "") + (ctrl ? " Ctrl" : "");
        testing::PressKey(k, shift, ctrl);
        key = true;
        break;
      }
      case 7: {
        const char letters[] = {'A', 'Z', 'Y', 'X', 'C', 'V'};
        const char letter = letters[pick(6)];
        what = std::string("Ctrl+") + letter;
        testing::PressKey(static_cast<WORD>(letter), false, true);
        key = letter != 'C' && letter != 'A';  // select all leaves the view where it is
        break;
      }
      case 8:
        what = "click";
        PostMessageW(Box(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        PostMessageW(Box(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        Pump();
        break;
      case 9: {
        what = "drag";
        const POINT to = {pick(std::max<int>(1, client.right)), pick(std::max<int>(1, client.bottom))};
        PostMessageW(Box(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        PostMessageW(Box(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        PostMessageW(Box(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        Pump();
        break;
      }
      case 10: {
        // A new width and height, at least three lines high: lines cut anew.
        const int width = 40 + pick(std::max<int>(1, frame.right - 40));
        const int height = 3 * 16 + pick(120);
        what = "resize to " + std::to_string(width) + "x" + std::to_string(height);
        MoveWindow(Box(), place_.left, place_.top, width, height, TRUE);
        Pump();
        break;
      }
      case 11:
        what = "paste";
        testing::Paste(pick(2) == 0 ? "p\r\nq中\xF0\x9F\x98\x80" : "\t.\r");
        key = true;
        break;
      case 12: {
        const std::string& text = programs[pick(static_cast<int>(std::size(programs)))];
        what = "the program's SetText";
        SetBoxText(Unit::编辑框1, text);
        Pump();
        break;
      }
      default: {
        what = "the program's ReplaceSelection";
        platform::EditSetSelection(Unit::编辑框1, pick(20), pick(20));
        platform::EditReplaceSelection(Unit::编辑框1, pick(2) == 0 ? "\xD6\xD0\r\n" : "k");
        Pump();
        break;
      }
    }
    const win32::BoxView::Selection selection_after = View().CurrentSelection();
    const bool changed = View().Text() != text_before || selection_after.anchor != selection_before.anchor ||
                         selection_after.caret != selection_before.caret;
    const std::string broken = Broken(key && changed);
    ASSERT_EQ(broken, "") << "step " << step << " (" << what << "), seed " << seed;
  }
  std::printf("box fuzz: %lu steps\n", step);
  EXPECT_GT(step, 0u);
}

}  // namespace
}  // namespace quorbel
