// quorbel-hex and the real window give the same bytes: a text pasted into
// the text box and listed by 转换 is what quorbel-hex lists for the same
// UTF-8, and what 反转 puts into the box is what quorbel-hex -r writes.
// Where a file is not a box, the tests say so: the box's stand-ins, a
// file's byte-order mark, and the byte FF, which a box shows as its
// stand-in and a file reads as U+F8F5.
#include <gtest/gtest.h>

#include <QClipboard>
#include <string>
#include <vector>

#include "cli/run_program.h"
#include "listing_rules.h"
#include "platform/qt/window_fixture.h"

#ifndef QUORBEL_HEX
#error "QUORBEL_HEX is the path of the program, set by the build"
#endif

namespace quorbel {
namespace {

using testing::ProcessEvents;
using testing::ProgramRun;

ProgramRun RunQuorbelHex(std::vector<std::string> args, std::string input) {
  return testing::RunProgram({QUORBEL_HEX, std::move(args), std::move(input)});
}

class SameAsWindowTest : public testing::WindowTest {
 protected:
  // Pastes `utf8` into the empty text box and presses 转换.
  void PasteAndConvert(const std::string& utf8) {
    SetBoxText(Unit::编辑框1, "");
    SetBoxText(Unit::编辑框2, "");
    ProcessEvents();
    Box(Unit::编辑框1)->setFocus();
    QApplication::clipboard()->setText(QString::fromUtf8(utf8));
    Box(Unit::编辑框1)->paste();
    ProcessEvents();
    Click(Unit::按钮1);
  }
};

TEST_F(SameAsWindowTest, APastedTextListsAsQuorbelHexListsItsUtf8) {
  struct Case {
    const char* name;
    std::string utf8;
  } cases[] = {
      {"ASCII", "Hi 5"},
      {"Chinese and ASCII", "中文 ok，十六进制"},
      {"LF", "a\nb\n"},
      {"CR LF", "a\r\nb"},
      {"a lone CR", "a\rb"},
      {"the line separator", "line\u2028break"},
      {"the paragraph separator", "para\u2029graph"},
      {"a character outside the code page", "ก Thai"},
      {"a character beyond the BMP", "\U0001F600!"},
      {"the euro sign and full-width digits", "€１２"},
      {"U+F8F5, which Windows writes as FF", "a\uF8F5b"},
      {"a tab", "a\tb"},
      {"the user-defined area", "\uE000\uE4C5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PasteAndConvert(c.utf8);
    const ProgramRun run = RunQuorbelHex({"-n"}, c.utf8);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, Hex());
  }
}

// Where a file is not a box: a paste takes the box's stand-ins back to their
// bytes, while in a file they are characters outside the code page; and a
// file's leading byte-order mark is its signature, while a paste holds no
// such thing.
TEST_F(SameAsWindowTest, AFileIsNotABoxWhereTheBoxHasStandIns) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string window;
    std::string file;
  } cases[] = {
      {"the lone-CR stand-in", "\u240D", "0D ", "3F "},
      {"the lone-LF stand-in", "\u240A", "0A ", "3F "},
      {"a byte's stand-in", "\uF7B0x", "B0 78 ", "3F 78 "},
      {"the stand-in of FF", "\uF7FF", "FF ", "3F "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PasteAndConvert(c.utf8);
    EXPECT_EQ(Hex(), c.window);
    const ProgramRun run = RunQuorbelHex({"-n"}, c.utf8);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.file);
  }
}

TEST_F(SameAsWindowTest, RawBytesListAsTheWindowListsThem) {
  const std::string texts[] = {"abc", "\xD6\xD0\r\n\x80", "\xFF\x81 \r\n\r", "\xB0"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::ExpectedListing(text));
    SetBoxText(Unit::编辑框1, text);
    Click(Unit::按钮1);
    const ProgramRun run = RunQuorbelHex({"--raw", "-n"}, text);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, Hex());
  }
}

// 反转 on the real boxes and quorbel-hex -r on the same listing: raw, the
// same bytes up to the first zero byte, where the window's text ends (raw
// keeps the rest too), and as UTF-8 the text the box shows (CR LF a line
// break).
TEST_F(SameAsWindowTest, AListingReadsBackAsTheWindowReadsIt) {
  const std::string listings[] = {
      "D6 D0 CE C4 0D 0A 61 ",
      "7a 7A 414 42",
      "41  42",
      "48 \xB0 49 20 80 ",
      "41\r\n42 43 44 ",
  };
  for (const std::string& listing : listings) {
    SCOPED_TRACE(listing);
    SetBoxText(Unit::编辑框2, listing);
    Click(Unit::按钮2);
    const ProgramRun raw = RunQuorbelHex({"-r", "--raw"}, listing);
    EXPECT_EQ(raw.exit_code, 0) << raw.err;
    EXPECT_EQ(raw.out.substr(0, raw.out.find('\0')), Text());
    const std::vector<std::uint8_t> bytes = testing::ExpectedBytes(listing);
    EXPECT_EQ(raw.out, std::string(bytes.begin(), bytes.end()));
    const ProgramRun utf8 = RunQuorbelHex({"-r"}, listing);
    EXPECT_EQ(utf8.exit_code, 0) << utf8.err;
    EXPECT_EQ(utf8.out, Box(Unit::编辑框1)->toPlainText().toStdString());
  }
}

// Where a file is not a box, read back: 反转 and quorbel-hex -r give the
// same bytes, but the box shows FF as its stand-in (U+F7FF), which types
// back as FF, while a file reads FF as the character Windows writes as FF,
// U+F8F5.
TEST_F(SameAsWindowTest, AFileReadsFFWhereTheBoxShowsItsStandIn) {
  const std::string listing = "41 FF 42 FF ";
  SetBoxText(Unit::编辑框2, listing);
  Click(Unit::按钮2);
  EXPECT_EQ(Text(), "A\xFF" "B\xFF");
  EXPECT_EQ(Box(Unit::编辑框1)->toPlainText().toStdString(), "A\uF7FFB\uF7FF");
  const ProgramRun raw = RunQuorbelHex({"-r", "--raw"}, listing);
  EXPECT_EQ(raw.exit_code, 0) << raw.err;
  EXPECT_EQ(raw.out, Text());
  const ProgramRun utf8 = RunQuorbelHex({"-r"}, listing);
  EXPECT_EQ(utf8.exit_code, 0) << utf8.err;
  EXPECT_EQ(utf8.out, "A\uF8F5B\uF8F5");
}

}  // namespace
}  // namespace quorbel
