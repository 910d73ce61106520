// The two commands on the real window, driven by its buttons, through its
// real boxes (QuorbelBox windows that answer EDIT's messages), under every
// ANSI code page: code page 936 always.
#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "shell/commands.h"
#include "conversion/worked_examples.h"
#include "platform/box/box_model.h"
#include "platform/win32/edit_box.h"
#include "platform/win32/window_fixture.h"

namespace quorbel {
namespace {

using testing::Gbk;
using testing::MessageBoxWatcher;

class CommandsTest : public testing::WindowTest {};

TEST_F(CommandsTest, ConvertWorkedExamples) {
  std::vector<testing::ConvertExample> cases(std::begin(testing::kConvertExamples),
                                             std::end(testing::kConvertExamples));
  cases.push_back({"the euro sign, one byte in code page 936", "\x80", "80 "});
  for (const testing::ConvertExample& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, c.text);
    Click(Unit::按钮1);
    EXPECT_EQ(Hex(), c.listing);
    EXPECT_EQ(Text(), c.text) << "the text box is never written";
  }
}

TEST_F(CommandsTest, TypedTextConverts) {
  testing::Type("a");
  testing::PressKey(VK_RETURN);
  testing::Type("b");
  Click(Unit::按钮1);
  EXPECT_EQ(Hex(), "61 0D 0A 62 ");

  SetBoxText(Unit::编辑框1, "");
  SetFocus(Control(Unit::编辑框1));
  testing::Paste("中文");
  testing::Type(" abc");
  Click(Unit::按钮1);
  EXPECT_EQ(Hex(), "D6 D0 CE C4 20 61 62 63 ");
}

// What the user sees in the boxes: the characters of code page 936, read
// back with the W functions, whatever the system's ANSI code page.
TEST_F(CommandsTest, ChineseConvertsAndReversesAsCodePage936) {
  struct Case {
    const char* name;
    std::string text;  // UTF-8
    std::string listing;
  } cases[] = {
      {"Chinese, a space and ASCII", "中文 abc", "D6 D0 CE C4 20 61 62 63 "},
      {"你好", "你好", "C4 E3 BA C3 "},
      {"the euro sign", "€", "80 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, "");
    SetBoxText(Unit::编辑框2, "");
    SetFocus(Control(Unit::编辑框1));
    testing::Type(c.text);
    Click(Unit::按钮1);
    EXPECT_EQ(Hex(), c.listing);
    EXPECT_EQ(testing::Utf8(testing::WindowText(Control(Unit::编辑框2))), c.listing);

    SetBoxText(Unit::编辑框1, "");
    Click(Unit::按钮2);
    EXPECT_EQ(Text(), Gbk(c.text));
    EXPECT_EQ(testing::Utf8(testing::WindowText(Control(Unit::编辑框1))), c.text);
  }
}

TEST_F(CommandsTest, ConvertingTwiceLeavesOneListing) {
  SetBoxText(Unit::编辑框1, "ab");
  Click(Unit::按钮1);
  Click(Unit::按钮1);
  EXPECT_EQ(Hex(), "61 62 ");
}

TEST_F(CommandsTest, ReverseWorkedExamples) {
  for (const testing::ReverseExample& c : testing::kReverseExamples) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, "old text");
    SetBoxText(Unit::编辑框2, c.listing);
    Click(Unit::按钮2);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Hex(), c.listing) << "the Hex box is never written";
  }
}

TEST_F(CommandsTest, EmptySourceBoxOnlyWarns) {
  struct Case {
    const char* name;
    Unit button;
    std::string text_before, hex_before;
    const char* warning;  // UTF-8
  } cases[] = {
      {"convert", Unit::按钮1, "", "61 ", "Text内容不能为空"},
      {"reverse", Unit::按钮2, "kept", "", "Hex内容不能为空"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, c.text_before);
    SetBoxText(Unit::编辑框2, c.hex_before);
    MessageBoxWatcher watcher;
    Click(c.button);
    ASSERT_EQ(watcher.boxes().size(), 1u);
    const testing::SeenBox& box = watcher.boxes()[0];
    EXPECT_EQ(box.caption, "信息：");
    EXPECT_EQ(box.text, c.warning);
    EXPECT_EQ(box.icon, "exclamation");
    EXPECT_EQ(box.buttons, 1);
    EXPECT_FALSE(box.main_window_enabled) << "task-modal: the window takes no input meanwhile";
    EXPECT_EQ(Text(), c.text_before);
    EXPECT_EQ(Hex(), c.hex_before);
  }
  EXPECT_TRUE(IsWindowEnabled(Window())) << "enabled again once the box is closed";
}

// A result longer than the box's longest line (192 MiB, as on Linux) warns
// before either box changes, and the program goes on; a paste that would
// make a line that long is refused.  Here the limit is moved around a result
// of ten bytes of text, whose listing is thirty.
TEST_F(CommandsTest, AResultTheBoxCannotShowWarnsAndKeepsBothBoxes) {
  const std::string listing = "41 41 41 41 41 41 41 41 41 41 ";
  struct Case {
    const char* name;
    Unit button;
    std::size_t limit;
    std::string text_after, hex_after;  // the boxes start as "0123456789" and the listing
    const char* warning;                // UTF-8; empty: none
  } cases[] = {
      {"convert, a listing one byte past the limit", Unit::按钮1, 29, "0123456789", listing, "Hex内容过长"},
      {"convert, a listing at the limit", Unit::按钮1, 30, "0123456789", "30 31 32 33 34 35 36 37 38 39 ", ""},
      {"reverse, a text one byte past the limit", Unit::按钮2, 9, "0123456789", listing, "Text内容过长"},
      {"reverse, a text at the limit", Unit::按钮2, 10, "AAAAAAAAAA", listing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, "0123456789");
    SetBoxText(Unit::编辑框2, listing);
    win32::SetMaxLineBytesForTesting(c.limit);
    MessageBoxWatcher watcher;
    Click(c.button);
    win32::SetMaxLineBytesForTesting(box::kMaxLineBytes);
    EXPECT_EQ(Text(), c.text_after);
    EXPECT_EQ(Hex(), c.hex_after);
    if (*c.warning == '\0') {
      EXPECT_TRUE(watcher.boxes().empty());
    } else {
      ASSERT_EQ(watcher.boxes().size(), 1u);
      EXPECT_EQ(watcher.boxes()[0].caption, "信息：");
      EXPECT_EQ(watcher.boxes()[0].text, c.warning);
      EXPECT_EQ(watcher.boxes()[0].icon, "exclamation");
    }
  }

  // The user's paste: "abc" makes a line of twelve bytes, one past the
  // limit; the same paste after a line break fits.
  win32::SetMaxLineBytesForTesting(11);
  SetBoxText(Unit::编辑框1, "012345678");
  SetFocus(Control(Unit::编辑框1));
  SendMessageW(Control(Unit::编辑框1), EM_SETSEL, 9, 9);
  testing::Paste("abc");
  EXPECT_EQ(Text(), "012345678") << "a paste past the longest line is refused";
  testing::Paste("\r\nabc");
  win32::SetMaxLineBytesForTesting(box::kMaxLineBytes);
  EXPECT_EQ(Text(), "012345678\r\nabc");
}

// A click that comes to the window through the system's input, handled by
// whatever loop runs: the program's, or a message box's.
void ClickAsUser(Unit unit) {
  RECT button;
  GetWindowRect(win32::ControlWindow(unit), &button);
  SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

TEST_F(CommandsTest, WhileTheWarningIsOpenClicksOnTheWindowRunNothing) {
  SetBoxText(Unit::编辑框2, "41 ");
  std::string text_while_open = "not looked at";
  MessageBoxWatcher watcher([&](const testing::SeenBox&) {
    ClickAsUser(Unit::按钮2);
    text_while_open = Text();
  });
  Click(Unit::按钮1);  // the text box is empty: the warning opens
  ASSERT_EQ(watcher.boxes().size(), 1u) << "a second command ran while the box was open";
  EXPECT_EQ(text_while_open, "") << "反转 ran while the box was open";
  EXPECT_EQ(Text(), "");

  // Once the box is closed, the same click works.
  ClickAsUser(Unit::按钮2);
  EXPECT_EQ(Text(), "A");
}

// Whether the system's code page conversion keeps `text`: an edit control
// holds its text as characters, so only such texts can come back unchanged.
bool KeptByTheCodePage(const std::string& text) {
  return Gbk(testing::Utf8(text)) == text;
}

std::string ListingOf(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string listing;
  for (unsigned char byte : text) listing += {kDigits[byte >> 4], kDigits[byte & 0xF], ' '};
  return listing;
}

// Every character of the code page converts to a listing of three characters
// per byte and reverses back to itself, through the real boxes: every
// single-byte character in one text, then the double-byte characters of each
// first byte in one text each.
TEST_F(CommandsTest, EveryCharacterOfTheCodePageRoundTrips) {
  std::vector<std::string> texts(1);
  for (int a = 1; a < 0x80; ++a) texts[0].push_back(static_cast<char>(a));
  texts[0].push_back('\x80');  // the euro sign
  int characters = 128;
  for (int lead = 0x81; lead < 0xFF; ++lead) {
    std::string text;
    for (int trail = 0x40; trail < 0xFF; ++trail) {
      const std::string character = {static_cast<char>(lead), static_cast<char>(trail)};
      if (!KeptByTheCodePage(character)) continue;
      text += character;
      ++characters;
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(ListingOf(text.substr(0, 2)));
    SetBoxText(Unit::编辑框1, text);
    Click(Unit::按钮1);
    ASSERT_EQ(Hex(), ListingOf(text));
    SetBoxText(Unit::编辑框1, "");
    Click(Unit::按钮2);
    ASSERT_EQ(Text(), text);
  }
  // Code page 936 has 21,886 double-byte characters besides its
  // user-defined ones.
  EXPECT_GT(characters, 128 + 21886);
}

}  // namespace
}  // namespace quorbel
