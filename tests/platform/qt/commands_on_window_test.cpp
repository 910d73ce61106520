// The two commands on the real window, driven by its buttons.
#include <gtest/gtest.h>

#include <QTest>
#include <iterator>
#include <string>
#include <vector>

#include "shell/commands.h"
#include "conversion/worked_examples.h"
#include "platform/qt/window_fixture.h"

namespace quorbel {
namespace {

using namespace Qt::StringLiterals;
using testing::Commit;
using testing::MessageBoxWatcher;
using testing::ProcessEvents;
using testing::Str;

class CommandsTest : public testing::WindowTest {};

TEST_F(CommandsTest, ConvertWorkedExamples) {
  std::vector<testing::ConvertExample> cases(std::begin(testing::kConvertExamples),
                                             std::end(testing::kConvertExamples));
  cases.push_back({"high bytes", "\x80\xFF", "80 FF "});
  for (const testing::ConvertExample& c : cases) {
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
  for (const testing::ReverseExample& c : testing::kReverseExamples) {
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

// A result longer than the box's longest line warns before either box
// changes, and the program goes on.  Here the limit is moved around a result
// of ten bytes of text, whose listing is thirty.
TEST_F(CommandsTest, AResultTheBoxCannotShowWarnsAndKeepsBothBoxes) {
  const std::string listing = "41 41 41 41 41 41 41 41 41 41 ";
  struct Case {
    const char* name;
    Unit button;
    std::size_t limit;
    std::string text_after, hex_after;  // the boxes start as "0123456789" and the listing
    QString warning;                    // empty: none
  } cases[] = {
      {"convert, a listing one byte past the limit", Unit::按钮1, 29, "0123456789", listing, u"Hex内容过长"_s},
      {"convert, a listing at the limit", Unit::按钮1, 30, "0123456789", "30 31 32 33 34 35 36 37 38 39 ", {}},
      {"convert, a listing under the limit", Unit::按钮1, 31, "0123456789", "30 31 32 33 34 35 36 37 38 39 ", {}},
      {"reverse, a text one byte past the limit", Unit::按钮2, 9, "0123456789", listing, u"Text内容过长"_s},
      {"reverse, a text at the limit", Unit::按钮2, 10, "AAAAAAAAAA", listing, {}},
      {"reverse, a text under the limit", Unit::按钮2, 11, "AAAAAAAAAA", listing, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, "0123456789");
    SetBoxText(Unit::编辑框2, listing);
    ProcessEvents();
    qt::SetMaxLineBytesForTesting(c.limit);
    MessageBoxWatcher watcher;
    Click(c.button);
    qt::SetMaxLineBytesForTesting(qt::kMaxLineBytes);
    EXPECT_EQ(Text(), c.text_after);
    EXPECT_EQ(Hex(), c.hex_after);
    if (c.warning.isEmpty()) {
      EXPECT_TRUE(watcher.boxes().empty());
    } else {
      ASSERT_EQ(watcher.boxes().size(), 1u);
      EXPECT_EQ(watcher.boxes()[0].title, u"信息："_s);
      EXPECT_EQ(watcher.boxes()[0].text, c.warning);
      EXPECT_EQ(watcher.boxes()[0].icon, QMessageBox::Warning);
      EXPECT_EQ(watcher.boxes()[0].button_count, 1);
      EXPECT_EQ(watcher.boxes()[0].modality, Qt::ApplicationModal);
    }
    // The program goes on: the window is there and takes the next command.
    ASSERT_NE(Window(), nullptr);
    SetBoxText(Unit::编辑框1, "z");
    Click(Unit::按钮1);
    EXPECT_EQ(Hex(), "7A ");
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
