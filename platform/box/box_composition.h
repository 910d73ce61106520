// An input method's composition where a view draws it inline, once for
// every view: its text shown at the caret (never in the box's text), the
// caret's line and the ones after it broken anew with it, as far as the view
// needs or until they meet the editor's lines again; and the rows a view
// paints from the first line shown, with the composition's rows in place of
// the caret's line.
//
// Positions are the view's; an index is a place in a composed row's text,
// the box's text around the caret with the composed text in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/box/box_editor.h"

namespace quorbel::box {

struct Composition {
  int from = 0;    // the caret's line's start: the position of text[0]
  int caret = 0;   // where the composed text begins in `text`
  int length = 0;  // its length
  int cursor = 0;  // the composition's own cursor, in `text`
  std::u16string text;      // the text from `from` on, the composed text in it
  std::vector<int> starts;  // the rows' starts in `text`
  int end = 0;              // where the last row ends in `text`
  // The position at which the lines after the rows go on, or -1: none
  // shown; `resume_after` says it is the paragraph's end, so that the next
  // paragraph follows.
  int resume = -1;
  bool resume_after = false;

  int Rows() const { return static_cast<int>(starts.size()); }
  int RowStart(int row) const { return starts[static_cast<std::size_t>(row)]; }
  int RowEnd(int row) const { return row + 1 < Rows() ? RowStart(row + 1) : end; }
  // The index in `text` of the text's `position`: the character at the
  // caret comes after the composed text.
  int IndexOf(int position) const { return position - from < caret ? position - from : position - from + length; }
  int PositionOf(int index) const { return from + (index <= caret ? index : std::max(caret, index - length)); }
  // The composed row that holds the composition's cursor.
  int CursorRow() const;
};

// `composed`, with its cursor `cursor` units into it, at the caret of
// `editor`, broken into rows enough to fill the box below the caret's line.
// Composing "中" at the caret of "ab" | "cd" gives text "ab中cd", caret 2,
// length 1.
Composition Compose(BoxEditor& editor, std::u16string_view composed, int cursor);

// The rows of the box, from the first line shown, as a view paints them.
class BoxRows {
 public:
  // A line of the text, or a row of the composition (`line` then holds the
  // text's positions around it).
  struct Row {
    BoxLines::Line line;
    int composed = -1;
  };

  // `composition` is null while nothing is composed; both outlive this.
  BoxRows(BoxEditor* editor, const Composition* composition) : editor_(editor), composition_(composition) {}

  Row First();
  // False past the text's last row.
  bool Next(Row* row);
  // Whether `row` shows the place of `position`, and its index in TextOf.
  bool Holds(const Row& row, int position, int* index);
  // The row's text, valid until the next call.
  std::u16string_view TextOf(const Row& row);
  // The index in TextOf(row) of a position in or at the end of `row`.
  int IndexIn(const Row& row, int position) const;
  // The composed text's part of `row`, as indices in TextOf: empty for a
  // line of the text.
  std::pair<int, int> ComposedPart(const Row& row) const;

 private:
  BoxEditor* editor_;
  const Composition* composition_;
};

}  // namespace quorbel::box
