// The rules of the window that need no window: tab cycle, keys, placement.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "shell/fake_window.h"

namespace quorbel {
namespace {

// Checks the window's rules first as plain functions of a description and then through key presses
// on the platform in memory. The rule tests pass either the program's own description, which this
// shorthand returns, or a small made-up table for cases the main window does not have. The
// keyboard tests start from a freshly built window with the focus in the first box and follow the
// focus, the text and whether the window is still alive.
const WindowDescription& Main() { return MainWindowDescription(); }

TEST(TabCycleTest, OfTheMainWindow) {
  const std::vector<Unit> expected = {Unit::编辑框1, Unit::编辑框2, Unit::按钮1,
                                      Unit::按钮2,   Unit::按钮3,   Unit::按钮4};
  EXPECT_EQ(TabCycle(Main()), expected);
  EXPECT_EQ(NextInTabCycle(Main(), Unit::按钮4, true), Unit::编辑框1);
  EXPECT_EQ(NextInTabCycle(Main(), Unit::编辑框1, false), Unit::按钮4);
  EXPECT_EQ(NextInTabCycle(Main(), Unit::编辑框2, true), Unit::按钮1);
  // From a unit outside the cycle, forward leads to the first member and backward to the last, as
  // the next line shows for the window itself.
  EXPECT_EQ(NextInTabCycle(Main(), Unit::分组框1, true), Unit::编辑框1) << "a frame is no member";
  EXPECT_EQ(NextInTabCycle(Main(), Unit::window, false), Unit::按钮4);
}

TEST(TabCycleTest, FollowsTabOrderThenReverseTableOrderAndSkipsWhatCannotTakeFocus) {
  // 按钮3, 按钮2 and 分组框1 each have a different one of the three flags off, so each is left out for
  // its own reason. Their order number is 0, so they would come first if they were let in.
  constexpr UnitDescription kControls[] = {
      {Unit::按钮4, Kind::Button, Unit::window, 0, 0, 1, 1, "", true, true, true, 2, 0, 0, {}},
      {Unit::按钮3, Kind::Button, Unit::window, 0, 0, 1, 1, "", true, false, true, 0, 0, 0, {}},
      {Unit::按钮2, Kind::Button, Unit::window, 0, 0, 1, 1, "", false, true, true, 0, 0, 0, {}},
      {Unit::按钮1, Kind::Button, Unit::window, 0, 0, 1, 1, "", true, true, true, 1, 0, 0, {}},
      {Unit::编辑框1, Kind::EditBox, Unit::window, 0, 0, 1, 1, "", true, true, true, 1, 0, 0, {}},
      {Unit::分组框1, Kind::GroupBox, Unit::window, 0, 0, 1, 1, "", true, true, false, 0, 0, 0, {}},
  };
  const WindowDescription description = {7, Main().window, kControls};
  // Order number 1 comes before 2. 按钮1 and 编辑框1 share 1, and the one later in the table goes
  // first.
  const std::vector<Unit> expected = {Unit::编辑框1, Unit::按钮1, Unit::按钮4};
  EXPECT_EQ(TabCycle(description), expected);
}

TEST(KeyboardRuleTest, OfTheMainWindow) {
  struct Case {
    const char* name;
    Unit focused;
    // The flags after the key are Shift, Ctrl and Alt, in that order; those left out are false.
    KeyPress press;
    // kPass leaves the key to the control, while kSwallow drops it. Enter on a button is dropped
    // because the main window has no default button to click.
    KeyAction action;
  } cases[] = {
      {"Tab in a box", Unit::编辑框1, {Key::kTab}, KeyAction::kFocusNext},
      {"Tab on a button", Unit::按钮4, {Key::kTab}, KeyAction::kFocusNext},
      {"Shift+Tab", Unit::编辑框2, {Key::kTab, true}, KeyAction::kFocusPrevious},
      {"Ctrl+Tab passes", Unit::编辑框1, {Key::kTab, false, true}, KeyAction::kPass},
      {"Alt+Shift+Tab passes", Unit::编辑框1, {Key::kTab, true, false, true}, KeyAction::kPass},
      {"Enter in a box is a new line", Unit::编辑框1, {Key::kEnter}, KeyAction::kPass},
      {"Enter in the Hex box", Unit::编辑框2, {Key::kEnter}, KeyAction::kPass},
      {"Enter on a button does nothing", Unit::按钮1, {Key::kEnter}, KeyAction::kSwallow},
      {"Shift+Enter passes to the control", Unit::按钮1, {Key::kEnter, true}, KeyAction::kPass},
      {"Esc in a box", Unit::编辑框1, {Key::kEscape}, KeyAction::kClose},
      {"Esc on a button", Unit::按钮3, {Key::kEscape}, KeyAction::kClose},
      {"Alt+Esc passes", Unit::按钮3, {Key::kEscape, false, false, true}, KeyAction::kPass},
      {"other keys pass", Unit::编辑框1, {Key::kOther}, KeyAction::kPass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyboardRule(Main(), c.focused, c.press), c.action);
  }
}

TEST(KeyboardRuleTest, EnterClicksADefaultPushButtonWhereThereIsOne) {
  constexpr std::uint32_t kDefault = style::kButtonDefPush;
  constexpr UnitDescription kControls[] = {
      {Unit::按钮2, Kind::Button, Unit::window, 0, 0, 1, 1, "", true, true, true, 0, 0, 0, {}},
      {Unit::按钮1, Kind::Button, Unit::window, 0, 0, 1, 1, "", true, true, true, 0, kDefault, 0, {}},
      {Unit::编辑框1, Kind::EditBox, Unit::window, 0, 0, 1, 1, "", true, true, true, 0,
       style::kEditMultiline | style::kEditReadOnly, 0, {}},
  };
  const WindowDescription description = {7, Main().window, kControls};
  EXPECT_EQ(KeyboardRule(description, Unit::按钮2, {Key::kEnter}), KeyAction::kClickDefault);
  EXPECT_EQ(DefaultPushButton(description, Unit::按钮2), Unit::按钮1);
  EXPECT_EQ(KeyboardRule(description, Unit::编辑框1, {Key::kEnter}), KeyAction::kClickDefault)
      << "a read-only box does not claim Enter";
  // Unit::window is the answer for "no default button".
  EXPECT_EQ(DefaultPushButton(Main(), Unit::按钮1), Unit::window);
}

TEST(CentredPlaceTest, TruncatesTowardZero) {
  EXPECT_EQ(CentredPlace(1024, 768, 400, 365).x, 312);
  EXPECT_EQ(CentredPlace(1024, 768, 400, 365).y, 201);
  // 1080 - 365 = 715, and half of that, 357.5, is cut to 357.
  EXPECT_EQ(CentredPlace(1920, 1080, 400, 365).y, 357);
  // Rounding down would give -1 here; integer division drops the fraction toward zero.
  EXPECT_EQ(CentredPlace(399, 364, 400, 365).x, 0) << "-1 / 2 is 0";
  // A window larger than the screen starts above its edge: 200 - 365 = -165, halved to -82 and not
  // -83.
  EXPECT_EQ(CentredPlace(300, 200, 400, 365).y, -82);
}

// What each key does, through the platform: the focus moves along the tab
// cycle, Enter is a new line in a box and nothing on a button, Esc closes.
class KeyboardTest : public testing::FakeWindowTest {};

TEST_F(KeyboardTest, TabAndShiftTabMoveTheFocusAlongTheCycle) {
  const Unit forward[] = {Unit::编辑框2, Unit::按钮1, Unit::按钮2, Unit::按钮3, Unit::按钮4, Unit::编辑框1};
  for (Unit next : forward) {
    fake::PressKey({Key::kTab});
    EXPECT_EQ(fake::Focus(), next);
  }
  // The six Tabs ended on 编辑框1, so one step back has to wrap round to the last member.
  fake::PressKey({Key::kTab, /*shift=*/true});
  EXPECT_EQ(fake::Focus(), Unit::按钮4);
  EXPECT_EQ(Text(), "") << "no tab typed into a box";
}

TEST_F(KeyboardTest, EnterIsANewLineInABoxAndNothingOnAButton) {
  fake::Type("a");
  fake::PressKey({Key::kEnter});
  fake::Type("b");
  EXPECT_EQ(Text(), "a\r\nb");
  // The text box is not empty at this point, so an Enter that clicked 按钮1 would put a listing in
  // the Hex box.
  platform::FocusControl(Unit::按钮1);
  fake::PressKey({Key::kEnter});
  EXPECT_EQ(Hex(), "") << "no default button: Enter clicks nothing";
  EXPECT_TRUE(fake::MainWindowAlive());
}

TEST_F(KeyboardTest, EscClosesTheWindowFromEveryControl) {
  // The list comes from the description and not from the live window, so it stays valid while the
  // loop closes and rebuilds the window.
  for (Unit unit : TabCycle(MainWindowDescription())) {
    SCOPED_TRACE(static_cast<int>(unit));
    // Esc closed the window in the round before, so each round needs a new one.
    SetUp();
    platform::FocusControl(unit);
    fake::PressKey({Key::kEscape});
    EXPECT_FALSE(fake::MainWindowAlive());
  }
}

}  // namespace
}  // namespace quorbel
