#include "shell/box_ops.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "platform/qt/controls.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/qt_support.h"

namespace quorbel {
namespace {

using namespace Qt::StringLiterals;
using testing::MessageBoxWatcher;
using testing::ProcessEvents;
using testing::Str;

class BoxOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.resize(376, 128);
    box_.show();
    qt::RegisterControl(Unit::编辑框2, &box_);
  }
  void TearDown() override { qt::RegisterControl(Unit::编辑框2, nullptr); }

  qt::EditBox box_;
};

TEST_F(BoxOpsTest, ReadAndSet) {
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框2)), "");
  SetBoxText(Unit::编辑框2, "\xD6\xD0" "a\r\nb");
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框2)), "\xD6\xD0" "a\r\nb");
  SetBoxText(Unit::编辑框2, TextView());
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框2)), "");
  SetBoxText(Unit::编辑框2, "x");
  SetBoxText(Unit::编辑框2, "");
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框2)), "");
}

TEST_F(BoxOpsTest, SetShowsTheTextFromItsStartWithTheCaretThere) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line\r\n";
  SetBoxText(Unit::编辑框2, lines);
  ProcessEvents();
  EXPECT_EQ(box_.CurrentSelection().caret, 0);
  EXPECT_EQ(box_.verticalScrollBar()->value(), 0);
}

TEST_F(BoxOpsTest, AppendGoesToTheEndWhateverTheSelection) {
  AppendBoxText(Unit::编辑框2, "61 ");
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框2)), "61 ");
  AppendBoxText(Unit::编辑框2, "62 ");
  AppendBoxText(Unit::编辑框2, "63 ");
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框2)), "61 62 63 ");

  // The user puts the caret at the start, then selects part of the text.
  ProcessEvents();
  QTest::keyClick(&box_, Qt::Key_Home, Qt::ControlModifier);
  AppendBoxText(Unit::编辑框2, "64 ");
  ProcessEvents();
  QTest::keyClick(&box_, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&box_, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&box_, Qt::Key_Right, Qt::ShiftModifier);
  AppendBoxText(Unit::编辑框2, "65 ");
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框2)), "61 62 63 64 65 ");
  EXPECT_EQ(box_.Model().Selection().caret, 15u);
  ProcessEvents();
  EXPECT_TRUE(box_.CurrentSelection().Empty());
  EXPECT_EQ(box_.CurrentSelection().caret, 15) << "the caret stands after the appended text";
}

TEST_F(BoxOpsTest, AppendScrollsToTheEnd) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line\r\n";
  SetBoxText(Unit::编辑框2, lines);
  ProcessEvents();
  AppendBoxText(Unit::编辑框2, "end");
  ProcessEvents();
  EXPECT_GT(box_.verticalScrollBar()->value(), 0);
  EXPECT_TRUE(box_.viewport()->rect().contains(box_.cursorRect())) << "the caret is in view";
}

TEST_F(BoxOpsTest, AppendCannotBeUndone) {
  ProcessEvents();
  QTest::keyClicks(&box_, "ab");
  AppendBoxText(Unit::编辑框2, "cd");
  ProcessEvents();
  QTest::keyClick(&box_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框2)), "abcd");
}

TEST(InfoBoxTest, WarningIsTaskModalWithCaptionIconAndOneButton) {
  MessageBoxWatcher watcher;
  InfoBox("Hex\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5", 48);
  ASSERT_EQ(watcher.boxes().size(), 1u);
  const testing::ShownBox& shown = watcher.boxes()[0];
  EXPECT_EQ(shown.title, u"信息："_s);
  EXPECT_EQ(shown.text, u"Hex内容不能为空"_s);
  EXPECT_EQ(shown.icon, QMessageBox::Warning);
  EXPECT_EQ(shown.button_count, 1);
  EXPECT_EQ(shown.modality, Qt::ApplicationModal);
  EXPECT_FALSE(shown.stays_on_top);
}

TEST(InfoBoxTest, StyleSetsIconAndSystemModalStaysOnTop) {
  struct Case {
    std::uint32_t style;
    QMessageBox::Icon icon;
    int buttons;
    bool on_top;
  } cases[] = {
      {0x00, QMessageBox::NoIcon, 1, false},      {0x10, QMessageBox::Critical, 1, false},
      {0x24, QMessageBox::Question, 2, false},    {0x41, QMessageBox::Information, 2, false},
      {0x1030, QMessageBox::Warning, 1, true},    {0x3, QMessageBox::NoIcon, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    MessageBoxWatcher watcher;
    InfoBox("", c.style);
    ASSERT_EQ(watcher.boxes().size(), 1u);
    EXPECT_EQ(watcher.boxes()[0].icon, c.icon);
    EXPECT_EQ(watcher.boxes()[0].button_count, c.buttons);
    EXPECT_EQ(watcher.boxes()[0].modality, Qt::ApplicationModal);
    EXPECT_EQ(watcher.boxes()[0].stays_on_top, c.on_top);
    EXPECT_EQ(watcher.boxes()[0].text, QString());
  }
}

}  // namespace
}  // namespace quorbel
