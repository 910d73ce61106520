// The two commands on the real window, driven by its buttons.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "conversion/commands.h"
#include "window_fixture.h"

namespace quorbel {
namespace {

using namespace Qt::StringLiterals;
using testing::Commit;
using testing::MessageBoxWatcher;
using testing::ProcessEvents;
using testing::Str;

class CommandsTest : public testing::WindowTest {};

TEST_F(CommandsTest, ConvertWorkedExamples) {
  struct Case {
    const char* name;
    std::string text;
    std::string listing;
  } cases[] = {
      {"abc", "abc", "61 62 63 "},
      {"two lines", "a\r\nb", "61 0D 0A 62 "},
      {"double-byte character", "\xD6\xD0", "D6 D0 "},
      {"Hi 5", "Hi 5", "48 69 20 35 "},
      {"one space", " ", "20 "},
      {"one tab", "\t", "09 "},
      {"high bytes", "\x80\xFF", "80 FF "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, c.text);
    Click(Unit::按钮1);
    EXPECT_EQ(Hex(), c.listing);
    EXPECT_EQ(Text(), c.text) << "the text box is never written";
  }
}

TEST_F(CommandsTest, TypedTextConverts) {
  QTest::keyClicks(Box(Unit::编辑框1), "a");
  QTest::keyClick(Box(Unit::编辑框1), Qt::Key_Return);
  QTest::keyClicks(Box(Unit::编辑框1), "b");
  Click(Unit::按钮1);
  EXPECT_EQ(Hex(), "61 0D 0A 62 ");
  EXPECT_EQ(Box(Unit::编辑框2)->toPlainText(), u"61 0D 0A 62 "_s);

  SetBoxText(Unit::编辑框1, "");
  ProcessEvents();
  Commit(Box(Unit::编辑框1), u"中文 ok"_s);
  Click(Unit::按钮1);
  EXPECT_EQ(Hex(), "D6 D0 CE C4 20 6F 6B ");
}

TEST_F(CommandsTest, ConvertingTwiceLeavesOneListing) {
  SetBoxText(Unit::编辑框1, "ab");
  Click(Unit::按钮1);
  Click(Unit::按钮1);
  EXPECT_EQ(Hex(), "61 62 ");
}

TEST_F(CommandsTest, ReverseWorkedExamples) {
  struct Case {
    const char* name;
    std::string listing;
    std::string text;
  } cases[] = {
      {"written by convert", "61 62 63 ", "abc"},
      {"no trailing space", "61 62 63", "abc"},
      {"lower-case letter counts 0", "7a 7A", "pz"},
      {"one character doubled", "5", "U"},
      {"middle ignored", "414 42", "DB"},
      {"two spaces end the text", "41  42", "A"},
      {"leading space empties the text", " 41 42", ""},
      {"zero byte ends the text", "41 00 42", "A"},
      {"two trailing spaces", "61 62 63  ", "abc"},
      {"lines without spaces are one piece", "41\r\n42\r\n43", "C"},
      {"piece across a line break", "41 42\r\n43 44", "ACD"},
      {"one space", " ", ""},
      {"not digits", "zz", ""},
      {"double-byte character", "D6 D0 ", "\xD6\xD0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, "old text");
    SetBoxText(Unit::编辑框2, c.listing);
    Click(Unit::按钮2);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Hex(), c.listing) << "the Hex box is never written";
  }
  EXPECT_EQ(Box(Unit::编辑框1)->toPlainText(), u"中"_s);
}

TEST_F(CommandsTest, EmptySourceBoxOnlyWarns) {
  struct Case {
    const char* name;
    Unit button;
    std::string text_before, hex_before;
    QString warning;
  } cases[] = {
      {"convert", Unit::按钮1, "", "61 ", u"Text内容不能为空"_s},
      {"reverse", Unit::按钮2, "kept", "", u"Hex内容不能为空"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, c.text_before);
    SetBoxText(Unit::编辑框2, c.hex_before);
    ProcessEvents();
    MessageBoxWatcher watcher;
    Click(c.button);
    ASSERT_EQ(watcher.boxes().size(), 1u);
    EXPECT_EQ(watcher.boxes()[0].title, u"信息："_s);
    EXPECT_EQ(watcher.boxes()[0].text, c.warning);
    EXPECT_EQ(watcher.boxes()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(watcher.boxes()[0].button_count, 1);
    EXPECT_EQ(Text(), c.text_before);
    EXPECT_EQ(Hex(), c.hex_before);
  }
}

TEST_F(CommandsTest, WhileTheWarningIsOpenClicksOnTheWindowRunNothing) {
  SetBoxText(Unit::编辑框2, "41 ");
  ProcessEvents();
  MessageBoxWatcher watcher([] {
    ClickAsUser(Unit::按钮2);
    ClickAsUser(Unit::按钮1);
  });
  Click(Unit::按钮1);  // the text box is empty: the warning opens
  ASSERT_EQ(watcher.boxes().size(), 1u) << "a second command ran while the box was open";
  EXPECT_EQ(watcher.boxes()[0].modality, Qt::ApplicationModal);
  EXPECT_EQ(Text(), "") << "反转 ran while the box was open";

  // Once the box is closed, the same click works again.
  ClickAsUser(Unit::按钮2);
  EXPECT_EQ(Text(), "A");
}

// Every text of one or two non-zero bytes converts to a listing of three
// characters per byte and reverses back to itself, through the real boxes.
TEST_F(CommandsTest, EveryOneAndTwoByteTextRoundTrips) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int texts = 0;
  for (int a = 1; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string text(1, static_cast<char>(a));
      if (b != 0) text.push_back(static_cast<char>(b));
      std::string listing;
      for (unsigned char byte : text) listing += {kDigits[byte >> 4], kDigits[byte & 0xF], ' '};

      SetBoxText(Unit::编辑框1, text);
      ConvertCommand();
      ASSERT_EQ(Hex(), listing);
      SetBoxText(Unit::编辑框1, "");
      ReverseCommand();
      ASSERT_EQ(Text(), text);
      ProcessEvents();
      ++texts;
    }
  }
  EXPECT_EQ(texts, 255 + 255 * 255);
}

}  // namespace
}  // namespace quorbel
