// 64 MiB of text and its 192 MiB listing through the real window: a command
// either completes with exactly the right result, or ends in the failure
// report naming the size of the text that a box was asked to hold, with exit
// code 255; never a crash, and never an endless wait (the test's timeout).
//
// Which of the two is due follows from the boxes' stated limit
// (platform/qt/edit_box.h): no line longer than kMaxLineBytes.  The listing
// of 64 MiB of text is one line of 192 MiB, so converting it ends in the
// report at the append that passes the limit, and the listing cannot be put
// into the Hex box at all; the same listing with line breaks inside pieces
// reads back to the whole text.  Each case runs in a process of its own and
// takes up to a few GB and a minute or two; the time and memory figures are
// bench/huge_inputs'.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <cstdio>
#include <string>

#include "bench/sample_text.h"
#include "listing_rules.h"
#include "platform/qt/edit_box.h"
#include "window_fixture.h"

namespace quorbel {
namespace {

using testing::ExpectedListing;
using testing::MessageBoxWatcher;
using testing::ProcessEvents;

constexpr std::size_t kTextBytes = 64 * bench::kMiB;

// What the child prints, for the parent to match: the report's text when it
// opens (it is then closed, and the program ends with 255), else "ok" or
// "wrong" for the command's result.
void PrintTheReport() {
  new MessageBoxWatcher([] {  // lives until the process ends with the report
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        std::fprintf(stderr, "report=[%s]\n", box->text().toUtf8().replace('\n', '|').constData());
      }
    }
  });
}

std::string Report(std::size_t size) {
  return "report=\\[运行时出错!\\|\\|错误信息：分配 " + std::to_string(size) + " 字节内存失败!\\|\\]";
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

TEST_F(HugeInputTest, Convert64MiBCompletesOrEndsInTheReport) {
  const std::size_t listing_bytes = 3 * bench::SampleText(kTextBytes).size();
  // The append that passes the longest line asks for one piece more.
  const bool fits = listing_bytes <= qt::kMaxLineBytes;
  EXPECT_EXIT(
      {
        const std::string text = bench::SampleText(kTextBytes);
        SetBoxText(Unit::编辑框1, text);
        ProcessEvents();
        PrintTheReport();
        Click(Unit::按钮1);
        std::fprintf(stderr, "%s\n", Hex() == ExpectedListing(text) ? "ok" : "wrong");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(fits ? 0 : 255), fits ? "(^|\n)ok\n" : Report((qt::kMaxLineBytes / 3 + 1) * 3));
}

TEST_F(HugeInputTest, ItsListingOnOneLineEndsInTheReportWhenPutIntoTheHexBox) {
  const std::size_t listing_bytes = 3 * bench::SampleText(kTextBytes).size();
  const bool fits = listing_bytes <= qt::kMaxLineBytes;
  EXPECT_EXIT(
      {
        const std::string text = bench::SampleText(kTextBytes);
        PrintTheReport();
        SetBoxText(Unit::编辑框2, ExpectedListing(text));
        Click(Unit::按钮2);
        std::fprintf(stderr, "%s\n", Text() == text ? "ok" : "wrong");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(fits ? 0 : 255), fits ? "(^|\n)ok\n" : Report(listing_bytes));
}

TEST_F(HugeInputTest, ItsListingInLinesReadsBackToTheText) {
  EXPECT_EXIT(
      {
        const std::string text = bench::SampleText(kTextBytes);
        PrintTheReport();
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
