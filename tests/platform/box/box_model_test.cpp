// The box model on a control in memory, with no platform and no window
// system: what every platform's box does with the program's changes.
#include "platform/box/box_model.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "conversion/cp936.h"
#include "conversion/heap.h"

namespace quorbel::box {
namespace {

std::string Str(const Text& text) { return std::string(text); }

// A control that keeps what it was told to show, with lines of at most
// max_line bytes.
class MemoryControl : public BoxControl {
 public:
  std::u16string text;
  std::size_t max_line = 0;

  std::size_t MaxLineBytes() const override { return max_line; }
  std::pair<std::size_t, std::size_t> SelectionUnits() override { return {0, 0}; }
  void ScheduleFlush() override {}
  void ShowText(std::u16string_view shown) override { text = shown; }
  void ShowChange(std::size_t from, std::size_t to, std::u16string_view shown) override {
    text.replace(from, to - from, shown);
  }
  void Select(std::size_t, std::size_t) override {}
  void ScrollToCaret() override {}
};

// No line of a box may be longer than its control's limit; lines end at CR
// LF only.  Asked by the program for a longer line, the box changes nothing:
// SetText says so (a command then warns), ReplaceSelection reports the size
// of the text it was asked to hold as a failed allocation, which in the
// program ends in the failure report.  The lines here hold at most 8 bytes,
// so that the cases read as what they test.
class BoxModelLimitTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kLimit = 8;

  void SetUp() override {
    control_.max_line = kLimit;
    reported_ = 0;
    previous_ = SetAllocationFailureHandler([](std::size_t size) {
      reported_ = size;
      throw std::bad_alloc();
    });
  }
  void TearDown() override { SetAllocationFailureHandler(previous_); }

  MemoryControl control_;
  BoxModel model_{&control_, Measures{}};
  static inline std::size_t reported_ = 0;
  AllocationFailureHandler previous_ = nullptr;
};

TEST_F(BoxModelLimitTest, ProgramChangesThatMakeALineTooLongAreRefused) {
  constexpr std::int32_t kSetText = -2;
  struct Case {
    const char* name;
    std::string before;
    std::int32_t from, to;  // the bytes replaced, or kSetText for SetText
    std::string text;
    bool fits;
  } cases[] = {
      {"a line of the longest length", "old", kSetText, kSetText, "12345678", true},
      {"a line one byte longer", "old", kSetText, kSetText, "123456789", false},
      {"two lines of the longest length", "", kSetText, kSetText, "12345678\r\n12345678", true},
      {"a lone CR ends no line", "", kSetText, kSetText, "1234\r5678", false},
      {"a lone LF ends no line", "", kSetText, kSetText, "1234\n5678", false},
      {"LF CR ends no line", "", kSetText, kSetText, "123\n\r5678", false},
      {"an append past the longest line", "12345678", 8, 8, "9", false},
      {"an append after a line break", "12345678\r\n", 10, 10, "12345678", true},
      {"an appended LF ends the line at the CR before it", "1234567\r", 8, 8, "\n12345678", true},
      {"an append that breaks the line too late", "1234567", 7, 7, "89\r\nab", false},
      {"removing a line break joins the lines", "12345\r\n6789", 5, 7, "", false},
      {"typing between CR and LF splits the break", "1234\r\n5678", 5, 5, "-", false},
      {"a CR before a line break ends no line", "1234\r\n567", 4, 6, "\r\r\n", true},
      {"nothing put between the CR and LF of a line of the longest length", "12345678\r\n", 9, 9, "", true},
      {"text put between the CR and LF of a line of the longest length", "12345678\r\n", 9, 9, "\r", false},
      {"a new line break shortens the line", "12345678\r\nabc", 4, 4, "\r\n", true},
      {"a change in an earlier line", "1234\r\n12345678", 0, 4, "12345678", true},
      {"a change in an earlier line that passes", "1234\r\n12345678", 0, 0, "56789", false},
      {"replacing a selection in the last line", "ab\r\n1234567", 5, 7, "xyzw", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_.SetText(c.before);
    std::string after = c.text;
    if (c.from != kSetText) after = std::string(c.before).replace(c.from, c.to - c.from, c.text);
    reported_ = 0;
    if (c.from == kSetText) {
      EXPECT_EQ(model_.SetText(c.text), c.fits);
      EXPECT_EQ(Str(model_.Bytes()), c.fits ? after : c.before);
      EXPECT_EQ(reported_, 0u) << "a text refused is no failed allocation";
      continue;
    }
    const auto change = [&] {
      model_.SetSelection(c.from, c.to);
      model_.ReplaceSelection(c.text);
    };
    if (c.fits) {
      EXPECT_NO_THROW(change());
      EXPECT_EQ(Str(model_.Bytes()), after);
    } else {
      EXPECT_THROW(change(), std::bad_alloc);
      EXPECT_EQ(reported_, after.size()) << "the size of the text the box was asked to hold";
      EXPECT_EQ(Str(model_.Bytes()), c.before) << "the box is unchanged";
    }
  }
}

// A line break, the bytes CR LF, is one unit of the control's text: in the
// whole text, in an append that completes a lone CR, and in the user's Enter.
TEST(BoxModelLineBreakTest, ALineBreakIsOneUnit) {
  MemoryControl control;
  control.max_line = 1 << 20;
  BoxModel model(&control, Measures{});
  ASSERT_TRUE(model.SetText("a\r\n\xD6\xD0\r\nb"));
  ASSERT_TRUE(model.Flush());
  EXPECT_EQ(control.text, u"a\n\u4E2D\nb");
  EXPECT_EQ(model.ControlUnits(), 5u);

  model.SetSelection(8, 8);
  model.ReplaceSelection("\r");
  ASSERT_TRUE(model.Flush());
  EXPECT_EQ(control.text, u"a\n\u4E2D\nb\u240D") << "a lone CR shows as its stand-in";
  model.ReplaceSelection("\n");
  ASSERT_TRUE(model.Flush());
  EXPECT_EQ(control.text, u"a\n\u4E2D\nb\n") << "the CR and the LF after it are one line break";
  EXPECT_EQ(model.ControlUnits(), 6u);

  // The user's Enter after "a": one unit in, CR LF in the bytes.
  control.text.insert(1, u"\n");
  const std::optional<Repair> repair = model.UserReplaced(1, 0, u"\n", 7);
  ASSERT_TRUE(repair.has_value());
  EXPECT_EQ(Str(model.Bytes()), "a\r\n\r\n\xD6\xD0\r\nb\r\n");
  EXPECT_EQ(model.ControlUnits(), 7u);
  EXPECT_EQ(repair->caret, 2u) << "after the one unit typed";
  const std::u16string_view fresh(repair->text.data(), repair->text.size());
  EXPECT_EQ(std::u16string_view(control.text).substr(repair->from, repair->to - repair->from), fresh)
      << "the control shows already what the bytes read as";
}

// The text the model gives its control stands for memory outside the
// program: a test that makes the program's own requests fail must not make
// the box fail to show its text.
TEST(BoxModelHeapTest, TheControlsTextIsOutsideTheProgramsAccount) {
  MemoryControl control;
  control.max_line = 1 << 20;
  BoxModel model(&control, Measures{});
  const std::string text(4096, 'a');
  ASSERT_TRUE(model.SetText(text));
  SetAllocationFailureThresholdForTesting(1024);
  const bool flushed = model.Flush();
  bool program_refused = false;
  try {
    HeapAllocator<char>().deallocate(HeapAllocator<char>().allocate(2048), 2048);
  } catch (const std::bad_alloc&) {
    program_refused = true;
  }
  SetAllocationFailureThresholdForTesting(static_cast<std::size_t>(-1));
  EXPECT_TRUE(flushed);
  EXPECT_EQ(control.text, std::u16string(text.size(), u'a')) << "the control shows the whole text";
  EXPECT_TRUE(program_refused) << "the program's own request of the same size is refused";
}

// A whole text reaches the control in pieces of a few bytes here: each cut
// where a character begins (a CR LF is one), the pieces add up to the
// text's view.
TEST(BoxModelPiecesTest, AWholeTextIsShownInPiecesThatAddUp) {
  const std::string texts[] = {
      "ab\r\ncd",
      "\xD6\xD0\xCE\xC4\r\n\r\nx\xD6\xD0",  // 中文, two line breaks, x中
      "a\rb\n\r\r\n\x81",                      // lone CR and LF, a lone lead byte at the end
      std::string(40, '\xD6') + "\r\n",
  };
  for (const std::string& text : texts) {
    for (std::size_t piece = 1; piece <= 4; ++piece) {
      SCOPED_TRACE("pieces of " + std::to_string(piece) + " bytes, text of " + std::to_string(text.size()));
      MemoryControl control;
      control.max_line = 1 << 20;
      BoxModel model(&control, Measures{.mark_bytes = 2, .show_piece_bytes = piece});
      ASSERT_TRUE(model.SetText(text));
      model.Flush();
      std::u16string view(text.size(), u'\0');
      view.resize(cp936::BytesToView(text, view.data()));
      EXPECT_EQ(control.text, view);
      EXPECT_EQ(model.ControlUnits(), view.size());
    }
  }
}

}  // namespace
}  // namespace quorbel::box
