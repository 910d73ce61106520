// The handlers of the window's events on the platform in memory: the
// commands' results and warnings, the home page and exit.
#include "shell/commands.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/worked_examples.h"
#include "platform/fake/fake_platform.h"
#include "shell/fake_window.h"

namespace quorbel {
namespace {

using testing::kInfoCaption;

// Clicks the four buttons as a user would, on the platform in memory, and checks what the handlers
// leave in the boxes, the message boxes and the record of platform calls. A test fills the boxes,
// sets a line limit if it needs one, clicks, and then reads the fake. Ending the process is an
// exception here, so exit can be tested like any other command.
class CommandsTest : public testing::FakeWindowTest {};

TEST_F(CommandsTest, ConvertWorkedExamples) {
  for (const testing::ConvertExample& c : testing::kConvertExamples) {
    SCOPED_TRACE(c.name);
    // The old listing is there to show that it is replaced and not added to.
    SetBoxes(c.text, "old listing");
    ASSERT_TRUE(fake::ClickAsUser(Unit::按钮1));
    EXPECT_EQ(Hex(), c.listing) << "emptied first, then one piece per byte";
    EXPECT_EQ(Text(), c.text) << "the text box is never written";
    EXPECT_EQ(fake::Box(Unit::编辑框2)->model.Selection().caret, c.listing.size()) << "the caret after the listing";
  }
}

TEST_F(CommandsTest, ReverseWorkedExamples) {
  for (const testing::ReverseExample& c : testing::kReverseExamples) {
    SCOPED_TRACE(c.name);
    SetBoxes("old text", c.listing);
    ASSERT_TRUE(fake::ClickAsUser(Unit::按钮2));
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Hex(), c.listing) << "the Hex box is never written";
  }
}

// Every warning: caption "信息：", exclamation icon, one OK button,
// task-modal (48 | MB_TASKMODAL), and neither box changes.
TEST_F(CommandsTest, WarningsChangeNeitherBox) {
  struct Case {
    const char* name;
    Unit button;
    std::string text, hex;
    std::size_t max_line;
    // In code page 936, the encoding of the program's texts, hence the escapes.
    std::string warning;
  } cases[] = {
      {"convert, empty text box", Unit::按钮1, "", "61 ", 100, "Text\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5"},
      {"reverse, empty Hex box", Unit::按钮2, "kept", "", 100, "Hex\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5"},
      {"convert, a listing one byte past the longest line", Unit::按钮1, "abc", "old", 8,
       "Hex\xC4\xDA\xC8\xDD\xB9\xFD\xB3\xA4"},
      {"reverse, a text one byte past the longest line", Unit::按钮2, "old", "41 41 41 ", 2,
       "Text\xC4\xDA\xC8\xDD\xB9\xFD\xB3\xA4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The boxes are filled before the limit is lowered, since the listing of 9 bytes is itself
    // longer than the limit of 2 in the last case. That case gives three characters, one too many;
    // "abc" gives 9 bytes against 8.
    SetBoxes(c.text, c.hex);
    fake::SetMaxLineBytes(c.max_line);
    fake::ClickAsUser(c.button);
    // Stops here if no box was shown, because the next line takes the first one.
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    const fake::MessageBox& box = fake::MessageBoxes()[0];
    EXPECT_EQ(std::string(box.text), c.warning);
    EXPECT_EQ(std::string(box.caption), kInfoCaption);
    EXPECT_EQ(box.style, 0x2030u);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Hex(), c.hex);
  }
}

TEST_F(CommandsTest, ResultsAtTheLongestLineAreShown) {
  // Three characters at three bytes each fill the line exactly, so the limit itself is still
  // allowed.
  fake::SetMaxLineBytes(9);
  SetBoxes("abc", "");
  fake::ClickAsUser(Unit::按钮1);
  EXPECT_EQ(Hex(), "61 62 63 ");
  SetBoxes("", "41 41 41 ");
  fake::SetMaxLineBytes(3);  // the text box's result at the limit; the listing was typed before
  fake::ClickAsUser(Unit::按钮2);
  EXPECT_EQ(Text(), "AAA");
  EXPECT_TRUE(fake::MessageBoxes().empty());
}

TEST_F(CommandsTest, WhileAWarningIsOpenClicksRunNothing) {
  SetBoxes("", "41 ");
  // Starts as true so that the test fails if the warning never appears and the callback is never
  // run.
  bool clicked = true;
  // Called while the warning is open, which allows a click at that very moment. The 1 it returns
  // is the answer of the OK button.
  fake::AnswerMessageBoxes([&](const fake::MessageBox&) {
    clicked = fake::ClickAsUser(Unit::按钮2);
    return 1;
  });
  fake::ClickAsUser(Unit::按钮1);
  EXPECT_FALSE(clicked);
  EXPECT_EQ(Text(), "") << "反转 ran while the warning was open";
  EXPECT_TRUE(fake::ClickAsUser(Unit::按钮2)) << "once it is closed, clicks work again";
  EXPECT_EQ(Text(), "A");
}

TEST_F(CommandsTest, HomePageHandsTheAddressToTheDesktop) {
  fake::ClickAsUser(Unit::按钮3);
  // The address the build configures, not the shell's own answer.
  EXPECT_EQ(fake::Calls().back(), "OpenWebAddress " QUORBEL_HOME_PAGE_URL);
}

TEST_F(CommandsTest, ExitEndsAtOnceWithZeroWithoutClosingTheWindow) {
  try {
    fake::ClickAsUser(Unit::按钮4);
    FAIL() << "the program went on";
  } catch (const fake::ProcessEnded& end) {
    // Reached only through the exception with which the fake ends the process; a handler that
    // returned would meet FAIL above.
    EXPECT_EQ(end.exit_code, 0);
  }
  for (const std::string& call : fake::Calls()) EXPECT_NE(call, "CloseMainWindow");
  // Index 1 from the end is the last call but one, so the shutdown comes directly before the final
  // call.
  EXPECT_EQ(fake::Calls().rbegin()[1], "UninitializeOle") << "the runtime is shut down first";
}

}  // namespace
}  // namespace quorbel
