// 64 MiB of text and its 192 MiB listing through the real window: a command
// either completes with exactly the right result, or warns that the result
// is too long for its box and changes neither box; never a crash, never the
// failure report, and never an endless wait (the test's timeout).
//
// Which of the two is due follows from the boxes' stated limit
// (platform/qt/edit_box.h): no line longer than kMaxLineBytes, 192 MiB.  The
// listing of 64 MiB of text is one line of 192 MiB and still fits; one byte
// more of text would make a line too long.  The same listing with line
// breaks inside pieces reads back to the whole text.  Each case runs in a process
// of its own and takes up to a few GB and a minute or two; the time and
// memory figures are bench/huge_inputs'.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <cstdio>
#include <string>

#include "bench/sample_text.h"
#include "listing_rules.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/window_fixture.h"

namespace quorbel {
namespace {

using testing::ExpectedListing;
using testing::MessageBoxWatcher;
using testing::ProcessEvents;

constexpr std::size_t kTextBytes = 64 * bench::kMiB;

// Prints every message box that opens, for the parent to match, and closes
// it; then the child prints "ok" or "wrong" for the boxes afterwards.
void PrintMessageBoxes() {
  new MessageBoxWatcher([] {  // lives until the process ends
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        std::fprintf(stderr, "box=[%s]\n", box->text().toUtf8().replace('\n', '|').constData());
      }
    }
  });
}

// Sample text of exactly `size` bytes.
std::string TextOf(std::size_t size) {
  std::string text = bench::SampleText(size);
  text.resize(size, 'x');
  return text;
}

// The listing with a line break inside every 1024th piece ("4\r\n1"), which
// reads as the same byte.
std::string FoldedListing(const std::string& text) {
  std::string listing;
  listing.reserve(text.size() * 3 + text.size() / 512);
  const std::string plain = ExpectedListing(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    listing += plain[3 * i];
    if (i % 1024 == 1023) listing += "\r\n";
    listing += plain[3 * i + 1];
    listing += ' ';
  }
  return listing;
}

class HugeInputTest : public testing::WindowTest {};

// At the real limit: the listing of kMaxLineBytes / 3 bytes of text is
// exactly one longest line and is shown; one byte more warns and keeps both
// boxes.
TEST_F(HugeInputTest, ConvertAtTheLongestLine) {
  static_assert(qt::kMaxLineBytes % 3 == 0);
  struct Case {
    const char* name;
    std::size_t text_bytes;
    bool fits;
  } cases[] = {
      {"a listing of exactly the longest line", qt::kMaxLineBytes / 3, true},
      {"one byte of text more", qt::kMaxLineBytes / 3 + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          const std::string text = TextOf(c.text_bytes);
          SetBoxText(Unit::编辑框1, text);
          SetBoxText(Unit::编辑框2, "old");
          ProcessEvents();
          PrintMessageBoxes();
          Click(Unit::按钮1);
          const bool right = Text() == text && Hex() == (c.fits ? ExpectedListing(text) : "old");
          std::fprintf(stderr, "%s\n", right ? "ok" : "wrong");
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), c.fits ? "(^|\n)ok\n" : "(^|\n)box=\\[Hex内容过长\\]\nok\n");
  }
}

TEST_F(HugeInputTest, AListingLongerThanTheLongestLineIsNotTakenByTheHexBox) {
  std::string listing = ExpectedListing(TextOf(qt::kMaxLineBytes / 3));
  SetBoxText(Unit::编辑框2, "old");
  listing += "41 ";
  EXPECT_FALSE(SetBoxText(Unit::编辑框2, listing));
  EXPECT_EQ(Hex(), "old");
}

TEST_F(HugeInputTest, ItsListingInLinesReadsBackToTheText) {
  EXPECT_EXIT(
      {
        const std::string text = bench::SampleText(kTextBytes);
        PrintMessageBoxes();
        SetBoxText(Unit::编辑框2, FoldedListing(text));
        ProcessEvents();
        Click(Unit::按钮2);
        std::fprintf(stderr, "%s\n", Text() == text ? "ok" : "wrong");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "(^|\n)ok\n");
}

}  // namespace
}  // namespace quorbel
