// The caret's rules on lines and words, with no view: End on each kind of
// line end, the line at an offset over lines given as a table, and word
// stops over text handed out in pieces.
#include "platform/box/caret_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbel::box {
namespace {

TEST(EndOfLineTest, WhereEndPutsTheCaret) {
  // Qt's own editor is the reference: End after the last character of a line
  // cut without a space, before the hanging space of one broken after it.
  struct Case {
    const char* name;
    int start, end;
    LineEnd how;
    CaretPlace expected;
  } cases[] = {
      {"a paragraph's last line: its end", 40, 52, LineEnd::kParagraph, {52, false}},
      {"broken after a space: before the space", 0, 9, LineEnd::kSpace, {8, false}},
      {"cut in a run: after its last character, shown on this line", 36, 72, LineEnd::kCut, {72, true}},
      {"an empty paragraph", 7, 7, LineEnd::kParagraph, {7, false}},
      {"an empty line, however it is said to end", 7, 7, LineEnd::kCut, {7, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EndOfLine(c.start, c.end, c.how), c.expected);
  }
}

TEST(LineNearTest, TheLineBeforeAtAndAfterAnOffset) {
  // "abcdef" cut after "abc", then a line break, then "gh", a line break and
  // an empty last paragraph: lines [0, 3) [3, 7) [7, 10) [10, 10).
  const std::vector<TextSpan> lines = {{0, 3}, {3, 7}, {7, 10}, {10, 10}};
  const int length = 10;
  int asked = 0;
  const LineOfPosition line_of = [&](int position) {
    ++asked;
    EXPECT_GE(position, 0);
    EXPECT_LE(position, length);
    for (const TextSpan& line : lines) {
      if (position >= line.start && position < line.end) return line;
    }
    return lines.back();
  };
  struct Case {
    const char* name;
    int offset;
    LineSide side;
    TextSpan expected;
  } cases[] = {
      {"inside the first line", 1, LineSide::kAt, {0, 3}},
      {"at a cut: the line it starts", 3, LineSide::kAt, {3, 7}},
      {"on a line break: the line it ends", 6, LineSide::kAt, {3, 7}},
      {"at the text's end: the empty last line", 10, LineSide::kAt, {10, 10}},
      {"past the end: clamped", 99, LineSide::kAt, {10, 10}},
      {"before the start: clamped", -5, LineSide::kAt, {0, 3}},
      {"before the first line: nothing", 2, LineSide::kBefore, {0, 0}},
      {"before a line after a cut", 4, LineSide::kBefore, {0, 3}},
      {"before the empty last line", 10, LineSide::kBefore, {7, 10}},
      {"after the first line", 0, LineSide::kAfter, {3, 7}},
      {"after a line with its break", 5, LineSide::kAfter, {7, 10}},
      {"after the last line: nothing", 10, LineSide::kAfter, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked = 0;
    EXPECT_EQ(LineNear(c.offset, c.side, length, line_of), c.expected);
    EXPECT_LE(asked, 2) << "a line costs the view two look-ups at most";
  }
}

bool IsAsciiWord(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') || unit == u'_' ||
         (unit >= 0x4E00 && unit < 0xA000);
}

// The text as a view hands it out, checking that every piece asked for is
// in the text and bounded.
struct Pieces {
  std::u16string text;
  std::u16string last;
  int largest = 0;
  TextUnits units() {
    return [this](int from, int to) {
      EXPECT_LE(0, from);
      EXPECT_LE(from, to);
      EXPECT_LE(to, static_cast<int>(text.size()));
      largest = std::max(largest, to - from);
      last = text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
      return std::u16string_view(last);
    };
  }
};

TEST(WordTest, StopsOfCtrlArrowsAndDoubleClicks) {
  const std::u16string long_word(3 * kWordChunkUnits + 17, u'x');
  struct Case {
    const char* name;
    std::u16string text;
    int position;
    int forward, backward;
    TextSpan word;
  } cases[] = {
      {"inside a word", u"ab, cd", 1, 4, 0, {0, 2}},
      {"right after a word: that word", u"ab, cd", 2, 4, 0, {0, 2}},
      {"inside the gap: one character", u"ab, cd", 3, 4, 0, {3, 4}},
      {"at a word's start", u"ab, cd", 4, 6, 0, {4, 6}},
      {"at the text's end", u"ab, cd", 6, 6, 4, {4, 6}},
      {"an empty text", u"", 0, 0, 0, {0, 0}},
      {"a pair of surrogates is one character of no word", u"a \U0001F600 b", 2, 5, 0, {2, 4}},
      {"Chinese is one word with its letters", u"ab汉字 cd", 1, 5, 0, {0, 4}},
      {"a line break separates words", u"ab\ncd", 4, 5, 3, {3, 5}},
      {"a word longer than a few pieces", u"a " + long_word + u" b", 5, 2 + static_cast<int>(long_word.size()) + 1, 2,
       {2, 2 + static_cast<int>(long_word.size())}},
      {"a gap longer than a few pieces", u"a" + std::u16string(2 * kWordChunkUnits + 3, u' ') + u"b", 1,
       2 * kWordChunkUnits + 4, 0, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pieces pieces;
    pieces.text = c.text;
    const int length = static_cast<int>(c.text.size());
    EXPECT_EQ(WordForward(c.position, length, pieces.units(), IsAsciiWord), c.forward);
    EXPECT_EQ(WordBackward(c.position, length, pieces.units(), IsAsciiWord), c.backward);
    EXPECT_EQ(WordAt(c.position, length, pieces.units(), IsAsciiWord), c.word);
    EXPECT_LE(pieces.largest, kWordChunkUnits) << "the text is read in bounded pieces";
  }
}

// A double click in Qt's editors: runs between white space and
// punctuation, whatever the script.
TEST(WordTest, ADoubleClickAsQtsEditorsTakeIt) {
  const std::u16string long_run(3 * kWordChunkUnits + 5, u'汉');
  struct Case {
    const char* name;
    std::u16string text;
    int position;
    TextSpan word;
  } cases[] = {
      {"a word up to an apostrophe", u"don't, go", 1, {0, 3}},
      {"the apostrophe alone", u"don't, go", 3, {3, 4}},
      {"white space takes the comma before it", u"don't, go", 6, {5, 6}},
      {"white space takes the word before it", u"a  b", 2, {0, 1}},
      {"a Chinese sentence whole, its full-width comma too", u"我在公园，天气好", 2, {0, 8}},
      {"an underscore and digits inside the word", u"x ab_1 y", 3, {2, 6}},
      {"not past the paragraph's start", u"ab\n  cd", 3, {3, 4}},
      {"a line break selects nothing", u"ab\ncd", 2, {2, 2}},
      {"at the text's end, nothing", u"ab", 2, {2, 2}},
      {"a run longer than a few pieces", u"a " + long_run + u".", 4, {2, 2 + static_cast<int>(long_run.size())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pieces pieces;
    pieces.text = c.text;
    EXPECT_EQ(SeparatedWordAt(c.position, static_cast<int>(c.text.size()), pieces.units()), c.word);
    EXPECT_LE(pieces.largest, kWordChunkUnits) << "the text is read in bounded pieces";
  }
}

}  // namespace
}  // namespace quorbel::box
