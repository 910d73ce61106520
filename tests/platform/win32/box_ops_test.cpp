// The form operations on the real boxes of the main window (QuorbelBox
// windows, read and set through the messages they answer as EDIT does) and
// MessageBoxA.
#include "shell/box_ops.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/window_fixture.h"

namespace quorbel {
namespace {

using testing::MessageBoxWatcher;
using testing::Str;

// Runs the form operations against the real edit control of 编辑框2 and real message boxes. Text is
// read back through Hex, while caret, scroll position and undo state are asked from the control
// itself by EM_ messages. InfoBox does not return while its box is open, so those tests set up a
// MessageBoxWatcher first and look at its record afterwards.
class BoxOpsTest : public testing::WindowTest {
 protected:
  static HWND Box() { return Control(Unit::编辑框2); }
  static std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    // Both ends come back through the pointers, as the return value has only 16 bits for each.
    // Equal ends mean a bare caret.
    SendMessageA(Box(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

TEST_F(BoxOpsTest, ReadAndSet) {
  EXPECT_EQ(Hex(), "");
  // The literal is split because a is a hex digit and would be read as part of the \xD0 escape.
  SetBoxText(Unit::编辑框2, "\xD6\xD0" "a\r\nb");
  EXPECT_EQ(Hex(), "\xD6\xD0" "a\r\nb");
  SetBoxText(Unit::编辑框2, TextView());
  EXPECT_EQ(Hex(), "");
  SetBoxText(Unit::编辑框2, "x");
  SetBoxText(Unit::编辑框2, "");
  EXPECT_EQ(Hex(), "");
}

TEST_F(BoxOpsTest, TypedLinesReadAsCrLf) {
  SetFocus(Box());
  testing::Type("a");
  testing::PressKey(VK_RETURN);
  testing::Type("b");
  EXPECT_EQ(Hex(), "a\r\nb");
}

TEST_F(BoxOpsTest, SetShowsTheTextFromItsStartWithTheCaretThere) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line\r\n";
  SetBoxText(Unit::编辑框2, lines);
  EXPECT_EQ(Selection(), std::make_pair(DWORD{0}, DWORD{0}));
  EXPECT_EQ(SendMessageA(Box(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(BoxOpsTest, AppendGoesToTheEndWhateverTheSelection) {
  AppendBoxText(Unit::编辑框2, "61 ");
  EXPECT_EQ(Hex(), "61 ");
  AppendBoxText(Unit::编辑框2, "62 ");
  AppendBoxText(Unit::编辑框2, "63 ");
  EXPECT_EQ(Hex(), "61 62 63 ");

  // An append at the caret would put 64 in front of the rest, and one that replaced the selection
  // below would lose characters from the start.
  SendMessageA(Box(), EM_SETSEL, 0, 0);  // the caret at the start
  AppendBoxText(Unit::编辑框2, "64 ");
  SendMessageA(Box(), EM_SETSEL, 0, 2);  // part of the text selected
  AppendBoxText(Unit::编辑框2, "65 ");
  EXPECT_EQ(Hex(), "61 62 63 64 65 ");
  // Five pieces of three characters each end at 15.
  EXPECT_EQ(Selection(), std::make_pair(DWORD{15}, DWORD{15}))
      << "the caret stands after the appended text";
}

TEST_F(BoxOpsTest, AppendScrollsToTheEnd) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line\r\n";
  SetBoxText(Unit::编辑框2, lines);
  AppendBoxText(Unit::编辑框2, "end");
  EXPECT_GT(SendMessageA(Box(), EM_GETFIRSTVISIBLELINE, 0, 0), 150);
}

TEST_F(BoxOpsTest, AppendCannotBeUndone) {
  SetFocus(Box());
  testing::Type("ab");
  AppendBoxText(Unit::编辑框2, "cd");
  EXPECT_EQ(SendMessageA(Box(), EM_CANUNDO, 0, 0), FALSE);
  // Sent although undo is reported as unavailable, to prove that neither the typed nor the
  // appended letters go.
  SendMessageA(Box(), EM_UNDO, 0, 0);
  EXPECT_EQ(Hex(), "abcd");
}

TEST_F(BoxOpsTest, WarningIsTaskModalWithCaptionIconAndOneButton) {
  MessageBoxWatcher watcher;
  InfoBox("Hex\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5", 48);
  ASSERT_EQ(watcher.boxes().size(), 1u);
  const testing::SeenBox& shown = watcher.boxes()[0];
  EXPECT_EQ(shown.caption, "信息：");
  EXPECT_EQ(shown.text, "Hex内容不能为空");
  EXPECT_EQ(shown.icon, "exclamation");
  EXPECT_EQ(shown.buttons, 1);
  EXPECT_FALSE(shown.main_window_enabled) << "task-modal";
  EXPECT_FALSE(shown.topmost);
}

TEST_F(BoxOpsTest, StyleSetsIconButtonsAndModality) {
  // The lowest hex digit picks the buttons, the next one the icon, and 0x1000 is system-modal:
  // 0x24 is 4 (Yes and No) with 0x20 (question mark).
  struct Case {
    std::uint32_t style;
    const char* icon;
    int buttons;
    bool task_modal;  // every window of the program disabled meanwhile
    bool topmost;
  } cases[] = {
      {0x00, "none", 1, true, false},         {0x10, "error", 1, true, false},
      {0x24, "question", 2, true, false},     {0x41, "information", 2, true, false},
      {0x3, "none", 3, true, false},
      // System-modal is used unchanged: on top of everything, not task-modal.
      {0x1030, "exclamation", 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    MessageBoxWatcher watcher;
    InfoBox("", c.style);
    ASSERT_EQ(watcher.boxes().size(), 1u);
    EXPECT_EQ(watcher.boxes()[0].icon, c.icon);
    EXPECT_EQ(watcher.boxes()[0].buttons, c.buttons);
    EXPECT_EQ(watcher.boxes()[0].main_window_enabled, !c.task_modal);
    EXPECT_EQ(watcher.boxes()[0].topmost, c.topmost);
    EXPECT_EQ(watcher.boxes()[0].text, "");
  }
}

}  // namespace
}  // namespace quorbel
