// Where a box's paragraphs break into the lines the box shows, worked out
// only as far as they are needed: one rule for every platform's view.
//
// A box wraps its text at the view's width: a line ends after the last
// space, or between two CJK characters, that fits; a run without either is
// cut where the next character would pass the edge; spaces may hang past it.
// No platform's own editor lays a megabyte on one line out cheaply, so each
// view draws only the lines on screen and asks this breaker where they are.
// Each line is measured with a per-character advance table that the
// platform fills (its font's advance of a UTF-16 unit), and a paragraph's
// line starts are kept, from its start up to the furthest line asked for.
// An edit keeps the lines before it and the ones after it, shifted: the
// lines from the edit on are measured anew until one starts where a kept one
// does, and from there the kept ones hold again.
//
// The lines exist in the view only: the text holds the paragraphs as they
// are, so that the bytes, the clipboard and a screen reader never see a
// view's break.  Positions count UTF-16 units of the view's text, in which a
// paragraph separator is one unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel::box {

// The line starts of one paragraph, as far as measured.  The view's text
// keeps one per paragraph for the breaker (LineText::LinesOf) and drops it
// with its paragraph.
struct ParagraphLines {
  std::uint64_t generation = 0;
  // The relative starts of the paragraph's lines, ascending: [0, valid) are
  // measured; the rest are kept from before an edit, shifted by it, and hold
  // again once a measured start meets one of them.
  std::vector<int> starts{0};
  std::size_t valid = 1;
  bool complete = false;       // starts[0, valid) are all the lines
  bool tail_complete = false;  // the kept starts run to the paragraph's end

  void Reset(std::uint64_t now);
};

// The view's text as the breaker reads it: paragraphs of UTF-16 units, each
// but the last followed by a separator of one unit.
class LineText {
 public:
  struct Paragraph {
    int position = 0;  // of its first unit
    int length = 0;    // its units, without the separator
    bool operator==(const Paragraph&) const = default;
  };
  virtual ~LineText() = default;
  // All units, separators included.
  virtual int Length() = 0;
  virtual int ParagraphCount() = 0;
  // The paragraph that holds `position` (its separator belongs to it);
  // `position` is in [0, Length()].
  virtual Paragraph ParagraphAt(int position) = 0;
  // The units of `paragraph` from relative `from` on: at least `count` of
  // them, or all up to its end; valid until the next call into this object
  // or change of the text.
  virtual std::u16string_view Units(const Paragraph& paragraph, int from, int count) = 0;
  // The line starts kept for `paragraph`, made on first use; they live as
  // long as the paragraph does.
  virtual ParagraphLines* LinesOf(const Paragraph& paragraph) = 0;
};

class BoxLines {
 public:
  // The advance of one UTF-16 unit in the view's font, in the view's units
  // (pixels); asked once per unit and font.
  using Measure = std::function<double(char16_t)>;

  // `text` outlives this.
  explicit BoxLines(LineText* text);

  // How characters are measured, and the distance between tab stops.
  void SetMeasure(Measure measure, double tab_distance);
  // The width the lines fit.
  void SetWidth(double width);
  double Width() const { return width_; }

  // A visual line: positions [start, end); `end` is the start of the next
  // line of the same paragraph, or the paragraph's end (before its
  // separator).
  struct Line {
    int start = 0;
    int end = 0;
    bool operator==(const Line&) const = default;
  };
  // The line that holds `position`; a position where a line breaks belongs
  // to the line it starts.
  Line LineAt(int position);
  // The line after or before `line`, across paragraphs; false at either end
  // of the text.
  bool NextLine(Line* line);
  bool PreviousLine(Line* line);
  Line FirstLine() { return LineAt(0); }

  // The units of `line`, valid until the next call into this object or
  // change of the text.
  std::u16string_view TextOf(const Line& line);

  // Where Up or Down goes, `lines` lines after `from` (before it when
  // negative; Page Up and Page Down by a page of lines), for a caret that
  // keeps to `x`: the place on the line reached nearest `x`, but never a
  // line's end that the view broke, since that end shows at the next line's
  // start: there the caret stays before the line's last character.  Nothing
  // when no line is that far: each view keeps its platform's habit then.
  std::optional<int> VerticalMove(Line from, int lines, double x);

  // Measuring within a line whose text is `text`, from its left edge.
  double Advance(char16_t unit);
  // The x at which the character `index` of `text` begins (`text.size()`:
  // the line's end).
  double XOf(std::u16string_view text, std::size_t index);
  // The index whose caret place is nearest `x`.
  std::size_t IndexAtX(std::u16string_view text, double x);

  // Where `text`, the text of a paragraph from a line's start on (not in the
  // view's text: the caret's paragraph with an input method's composition in
  // it, say), breaks into lines at the width, by the same rule as the
  // paragraphs: the lines' starts, ascending, the first 0, at most
  // `max_lines` of them.  An empty text is one line.  Example: "ab cd" in a
  // width of four characters gives {0, 3}.
  std::vector<int> BreakText(std::u16string_view text, std::size_t max_lines);

  // The text changed: units [position, position + removed) were replaced by
  // `added` units.  Keeps what still holds.
  void OnContentsChange(int position, int removed, int added);
  // Measures the paragraphs that hold positions [from, to) anew.
  void Forget(int from, int to);
  // Measures the long paragraphs' lines ahead of need, about `units` of
  // them a call, going on where the last call stopped: called while the
  // view is idle, so that a later jump to the end of a long text finds its
  // lines measured.  False once every long paragraph is measured to its end.
  bool LayOutSome(int units);
  // Measures every long paragraph to its end now, so that a jump to the end
  // of a long text does not measure it then.
  void LayOutAll();

 private:
  ParagraphLines* LinesOf(const LineText::Paragraph& paragraph);
  // Makes the line starts of `paragraph` hold up to relative `offset` (or
  // the paragraph's end).
  void MeasureTo(const LineText::Paragraph& paragraph, ParagraphLines* lines, int offset);
  // The rule itself, once: where the line that begins at `start` ends, in
  // a text of `length` units that `unit_at(i)` reads.
  // `*examined` is set to the end of the units the rule read: the break
  // follows from them alone.
  template <class UnitAt>
  int BreakAfter(int start, int length, UnitAt unit_at, int* examined = nullptr);
  // The start of the line after the one that begins at relative `start`.
  int NextBreak(const LineText::Paragraph& paragraph, int start);
  void ForgetAll();
  double TabAfter(double x) const;

  // The last lines measured, by the units that decided each one's break: a
  // line that begins with the same units breaks after as many of them, so
  // that the lines of a repeating text (a listing) are matched rather than
  // measured.
  struct Measured {
    std::u16string units;
    int length = 0;
  };
  static constexpr std::size_t kMeasuredUnits = 1024;  // longer lines are not kept
  Measured measured_[2];
  std::size_t next_measured_ = 0;
  int lay_out_from_ = 0;  // where LayOutSome goes on: a paragraph's position

  LineText* text_;
  Measure measure_;
  double width_ = 0;
  double tab_ = 80;
  std::unique_ptr<float[]> advances_;  // per UTF-16 unit; negative: not measured yet
  std::uint64_t generation_ = 1;       // bumped when every kept line start is void
  int paragraph_count_ = 1;
};

}  // namespace quorbel::box
