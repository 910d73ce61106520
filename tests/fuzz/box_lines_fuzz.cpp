// The line breaker every view shares (platform/box/box_lines.h) under any
// mix of edits and of lines asked for, over a view's text in memory: no
// platform, no font.  The input picks the width and then the steps: ask for
// the line at a position (which measures up to it and keeps what it
// measured), or replace a stretch of the text with pieces of text that
// matter to the rule (spaces, tabs, CJK, a run without spaces, line breaks,
// surrogate pairs).
//
// After every edit the lines the breaker keeps must be exactly those a fresh
// breaker measures for the same text, and the lines must hold the rule,
// worked out here plainly: they tile each paragraph from its start to its
// end without a gap; only an empty paragraph has an empty line; a line
// without its hanging white space fits the width unless it is one
// character; no line starts inside a surrogate pair.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/box/box_document.h"
#include "platform/box/box_lines.h"

namespace {

using quorbel::fuzz::Fail;
namespace box = quorbel::box;

bool IsCjk(char16_t unit) { return unit >= 0x2E80 && (unit < 0xD800 || unit >= 0xF900); }
double CellAdvance(char16_t unit) { return IsCjk(unit) ? 2 : 1; }
double PlainAdvance(char16_t unit) {
  if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;
  if (unit >= 0xD800 && unit <= 0xDBFF) return CellAdvance(u'\xFFFD');
  return CellAdvance(unit);
}
constexpr double kTab = 4;

const std::u16string kPieces[] = {u" ",  u"  ", u"\t", u"\n", u"ab",  u"abcdefghijklmnop",
                                  u"中", u"文字", u"D6 ", u"x",  u"\xD83D\xDE00", u"\r"};

std::string Describe(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit < 0x80 && unit != '\n') {
      out += static_cast<char>(unit);
    } else {
      out += "<" + std::to_string(unit) + ">";
    }
  }
  return out;
}

std::string Spans(const std::vector<box::BoxLines::Line>& lines) {
  std::string out;
  for (const box::BoxLines::Line& line : lines) {
    out += "[" + std::to_string(line.start) + ", " + std::to_string(line.end) + ") ";
  }
  return out;
}

struct Breaker {
  Breaker(std::u16string_view text, double width) : lines(&document) {
    document.SetText(text);
    lines.SetMeasure(CellAdvance, kTab);
    lines.SetWidth(width);
  }
  box::BoxDocument document;
  box::BoxLines lines;
};

std::vector<box::BoxLines::Line> AllLines(box::BoxLines& lines) {
  std::vector<box::BoxLines::Line> all;
  box::BoxLines::Line line = lines.FirstLine();
  do {
    all.push_back(line);
    if (all.size() > 1'000'000) Fail("the lines never end");
  } while (lines.NextLine(&line));
  return all;
}

void CheckRule(const std::u16string& text, const std::vector<box::BoxLines::Line>& lines, double width) {
  int expected_start = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const box::BoxLines::Line& line = lines[i];
    if (line.start != expected_start) {
      Fail("the lines leave a gap or overlap", "at line " + std::to_string(i) + " of " + Describe(text));
    }
    const std::size_t paragraph_end = text.find(u'\n', static_cast<std::size_t>(line.start));
    const int end_of_paragraph =
        paragraph_end == std::u16string::npos ? static_cast<int>(text.size()) : static_cast<int>(paragraph_end);
    if (line.end > end_of_paragraph || line.end < line.start) Fail("a line runs past its paragraph", Describe(text));
    if (line.end == line.start && end_of_paragraph != line.start) Fail("an empty line in a paragraph", Describe(text));
    if (line.start > 0 && text[static_cast<std::size_t>(line.start)] >= 0xDC00 &&
        text[static_cast<std::size_t>(line.start)] <= 0xDFFF && text[static_cast<std::size_t>(line.start) - 1] >= 0xD800 &&
        text[static_cast<std::size_t>(line.start) - 1] <= 0xDBFF && line.start != end_of_paragraph) {
      Fail("a line starts inside a surrogate pair", Describe(text));
    }
    // The line's width without the white space that hangs at its end.
    int visible_end = line.end;
    while (visible_end > line.start && (text[static_cast<std::size_t>(visible_end) - 1] == u' ' ||
                                         text[static_cast<std::size_t>(visible_end) - 1] == u'\t')) {
      --visible_end;
    }
    double x = 0;
    int characters = 0;
    for (int at = line.start; at < visible_end; ++at) {
      const char16_t unit = text[static_cast<std::size_t>(at)];
      x = unit == u'\t' ? (static_cast<int>(x / kTab) + 1) * kTab : x + PlainAdvance(unit);
      if (!(unit >= 0xDC00 && unit <= 0xDFFF)) ++characters;
    }
    if (x > width && characters > 1) {
      Fail("a line is wider than the box",
           "line [" + std::to_string(line.start) + ", " + std::to_string(line.end) + "), " +
               Describe(text.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.end - line.start))) +
               ", width " + std::to_string(x) + " in " + std::to_string(width));
    }
    expected_start = line.end == end_of_paragraph ? line.end + 1 : line.end;
  }
  if (expected_start != static_cast<int>(text.size()) + 1) Fail("the lines stop before the text's end", Describe(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const double width = input.ConsumeIntegralInRange<int>(1, 24);
  Breaker kept(u"", width);
  std::u16string text;
  for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
    const int length = static_cast<int>(text.size());
    if (input.ConsumeBool()) {
      kept.lines.LineAt(input.ConsumeIntegralInRange<int>(0, length));
      continue;
    }
    const int from = input.ConsumeIntegralInRange<int>(0, length);
    const int to = input.ConsumeIntegralInRange<int>(from, std::min(length, from + 40));
    std::u16string inserted;
    const int pieces = input.ConsumeIntegralInRange<int>(0, 8);
    for (int i = 0; i < pieces; ++i) {
      const std::u16string& piece = kPieces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
      inserted += piece;
      if (input.ConsumeBool()) inserted += piece + piece + piece;  // long runs, to shift many lines
    }
    text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), inserted);
    kept.document.Replace(from, to, inserted);
    kept.lines.OnContentsChange(from, to - from, static_cast<int>(inserted.size()));
    if (kept.document.Text() != text) Fail("the view's text is not the text edited", Describe(text));

    Breaker fresh(text, width);
    const std::vector<box::BoxLines::Line> expected = AllLines(fresh.lines);
    CheckRule(text, expected, width);
    const std::vector<box::BoxLines::Line> lines = AllLines(kept.lines);
    if (lines != expected) {
      Fail("the lines kept across edits differ from a fresh measure",
           "after replacing [" + std::to_string(from) + ", " + std::to_string(to) + ") in " + Describe(text) +
               " in a width of " + std::to_string(width) + "\n  kept:  " + Spans(lines) + "\n  fresh: " +
               Spans(expected));
    }
  }
  return 0;
}
