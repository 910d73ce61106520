// The form operations on the platform in memory: what they ask of a box and
// of a message box.
#include "shell/box_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/fake/fake_platform.h"
#include "shell/fake_window.h"

namespace quorbel {
namespace {

using testing::kInfoCaption;

// Each test starts from a reset fake platform and a window newly built by the fixture's SetUp. It
// calls an operation on a box by its unit, then checks the outcome by reading it back, or in the
// fake's edit-box model or its list of message boxes.
class BoxOpsTest : public testing::FakeWindowTest {};

TEST_F(BoxOpsTest, ReadAndSetTheWholeText) {
  EXPECT_EQ(std::string(ReadBoxText(Unit::编辑框1)), "");
  // The literal is split because a hex escape takes in every hex digit that follows, and "a" is
  // one.
  EXPECT_TRUE(SetBoxText(Unit::编辑框1, "\xD6\xD0" "a\r\nb"));
  EXPECT_EQ(std::string(ReadBoxText(Unit::编辑框1)), "\xD6\xD0" "a\r\nb");
  EXPECT_EQ(fake::Box(Unit::编辑框1)->model.Selection().caret, 0u) << "the caret at the start";
  EXPECT_FALSE(BoxIsEmpty(Unit::编辑框1));
  EXPECT_TRUE(SetBoxText(Unit::编辑框1, TextView()));
  EXPECT_EQ(std::string(ReadBoxText(Unit::编辑框1)), "") << "the absent text empties the box";
  EXPECT_TRUE(BoxIsEmpty(Unit::编辑框1));
  // The length is given because a view made from the pointer alone would stop at the leading zero
  // byte.
  EXPECT_TRUE(SetBoxText(Unit::编辑框1, std::string_view("\0after a zero", 13)));
  EXPECT_TRUE(BoxIsEmpty(Unit::编辑框1)) << "a text ends at its first zero byte, as it reads";
}

TEST_F(BoxOpsTest, AppendGoesToTheEndWhateverTheSelection) {
  struct Case {
    const char* name;
    std::int32_t anchor, caret;
  } cases[] = {
      {"caret at the start", 0, 0},
      {"part selected", 1, 3},
      {"all selected, backwards", 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框2, "61 62 ");
    fake::EditBox* box = fake::Box(Unit::编辑框2);
    box->model.SetSelection(c.anchor, c.caret);
    // Cleared so that a true value below can only come from the append.
    box->scrolled_to_caret = false;
    AppendBoxText(Unit::编辑框2, "63 ");
    EXPECT_EQ(std::string(box->model.Bytes()), "61 62 63 ") << "nothing selected was replaced";
    // Six bytes were there and three were added, so both ends of the selection sit at 9.
    EXPECT_EQ(box->model.Selection().anchor, 9u);
    EXPECT_EQ(box->model.Selection().caret, 9u) << "the caret after the new text";
    EXPECT_TRUE(box->scrolled_to_caret);
  }
}

TEST_F(BoxOpsTest, BoxCanHoldLineFollowsTheBox) {
  fake::SetMaxLineBytes(30);
  EXPECT_TRUE(BoxCanHoldLine(Unit::编辑框2, 30));
  EXPECT_FALSE(BoxCanHoldLine(Unit::编辑框2, 31));
  EXPECT_FALSE(BoxCanHoldLine(Unit::编辑框2, 3ull * 0x7FFFFFFF)) << "no overflow";
  EXPECT_FALSE(SetBoxText(Unit::编辑框2, std::string(31, 'x')));
  // The limit counts for each line: 62 bytes pass because neither line exceeds 30.
  EXPECT_TRUE(SetBoxText(Unit::编辑框2, std::string(30, 'x') + "\r\n" + std::string(30, 'x')));
}

TEST_F(BoxOpsTest, InfoBoxIsTaskModalUnlessSystemModal) {
  struct Case {
    const char* name;
    // Task-modal adds 0x2000, so 48 (0x30) is shown as 0x2030; a style with the system-modal bit
    // 0x1000 gains nothing.
    std::uint32_t style, shown;
  } cases[] = {
      {"the commands' warning", 48, 0x2030},
      {"system-modal stays as it is", 0x1030, 0x1030},
      {"information icon, OK and Cancel", 0x41, 0x2041},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with no message boxes recorded, so the count of one holds every time.
    SetUp();
    InfoBox("msg", c.style);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].style, c.shown);
    EXPECT_EQ(std::string(fake::MessageBoxes()[0].caption), kInfoCaption);
    EXPECT_EQ(std::string(fake::MessageBoxes()[0].text), "msg");
  }
}

}  // namespace
}  // namespace quorbel
