// Where a box's paragraphs break into the lines the box shows, worked out
// only as far as they are needed.
//
// A box wraps its text at the widget's width: a line ends after the last
// space, or between two CJK characters, that fits; a run without either is
// cut where the next character would pass the edge; spaces may hang past it.
// Qt lays out a paragraph in one piece, on every paint and keystroke, so a
// megabyte on one line costs seconds per key.  Here each line is measured
// with a per-character advance table, and a paragraph's line starts are kept
// (in the block's user data) from its start up to the furthest line asked
// for.  An edit keeps the lines before it and the ones after it, shifted:
// the lines from the edit on are measured anew until one starts where a kept
// one does, and from there the kept ones hold again.
//
// The lines exist here only: the document holds the paragraphs as they are,
// so that the text, the clipboard and a screen reader never see a view
// break.  Positions are the document's (a paragraph separator is one).
#pragma once

#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quorbel::qt {

class BoxLines {
 public:
  // `document` outlives this.
  explicit BoxLines(QTextDocument* document);

  // The font the lines are measured in, and the width they fit.
  void SetFont(const QFont& font);
  void SetWidth(qreal width);
  qreal Width() const { return width_; }

  // A visual line: document positions [start, end); `end` is the start of
  // the next line of the same paragraph, or the paragraph's end (before its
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
  // of the document.
  bool NextLine(Line* line);
  bool PreviousLine(Line* line);
  Line FirstLine() { return LineAt(0); }

  // The units of `line`, valid until the next call into this object or
  // change of the document.
  std::u16string_view TextOf(const Line& line);

  // Measuring within a line whose text is `text`, from its left edge.
  qreal Advance(char16_t unit);
  // The x at which the character `index` of `text` begins (`text.size()`:
  // the line's end).
  qreal XOf(std::u16string_view text, std::size_t index);
  // The index whose caret place is nearest `x`.
  std::size_t IndexAtX(std::u16string_view text, qreal x);

  // Where `text`, the text of a paragraph from a line's start on (not in the
  // document: the caret's paragraph with the input method's composition in
  // it, say), breaks into lines at the width, by the same rule as the
  // paragraphs: the lines' starts, ascending, the first 0, at most
  // `max_lines` of them.  An empty text is one line.  Example: "ab cd" in a
  // width of four characters gives {0, 3}.
  std::vector<int> BreakText(std::u16string_view text, std::size_t max_lines);

  // The document changed as contentsChange tells: keeps what still holds.
  void OnContentsChange(int position, int removed, int added);
  // Measures the paragraphs that hold document positions [from, to) anew.
  void Forget(int from, int to);
  // Measures every paragraph to its end now, so that a jump to the end of a
  // long text does not measure it then.
  void LayOutAll();

 private:
  struct Lines;
  Lines* LinesOf(const QTextBlock& block);
  // Makes the line starts of `block` hold up to relative `offset` (or the
  // paragraph's end).
  void MeasureTo(const QTextBlock& block, Lines* lines, int offset);
  // The rule itself, once: where the line that begins at `start` ends, in
  // a text of `length` units that `unit_at(i)` reads.
  template <class UnitAt>
  int BreakAfter(int start, int length, UnitAt unit_at);
  // The start of the line after the one that begins at relative `start`.
  int NextBreak(const QTextBlock& block, int start);
  // The same in `text`, where its end counts as the paragraph's.
  int NextBreakIn(std::u16string_view text, int start);
  // The block's units from `from` on: at least `count` of them, or all up
  // to its end; valid until the next call.
  std::u16string_view Units(const QTextBlock& block, int from, int count);
  void ForgetAll();

  QTextDocument* document_;
  QFont font_;
  qreal width_ = 0;
  qreal tab_ = 0;
  std::unique_ptr<float[]> advances_;  // per UTF-16 unit; negative: not measured yet
  // A piece of one block's text, so that consecutive lines share one fetch.
  QString chunk_;
  int chunk_block_ = -1;  // the block's position
  int chunk_from_ = 0;    // relative to the block
  std::uint64_t generation_ = 1;  // bumped when every kept line start is void
  int block_count_ = 1;
};

}  // namespace quorbel::qt
