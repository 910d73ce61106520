// Start-up, event dispatch, shutdown and the failure report, on the
// platform in memory.
#include "shell/runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/heap.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "shell/fake_window.h"

namespace quorbel {
namespace {

// The steps of start-up, in the order the user sees them happen: the window
// hidden and centred, the controls in the reverse of the table order, the
// boxes into their frames, the stacking, the controls shown, the skin on,
// then the window shown.
TEST(StartUpTest, BuildsTheWindowInOrder) {
  fake::Reset();
  TheRuntime() = Runtime();
  fake::SetProgramFolder("C:\\q");
  InitRuntime();
  LoadStartupWindow(kMainWindowId);
  const std::vector<std::string> expected = {
      "InitializeOle",
      "SetCurrentFolder C:\\q",
      "DispatchPendingMessages",
      "CreateMainWindow 312 201",
      "CreateControl 分组框1", "CreateControl 编辑框1", "CreateControl 分组框2", "CreateControl 编辑框2",
      "CreateControl 按钮1", "CreateControl 按钮2", "CreateControl 按钮3", "CreateControl 按钮4",
      "SetControlParent 编辑框2 分组框2", "SetControlParent 编辑框1 分组框1",
      "PlaceControl 按钮4 below window", "PlaceControl 按钮3 below 按钮4", "PlaceControl 按钮2 below 按钮3",
      "PlaceControl 按钮1 below 按钮2", "PlaceControl 编辑框2 below window",
      "PlaceControl 分组框2 below 按钮1", "PlaceControl 编辑框1 below window",
      "PlaceControl 分组框1 below 分组框2",
      "ShowControl 按钮4 shown", "ShowControl 按钮3 shown", "ShowControl 按钮2 shown",
      "ShowControl 按钮1 shown", "ShowControl 编辑框2 shown", "ShowControl 分组框2 shown",
      "ShowControl 编辑框1 shown", "ShowControl 分组框1 shown",
      "DispatchPendingMessages",
      "SkinOff", "SkinOn 1",
      "ShowMainWindow",
  };
  EXPECT_EQ(fake::Calls(), expected);
  EXPECT_EQ(fake::Focus(), Unit::编辑框1);
  EXPECT_EQ(std::string(fake::CurrentFolder()), "C:\\q");
  TheRuntime() = Runtime();
}

TEST(StartUpTest, CentresTheWindowOnAnyScreen) {
  struct Case {
    int width, height;
    const char* place;
  } cases[] = {
      {1024, 768, "CreateMainWindow 312 201"},
      {800, 600, "CreateMainWindow 200 117"},
      {300, 200, "CreateMainWindow -50 -82"},  // signed, truncating toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    fake::Reset(c.width, c.height);
    TheRuntime() = Runtime();
    InitRuntime();
    LoadStartupWindow(kMainWindowId);
    EXPECT_EQ(fake::Calls()[2], c.place);
    TheRuntime() = Runtime();
  }
}

class RuntimeTest : public testing::FakeWindowTest {};

TEST_F(RuntimeTest, ClosingTheWindowEndsTheLoopWithZero) {
  fake::ScriptMessageLoop({
      [] { SetBoxes("abc", ""); },
      [] { fake::ClickAsUser(Unit::按钮1); },
      [] { fake::ClickAsUser(Unit::按钮1); },
      [] { fake::PressKey({Key::kEscape}); },
      [] { ADD_FAILURE() << "a message after the quit message"; },
  });
  RunProgramLoop();
  EXPECT_EQ(Hex(), "61 62 63 ") << "two clicks, one after the other";
  EXPECT_EQ(TheRuntime().quit_code, 0);
  EXPECT_EQ(fake::Calls().back(), "PostQuit 0");
  ShutdownRuntime();
  EXPECT_EQ(fake::Calls().back(), "UninitializeOle");
  EXPECT_FALSE(RaiseEvent(kMainWindowId, Unit::按钮1, kClickedEvent)) << "events blocked for good";
}

TEST_F(RuntimeTest, NoLoopWithoutAWindow) {
  platform::CloseMainWindow();
  RunProgramLoop();
  for (const std::string& call : fake::Calls()) {
    EXPECT_NE(call, "RunMessageLoop");
    EXPECT_NE(call, "PostQuit 0") << "the loop had not started when the window went";
  }
}

TEST_F(RuntimeTest, EventsRunOnlyWhenNotBlockedAndBound) {
  SetBoxes("a", "");
  ++TheRuntime().event_block_count;
  EXPECT_FALSE(RaiseEvent(kMainWindowId, Unit::按钮1, kClickedEvent));
  EXPECT_EQ(Hex(), "");
  --TheRuntime().event_block_count;
  EXPECT_FALSE(RaiseEvent(kMainWindowId, Unit::编辑框1, kClickedEvent)) << "nothing bound";
  EXPECT_FALSE(RaiseEvent(999, Unit::按钮1, kClickedEvent)) << "no such window";
  EXPECT_TRUE(RaiseEvent(kMainWindowId, Unit::按钮1, kClickedEvent));
  EXPECT_EQ(Hex(), "61 ");
}

// A failed allocation inside a command: the report without owner, caption
// "错误", error icon; clicks while it is open run nothing; then exit -1
// without the end hook.
TEST_F(RuntimeTest, AFailedAllocationEndsInTheReport) {
  static bool end_hook_ran = false;
  end_hook_ran = false;
  SetEndHook([] { end_hook_ran = true; });
  SetBoxes(std::string(5000, 'x'), "");
  SetAllocationFailureThresholdForTesting(5000);
  bool clicked = true;
  fake::AnswerMessageBoxes([&](const fake::MessageBox&) {
    clicked = fake::ClickAsUser(Unit::按钮2);
    return 1;
  });
  try {
    fake::ClickAsUser(Unit::按钮1);
    FAIL() << "the program went on";
  } catch (const fake::ProcessEnded& end) {
    EXPECT_EQ(end.exit_code, -1);
  }
  ASSERT_EQ(fake::MessageBoxes().size(), 1u);
  const fake::MessageBox& report = fake::MessageBoxes()[0];
  EXPECT_EQ(std::string(report.caption), testing::kErrorCaption);
  EXPECT_EQ(report.style, 0x10u) << "OK, error icon, not task-modal";
  // The size asked for: the 5000 bytes of the text and its terminator.
  EXPECT_EQ(std::string(report.text), std::string(FailureReportText(AllocationFailureMessage(5001))));
  EXPECT_FALSE(clicked) << "events are blocked while the report is open";
  EXPECT_FALSE(end_hook_ran);
}

TEST_F(RuntimeTest, AnUnknownWindowEndsInTheReport) {
  try {
    LoadStartupWindow(999);
    FAIL() << "the program went on";
  } catch (const fake::ProcessEnded& end) {
    EXPECT_EQ(end.exit_code, -1);
  }
  ASSERT_EQ(fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(std::string(fake::MessageBoxes()[0].text),
            std::string(FailureReportText("\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC")));
}

}  // namespace
}  // namespace quorbel
