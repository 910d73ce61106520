// The line breaker every view shares, over a view's own text in memory: no
// platform, no font.  Characters are measured as a monospaced font would be:
// a CJK character two units, every other one one unit.
#include "platform/box/box_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/box/box_document.h"

namespace quorbel::box {
namespace {

double CellAdvance(char16_t unit) { return unit >= 0x2E80 && (unit < 0xD800 || unit >= 0xF900) ? 2 : 1; }

using Lines = std::vector<std::u16string>;

// Every line of `lines` over `text`, with a '|' for each paragraph's end,
// so that a line break and a view's break read apart.
Lines AllLines(BoxLines& lines, BoxDocument& text) {
  Lines all;
  BoxLines::Line line = lines.FirstLine();
  do {
    std::u16string shown(lines.TextOf(line));
    if (line.end == text.ParagraphAt(line.start).position + text.ParagraphAt(line.start).length) shown += u'|';
    all.push_back(shown);
  } while (lines.NextLine(&line));
  return all;
}

struct Breaker {
  explicit Breaker(std::u16string_view text, double width) : lines(&document) {
    document.SetText(text);
    lines.SetMeasure(CellAdvance, 8);
    lines.SetWidth(width);
  }
  BoxDocument document;
  BoxLines lines;
};

TEST(BoxLinesTest, WhereParagraphsBreak) {
  struct Case {
    const char* name;
    std::u16string text;
    double width;
    Lines expected;
  } cases[] = {
      {"after the last space that fits", u"ab cd ef", 6, {u"ab cd ", u"ef|"}},
      {"spaces hang past the edge", u"abcd    ef", 4, {u"abcd    ", u"ef|"}},
      {"a run without spaces is cut at the edge", u"abcdefghij", 4, {u"abcd", u"efgh", u"ij|"}},
      {"a word longer than the line is cut, then the rest breaks at spaces", u"abcdef gh", 4,
       {u"abcd", u"ef ", u"gh|"}},
      {"between two CJK characters", u"中文字符", 5, {u"中文", u"字符|"}},
      {"before a CJK character after a word", u"ab中文", 4, {u"ab中", u"文|"}},
      {"a listing breaks after a pair's space", u"D6 D0 CE C4 ", 7, {u"D6 D0 ", u"CE C4 |"}},
      {"line breaks end paragraphs, empty ones too", u"ab\n\ncd", 9, {u"ab|", u"|", u"cd|"}},
      {"an empty text is one empty line", u"", 9, {u"|"}},
      {"a tab goes to the next stop, and may be broken after", u"a\tbcdefgh", 10, {u"a\t", u"bcdefgh|"}},
      {"a pair of surrogates is never split", u"ab\xD83D\xDE00" u"cd", 3, {u"ab", u"\xD83D\xDE00" u"c", u"d|"}},
      {"a second half without its first is a character of its own", u"a  \xDE00  b", 1,
       {u"a  ", u"\xDE00  ", u"b|"}},
      {"a line holds at least one character, however narrow", u"中文", 1, {u"中", u"文|"}},
      {"lines alike break alike", u"D6 D0 D6 D0 D6 D0 ", 7, {u"D6 D0 ", u"D6 D0 ", u"D6 D0 |"}},
      {"lines that begin alike break by the character after them", u"ab cd ab cdx ab cd x", 5,
       {u"ab cd ", u"ab ", u"cdx ", u"ab cd ", u"x|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Breaker b(c.text, c.width);
    EXPECT_EQ(AllLines(b.lines, b.document), c.expected);
  }
}

TEST(BoxLinesTest, BreakTextBreaksAStringAsAParagraph) {
  Breaker b(u"", 4);
  EXPECT_EQ(b.lines.BreakText(u"ab cd", 10), (std::vector<int>{0, 3}));
  EXPECT_EQ(b.lines.BreakText(u"abcdefghij", 10), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(b.lines.BreakText(u"abcdefghij", 2), (std::vector<int>{0, 4}));
  EXPECT_EQ(b.lines.BreakText(u"", 10), (std::vector<int>{0}));
}

TEST(BoxLinesTest, MeasuringWithinALine) {
  Breaker b(u"", 100);
  const std::u16string text = u"a中\tb";
  // a: [0, 1); 中: [1, 3); the tab to the stop at 8; b: [8, 9).
  EXPECT_EQ(b.lines.XOf(text, 0), 0);
  EXPECT_EQ(b.lines.XOf(text, 2), 3);
  EXPECT_EQ(b.lines.XOf(text, 3), 8);
  EXPECT_EQ(b.lines.XOf(text, 4), 9);
  EXPECT_EQ(b.lines.IndexAtX(text, 0.4), 0u);
  EXPECT_EQ(b.lines.IndexAtX(text, 2.1), 2u);  // past the middle of 中
  EXPECT_EQ(b.lines.IndexAtX(text, 7.9), 3u);  // before b, after the tab's middle
  EXPECT_EQ(b.lines.IndexAtX(text, 50), 4u);
}

TEST(BoxLinesTest, TheLineAtAPosition) {
  // "abcd" cut to "ab" "cd", a line break, "ef".
  Breaker b(u"abcd\nef", 2);
  struct Case {
    int position;
    BoxLines::Line expected;
  } cases[] = {{0, {0, 2}}, {2, {2, 4}}, {4, {2, 4}}, {5, {5, 7}}, {7, {5, 7}}, {99, {5, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(b.lines.LineAt(c.position), c.expected);
  }
  BoxLines::Line line = b.lines.LineAt(5);
  ASSERT_TRUE(b.lines.PreviousLine(&line));
  EXPECT_EQ(line, (BoxLines::Line{2, 4}));
  line = b.lines.LineAt(0);
  EXPECT_FALSE(b.lines.PreviousLine(&line));
  line = b.lines.LineAt(6);
  EXPECT_FALSE(b.lines.NextLine(&line));
}

TEST(BoxLinesTest, UpAndDownKeepTheColumnAndNeverLandAtABrokenLinesEnd) {
  // "abcd" cut, "efgh " broken after its space, "ij" ending the paragraph,
  // then "ab😀" cut before "cd" in a paragraph of its own.
  Breaker b(u"abcdefgh ij\nab\xD83D\xDE00" u"cd", 4);
  ASSERT_EQ(AllLines(b.lines, b.document),
            (Lines{u"abcd", u"efgh ", u"ij|", u"ab\xD83D\xDE00", u"cd|"}));
  struct Case {
    const char* name;
    int line_at;  // a position on the line the caret is on
    int lines;
    double x;
    std::optional<int> expected;
  } cases[] = {
      {"down, the same column", 0, 1, 2, 6},
      {"down past a line broken after a space: before the space", 0, 1, 10, 8},
      {"up past a cut line's end: before its last character", 5, -1, 10, 3},
      {"down to a paragraph's last line: its end", 5, 1, 10, 11},
      {"across a line break", 9, 1, 1, 13},
      {"before the last character of a cut: both halves of a pair", 16, -1, 10, 14},
      {"a page further than the text: its last line", 0, 10, 1, 17},
      {"up from the first line: nowhere", 1, -1, 0, std::nullopt},
      {"down from the last line: nowhere", 16, 1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(b.lines.VerticalMove(b.lines.LineAt(c.line_at), c.lines, c.x), c.expected);
  }
}

TEST(BoxDocumentTest, ReplaceKeepsTheParagraphs) {
  struct Case {
    const char* name;
    std::u16string before;
    int from, to;
    std::u16string inserted;
    std::vector<int> starts;  // of the paragraphs after it
  } cases[] = {
      {"within a paragraph", u"ab\ncd", 1, 1, u"xy", {0, 5}},
      {"a line break splits one", u"abcd", 2, 2, u"\n", {0, 3}},
      {"removing a line break joins two", u"ab\ncd\nef", 2, 3, u"", {0, 5}},
      {"across paragraphs, with new ones", u"ab\ncd\nef", 1, 7, u"1\n2\n3", {0, 3, 5}},
      {"the whole text", u"a\nb\nc", 0, 5, u"", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxDocument document;
    document.SetText(c.before);
    document.Replace(c.from, c.to, c.inserted);
    std::vector<int> starts;
    for (int i = 0; i < document.ParagraphCount(); ++i) starts.push_back(document.ParagraphStart(i));
    EXPECT_EQ(starts, c.starts);
    std::u16string expected = c.before;
    expected.replace(static_cast<std::size_t>(c.from), static_cast<std::size_t>(c.to - c.from), c.inserted);
    EXPECT_EQ(document.Text(), expected);
  }
}

// A text of many pieces: replaces at a piece's ends, across pieces, of
// whole pieces and of nearly everything, each read back whole, by stretches
// across pieces, a unit at a time and by paragraphs, beside the same edits
// on a plain string.
TEST(BoxDocumentTest, ATextOfManyPiecesReadsAsEdited) {
  constexpr int kPiece = BoxDocument::kPieceUnits;
  std::u16string plain;
  for (int i = 0; i < 5 * kPiece; ++i) plain.push_back(i % 97 == 0 ? u'\n' : static_cast<char16_t>(u'a' + i % 26));
  struct Case {
    const char* name;
    int from, to;
    std::u16string inserted;
  };
  const Case cases[] = {
      {"a key at the start", 0, 0, u"x"},
      {"a key at a piece's end", kPiece / 2, kPiece / 2, u"y"},
      {"a stretch across pieces", kPiece - 10, 2 * kPiece + 10, u"\n\n"},
      {"a long text put in", kPiece, kPiece, std::u16string(3 * kPiece, u'z')},
      {"a key at the end", -1, -1, u"e"},
      {"a pair of surrogates", 100, 100, u"\xD83D\xDE00"},
      {"nearly everything taken out", 1, -2, u""},
      {"the rest taken out", 0, -1, u""},
      {"a new text", 0, -1, std::u16string(2 * kPiece + 5, u'q')},
  };
  BoxDocument document;
  document.SetText(plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int length = static_cast<int>(plain.size());
    const int from = c.from < 0 ? length + 1 + c.from : c.from;
    const int to = c.to < 0 ? length + 1 + c.to : c.to;
    document.Replace(from, to, c.inserted);
    plain.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), c.inserted);
    ASSERT_EQ(document.Length(), static_cast<int>(plain.size()));
    EXPECT_TRUE(document.Text() == plain);
    for (int at = 0; at + 3 <= document.Length(); at += kPiece / 3) {
      EXPECT_EQ(document.Text(at, at + kPiece), std::u16string_view(plain).substr(at, kPiece)) << at;
      EXPECT_EQ(document.At(at), plain[static_cast<std::size_t>(at)]) << at;
    }
    int paragraphs = 1;
    for (char16_t unit : plain) paragraphs += unit == u'\n' ? 1 : 0;
    ASSERT_EQ(document.ParagraphCount(), paragraphs);
    for (int i = 1; i < paragraphs; i += std::max(1, paragraphs / 7)) {
      EXPECT_EQ(plain[static_cast<std::size_t>(document.ParagraphStart(i) - 1)], u'\n') << i;
    }
  }
}

// Edits anywhere in long paragraphs, each after lines near it and far past
// it were measured: the lines the breaker keeps across them must be the ones
// a fresh breaker measures for the same text.
TEST(BoxLinesTest, EditsKeepOnlyLinesThatStillHold) {
  const std::u16string pieces[] = {u"D6 ", u"abcdefgh", u" ", u"中", u"文字", u"\n", u"x", u"  "};
  std::mt19937 random(20270102);
  auto some_text = [&](int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    return text;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Mostly one long paragraph, as a listing is.
    std::u16string text;
    for (int i = 0; i < 3000; ++i) text += round % 2 == 0 ? u"D6 D0 " : u"abcdefghijklmnopq";
    text.insert(text.size() / 3, some_text(20));
    Breaker kept(text, 37);
    for (int edit = 0; edit < 12; ++edit) {
      // Measure somewhere, so that there are kept starts to shift.
      const int length = kept.document.Length();
      kept.lines.LineAt(static_cast<int>(random() % static_cast<unsigned>(length + 1)));
      kept.lines.LineAt(length);
      const int from = static_cast<int>(random() % static_cast<unsigned>(length + 1));
      const int to = std::min(length, from + static_cast<int>(random() % 6));
      const std::u16string inserted = some_text(static_cast<int>(random() % 3));
      kept.document.Replace(from, to, inserted);
      kept.lines.OnContentsChange(from, to - from, static_cast<int>(inserted.size()));

      Breaker fresh(kept.document.Text(), 37);
      ASSERT_EQ(AllLines(kept.lines, kept.document), AllLines(fresh.lines, fresh.document))
          << "after replacing [" << from << ", " << to << ") with " << inserted.size() << " units";
    }
  }
}

// A line ends at its last chance to break before the first character that
// no longer fits, and that character may begin the line after the next:
// " " "😀😀" "中" in a width of five breaks after the space because 中 does
// not fit beside the pairs.  An edit at 中, the start of the third line,
// may let the first line grow, within its paragraph or across a line break.
TEST(BoxLinesTest, AnEditAtALinesStartMayChangeTheLineBeforeTheLast) {
  struct Case {
    const char* name;
    std::u16string text;
    int from, to;
    std::u16string inserted;
    Lines expected;
  } cases[] = {
      {"the rest of the paragraph removed", u" \xD83D\xDE00\xD83D\xDE00中", 5, 6, u"",
       {u" \xD83D\xDE00\xD83D\xDE00|"}},
      {"a line break put in its place", u" \xD83D\xDE00\xD83D\xDE00中", 5, 6, u"\n",
       {u" \xD83D\xDE00\xD83D\xDE00|", u"|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Breaker b(c.text, 5);
    ASSERT_EQ(AllLines(b.lines, b.document), (Lines{u" ", u"\xD83D\xDE00\xD83D\xDE00", u"中|"}));
    b.document.Replace(c.from, c.to, c.inserted);
    b.lines.OnContentsChange(c.from, c.to - c.from, static_cast<int>(c.inserted.size()));
    EXPECT_EQ(AllLines(b.lines, b.document), c.expected);
  }
}

// Long paragraphs measured ahead, a step at a time, with edits between the
// steps: the lines come out as a fresh measure's.
TEST(BoxLinesTest, LongParagraphsAreMeasuredAheadAStepAtATime) {
  const std::u16string words[] = {u"a ", u"bb ", u"ccc ", u"dddd ", u"中文", u"eeeeeeeee "};
  std::mt19937 random(20270103);
  std::u16string long_paragraph;
  while (long_paragraph.size() < 40000) long_paragraph += words[random() % std::size(words)];
  Breaker b(long_paragraph + u"\nshort\n" + long_paragraph, 23);
  int steps = 0;
  while (b.lines.LayOutSome(1000)) {
    ++steps;
    if (steps % 10 == 5) {
      // An edit in the first paragraph, behind where the steps are.
      const std::u16string inserted = words[random() % std::size(words)];
      const int at = static_cast<int>(random() % 30000);
      b.document.Replace(at, at + 1, inserted);
      b.lines.OnContentsChange(at, 1, static_cast<int>(inserted.size()));
    }
    ASSERT_LT(steps, 1000) << "the steps come to an end";
  }
  EXPECT_GT(steps, 40) << "a step measures about as many units as it is given";
  EXPECT_FALSE(b.lines.LayOutSome(1000)) << "nothing is left";
  Breaker fresh(b.document.Text(), 23);
  EXPECT_EQ(AllLines(b.lines, b.document), AllLines(fresh.lines, fresh.document));
}

TEST(BoxLinesTest, ANewWidthOrFontMeasuresAnew) {
  Breaker b(u"ab cd ef gh", 6);
  EXPECT_EQ(AllLines(b.lines, b.document), (Lines{u"ab cd ", u"ef gh|"}));
  b.lines.SetWidth(3);
  EXPECT_EQ(AllLines(b.lines, b.document), (Lines{u"ab ", u"cd ", u"ef ", u"gh|"}));
  b.lines.SetMeasure([](char16_t) { return 0.5; }, 8);
  EXPECT_EQ(AllLines(b.lines, b.document), (Lines{u"ab cd ", u"ef gh|"}));
  // Lines alike, measured at one width, break anew at another.
  Breaker alike(u"ab ab ab ab", 3);
  EXPECT_EQ(AllLines(alike.lines, alike.document), (Lines{u"ab ", u"ab ", u"ab ", u"ab|"}));
  alike.lines.SetWidth(6);
  EXPECT_EQ(AllLines(alike.lines, alike.document), (Lines{u"ab ab ", u"ab ab|"}));
}

}  // namespace
}  // namespace quorbel::box
