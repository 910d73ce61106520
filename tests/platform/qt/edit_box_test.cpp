#include "platform/qt/edit_box.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QTest>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "conversion/heap.h"
#include "platform/qt/edit_box_fixture.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/view_text.h"

namespace quorbel::qt {
namespace {

using namespace Qt::StringLiterals;
using quorbel::testing::Commit;
using quorbel::testing::ProcessEvents;
using quorbel::testing::Str;

TEST_F(EditBoxTest, TypedLinesReadAsCrLf) {
  QTest::keyClicks(&box_, "a");
  QTest::keyClick(&box_, Qt::Key_Return);
  QTest::keyClicks(&box_, "b");
  EXPECT_EQ(Bytes(), "a\r\nb");
  EXPECT_EQ(box_.Model().TextLength(), 4);
}

TEST_F(EditBoxTest, ShiftEnterAlsoStartsALine) {
  QTest::keyClicks(&box_, "a");
  QTest::keyClick(&box_, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(&box_, "b");
  EXPECT_EQ(Bytes(), "a\r\nb");
}

TEST_F(EditBoxTest, TypedChineseIsCodePage936AndForeignCharactersBecomeQuestionMarks) {
  Commit(&box_, u"中"_s);
  Commit(&box_, u"\U0001F600"_s);
  Commit(&box_, u"\u0E01x"_s);
  EXPECT_EQ(Bytes(), "\xD6\xD0??x");
  EXPECT_EQ(box_.toPlainText(), u"中??x"_s);
  EXPECT_EQ(box_.CurrentSelection().caret, 4) << "the caret stays after the typed text";
}

TEST_F(EditBoxTest, PastedTextIsConverted) {
  QApplication::clipboard()->setText(u"x\ny\r\n中"_s);
  box_.paste();
  EXPECT_EQ(Bytes(), "x\r\ny\r\n\xD6\xD0");
}

TEST_F(EditBoxTest, UndoOfTypingRestoresTheBytes) {
  box_.Model().SetText("ab");
  ProcessEvents();
  QTest::keyClick(&box_, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(&box_, "cd");
  EXPECT_EQ(Bytes(), "abcd");
  QTest::keyClick(&box_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), "ab");
}

// Characters a QTextDocument would take for its own (U+FDD0, U+FDD1 mark
// its blocks) are text like any other: outside the code page, "?".
TEST_F(EditBoxTest, PastedNoncharactersAreQuestionMarks) {
  QApplication::clipboard()->setText(u"a\uFDD0b\uFDD1c"_s);
  QTest::keyClick(&box_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), "a?b?c");
}

// Bytes set into the box come back unchanged, also after the user types at
// their end; what was typed follows them.  Every string of one or two
// non-zero bytes.
TEST_F(EditBoxTest, EveryOneAndTwoByteStringSurvivesTypingAtItsEnd) {
  for (int a = 1; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string bytes(1, static_cast<char>(a));
      if (b != 0) bytes.push_back(static_cast<char>(b));
      box_.Model().SetText(bytes);
      ASSERT_EQ(Str(box_.Model().Bytes()), bytes);
      box_.SyncView();
      QTest::keyClick(&box_, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(&box_, Qt::Key_A);
      ASSERT_EQ(Str(box_.Model().Bytes()), bytes + "a") << a << " " << b;
      ASSERT_EQ(box_.toPlainText(), ViewOf(bytes + "a")) << a << " " << b;
    }
  }
}

TEST_F(EditBoxTest, EditsNextToStandInsJoinAndSplitCharacters) {
  struct Case {
    const char* name;
    std::string before;
    int caret;  // view position
    std::function<void(EditBox*)> edit;
    std::string after;
  } cases[] = {
      {"lone lead byte takes a typed trail byte", "\xB0", 1,
       [](EditBox* b) { QTest::keyClicks(b, "A"); }, "\xB0" "A"},
      {"removing what stood between CR and LF makes a line break", "\rx\n", 2,
       [](EditBox* b) { QTest::keyClick(b, Qt::Key_Backspace); }, "\r\n"},
      {"typing after a lone CR keeps it lone", "\rx\n", 1,
       [](EditBox* b) { QTest::keyClicks(b, "z"); }, "\rzx\n"},
      {"deleting what stood between a lead and a trail byte", "\xB0" "1\xD0", 1,
       [](EditBox* b) { QTest::keyClick(b, Qt::Key_Delete); }, "\xB0\xD0"},
      {"Enter after a lone lead byte", "\xD6", 1,
       [](EditBox* b) { QTest::keyClick(b, Qt::Key_Return); }, "\xD6\r\n"},
      {"Backspace over a line break removes CR and LF", "a\r\nb", 2,
       [](EditBox* b) { QTest::keyClick(b, Qt::Key_Backspace); }, "ab"},
      {"typing in the middle of stand-ins", "\xFF\n\r\xFF", 2,
       [](EditBox* b) { Commit(b, u"中"_s); }, "\xFF\n\xD6\xD0\r\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box_.Model().SetText(c.before);
    ProcessEvents();
    MoveCaretTo(c.caret);
    c.edit(&box_);
    EXPECT_EQ(Bytes(), c.after);
  }
}

// Random edits next to CR, LF and lone bytes, several in a row on the same
// text.  The expected bytes are worked out on the characters the view shows
// before each edit: an edit removes or inserts whole characters, and every
// other byte stays.
TEST_F(EditBoxTest, RandomEditsChangeOnlyTheEditedCharacters) {
  std::mt19937 random(20261215);
  const std::string pieces[] = {"\r", "\n", "\xB0", "\xD6\xD0", "a", "\xFF", "\r\n", "A", "1", " "};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int i = random() % 12; i > 0; --i) bytes += pieces[random() % std::size(pieces)];
    box_.Model().SetText(bytes);
    ProcessEvents();
    for (int edit = 0; edit < 5; ++edit) {
      std::vector<std::string> chars;  // the bytes of each character of the view
      for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = cp936::DecodeAt(bytes, i).bytes;
        chars.push_back(bytes.substr(i, n));
        i += n;
      }
      const int caret = static_cast<int>(random() % (chars.size() + 1));
      MoveCaretTo(caret);
      switch (random() % 5) {
        case 0:
          QTest::keyClick(&box_, Qt::Key_Backspace);
          if (caret > 0) chars.erase(chars.begin() + caret - 1);
          break;
        case 1:
          QTest::keyClick(&box_, Qt::Key_Delete);
          if (caret < static_cast<int>(chars.size())) chars.erase(chars.begin() + caret);
          break;
        case 2:
          QTest::keyClick(&box_, Qt::Key_Return);
          chars.insert(chars.begin() + caret, "\r\n");
          break;
        case 3:
          QTest::keyClicks(&box_, "x");
          chars.insert(chars.begin() + caret, "x");
          break;
        default:
          Commit(&box_, u"A\u4E2D"_s);
          chars.insert(chars.begin() + caret, "A\xD6\xD0");
          break;
      }
      bytes.clear();
      for (const std::string& c : chars) bytes += c;
      ASSERT_EQ(Bytes(), bytes) << "round " << round << ", edit " << edit;
    }
  }
}

TEST_F(EditBoxTest, TypingThenErasingBackToALoneLeadByteJoinsItWithTheNextByte) {
  box_.Model().SetText("\x81 b");
  ProcessEvents();
  MoveCaretTo(2);
  QTest::keyClicks(&box_, "x");
  QTest::keyClick(&box_, Qt::Key_Backspace);
  QTest::keyClick(&box_, Qt::Key_Backspace);
  EXPECT_EQ(Bytes(), "\x81" "b");
  QTest::keyClick(&box_, Qt::Key_End);
  QTest::keyClick(&box_, Qt::Key_Backspace);
  EXPECT_EQ(Bytes(), "") << "the joined character is erased whole";
}

TEST_F(EditBoxTest, SelectionPrimitives) {
  box_.Model().SetText("abcdef");
  box_.Model().SetSelection(1, 3);
  EXPECT_EQ(box_.Model().Selection().anchor, 1u);
  EXPECT_EQ(box_.Model().Selection().caret, 3u);
  box_.Model().SetSelection(0, -1);
  EXPECT_EQ(box_.Model().Selection().anchor, 0u);
  EXPECT_EQ(box_.Model().Selection().caret, 6u);
  box_.Model().SetSelection(-1, 0);
  EXPECT_EQ(box_.Model().Selection().anchor, 6u) << "start -1 keeps the caret and drops the selection";
  box_.Model().SetSelection(4, 100);
  EXPECT_EQ(box_.Model().Selection().caret, 6u);
  box_.Model().ReplaceSelection("XY");
  EXPECT_EQ(Bytes(), "abcdXY");
  EXPECT_EQ(box_.Model().Selection().caret, 6u);
  // The view shows the selection made in bytes.
  box_.Model().SetSelection(1, 3);
  ProcessEvents();
  EXPECT_EQ(box_.CurrentSelection(), (EditBox::Selection{1, 3}));
}

TEST_F(EditBoxTest, UserSelectionIsReadInBytes) {
  box_.Model().SetText("\xD6\xD0" "ab\r\ncd");
  ProcessEvents();
  box_.SetSelection(1, 5);  // "ab", the line break, "c"
  EXPECT_EQ(box_.Model().Selection().anchor, 2u);
  EXPECT_EQ(box_.Model().Selection().caret, 7u);
  box_.Model().ReplaceSelection("-");
  EXPECT_EQ(Bytes(), "\xD6\xD0-d");
}

TEST_F(EditBoxTest, AppendsJoinTheLastCharacterAndCannotBeUndone) {
  box_.Model().SetText("a\xD6");
  ProcessEvents();
  box_.Model().SetSelection(2, 2);
  box_.Model().ReplaceSelection("\xD0\r");
  ProcessEvents();
  box_.Model().SetSelection(4, 4);
  box_.Model().ReplaceSelection("\nb");
  EXPECT_EQ(Bytes(), "a\xD6\xD0\r\nb");
  EXPECT_EQ(box_.toPlainText(), u"a中\nb"_s);
  QTest::keyClick(&box_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), "a\xD6\xD0\r\nb");
}

TEST_F(EditBoxTest, SetTextEndsAtAZeroByte) {
  box_.Model().SetText(TextView("ab\0cd", 5));
  EXPECT_EQ(Bytes(), "ab");
  box_.Model().SetText(TextView());
  EXPECT_EQ(Bytes(), "");
}

// No line of a box may be longer than kMaxLineBytes: Qt lays a line out in
// one piece and cannot lay out much longer ones.  Lines end at CR LF only.
// Asked by the program for a longer line, the box changes nothing: SetText
// says so (a command then warns), ReplaceSelection reports the size of the
// text it was asked to hold as a failed allocation, which in the program ends
// in the failure report.  Most cases run with lines of at most 8 bytes, so
// that they read as what they test.
class EditBoxLimitTest : public EditBoxTest {
 protected:
  static constexpr std::size_t kLimit = 8;

  void SetUp() override {
    EditBoxTest::SetUp();
    reported_ = 0;
    previous_ = SetAllocationFailureHandler([](std::size_t size) {
      reported_ = size;
      throw std::bad_alloc();
    });
    SetMaxLineBytesForTesting(kLimit);
  }
  void TearDown() override {
    SetMaxLineBytesForTesting(kMaxLineBytes);
    // No huge text may reach the event loop, which would lay it out for a
    // minute.
    box_.Model().SetText("");
    SetAllocationFailureHandler(previous_);
  }

  static inline std::size_t reported_ = 0;
  AllocationFailureHandler previous_ = nullptr;
};

// Appends count the last line as they go: a listing of one line, appended
// piece by piece as the convert does, is refused at the piece that passes the
// longest line, and not before; after any other change the last line is
// counted anew.
TEST_F(EditBoxLimitTest, AppendsCountTheLastLineAsTheyGo) {
  const auto append = [this](const char* piece) {
    const std::int32_t end = box_.Model().TextLength();
    box_.Model().SetSelection(end, end);
    box_.Model().ReplaceSelection(piece);
  };
  box_.Model().SetText("abcdefgh\r\n");
  EXPECT_NO_THROW(append("41 "));
  EXPECT_NO_THROW(append("42 "));
  EXPECT_THROW(append("43 "), std::bad_alloc);
  EXPECT_EQ(reported_, 19u);
  EXPECT_EQ(Str(box_.Model().Bytes()), "abcdefgh\r\n41 42 ");

  // The user takes the line apart; the next append counts from the new end.
  ProcessEvents();
  QTest::keyClick(&box_, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&box_, Qt::Key_Left);
  QTest::keyClick(&box_, Qt::Key_Return);
  EXPECT_EQ(Bytes(), "abcdefgh\r\n41 42\r\n ");
  EXPECT_NO_THROW(append("4344556"));
  EXPECT_THROW(append("7"), std::bad_alloc);
}

// At the real limit: the program's text is refused one byte past it, and so
// is a paste, which the box declines without a report.
TEST_F(EditBoxLimitTest, TheRealLimitHoldsForTheProgramAndForAPaste) {
  SetMaxLineBytesForTesting(kMaxLineBytes);
  std::string line(kMaxLineBytes, 'x');
  EXPECT_TRUE(box_.Model().SetText(line));
  EXPECT_EQ(box_.Model().TextLength(), static_cast<std::int32_t>(kMaxLineBytes));
  EXPECT_THROW(box_.Model().ReplaceSelection("x"), std::bad_alloc) << "caret at the start, joining the line";
  EXPECT_EQ(reported_, kMaxLineBytes + 1);
  line += 'x';
  EXPECT_FALSE(box_.Model().SetText(line));
  EXPECT_EQ(box_.Model().TextLength(), static_cast<std::int32_t>(kMaxLineBytes)) << "unchanged";
  line.clear();

  box_.Model().SetText("kept\r\n");
  ProcessEvents();
  QTest::keyClick(&box_, Qt::Key_End, Qt::ControlModifier);
  reported_ = 0;
  QApplication::clipboard()->setText(QString(static_cast<qsizetype>(kMaxLineBytes + 1), u'x'));
  box_.paste();
  EXPECT_EQ(Bytes(), "kept\r\n") << "the paste is refused";
  EXPECT_EQ(reported_, 0u) << "refusing the user's paste reports nothing";
  QApplication::clipboard()->setText(u"ok"_s);
  box_.paste();
  EXPECT_EQ(Bytes(), "kept\r\nok") << "a paste that fits is taken";
}

}  // namespace
}  // namespace quorbel::qt
