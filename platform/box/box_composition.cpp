#include "platform/box/box_composition.h"

#include <algorithm>

namespace quorbel::box {
namespace {

// The composition's paragraph is read this far past the caret at first, and
// twice as far each time its rows need more.
constexpr int kComposedReach = 4096;

}  // namespace

int Composition::CursorRow() const {
  int row = 0;
  while (row + 1 < Rows() && RowStart(row + 1) <= cursor) ++row;
  return row;
}

Composition Compose(BoxEditor& editor, std::u16string_view composed, int cursor) {
  Composition c;
  const int caret = editor.CurrentSelection().caret;
  const BoxDocument& document = editor.Document();
  const int length = editor.Length();
  const int paragraph = document.ParagraphIndexAt(caret);
  const int paragraph_end =
      paragraph < document.ParagraphIndexAt(length) ? document.ParagraphStart(paragraph + 1) - 1 : length;
  BoxLines& lines = editor.Lines();
  c.from = lines.LineAt(caret).start;
  c.caret = caret - c.from;
  c.length = static_cast<int>(composed.size());
  c.cursor = c.caret + std::clamp(cursor, 0, c.length);
  // Rows enough to fill the box below the caret's line, and one to tell
  // where the last of them ends.
  const std::size_t wanted = static_cast<std::size_t>(editor.VisibleRows()) + 2;
  for (int reach = kComposedReach;; reach *= 2) {
    const int to = std::min(paragraph_end, caret + reach);
    c.text.assign(document.Text(c.from, caret));
    c.text.append(composed);
    c.text.append(document.Text(caret, to));
    c.starts = lines.BreakText(c.text, wanted + 1);
    if (to == paragraph_end || c.starts.size() > wanted) break;
  }
  // Past the composed text, a row that starts where a line of the text
  // does is that line: from there on the editor's lines hold.
  for (std::size_t row = 1; row < c.starts.size(); ++row) {
    const int start = c.starts[row];
    if (start < c.caret + c.length) continue;
    const int position = c.PositionOf(start);
    if (lines.LineAt(position).start == position) {
      c.starts.resize(row);
      c.end = start;
      c.resume = position;
      return c;
    }
  }
  if (c.starts.size() > wanted) {
    c.end = c.starts[wanted];  // the rows reach past the box
    c.starts.resize(wanted);
    return c;
  }
  c.end = static_cast<int>(c.text.size());
  c.resume = paragraph_end;
  c.resume_after = true;
  return c;
}

BoxRows::Row BoxRows::First() {
  const BoxLines::Line line = editor_->TopLine();
  if (composition_ != nullptr && line.start == composition_->from) {
    return {{composition_->from, composition_->PositionOf(composition_->RowEnd(0))}, 0};
  }
  return {line, -1};
}

bool BoxRows::Next(Row* row) {
  BoxLines& lines = editor_->Lines();
  if (row->composed >= 0) {
    const int next = row->composed + 1;
    if (next < composition_->Rows()) {
      *row = {{composition_->PositionOf(composition_->RowStart(next)), composition_->PositionOf(composition_->RowEnd(next))},
              next};
      return true;
    }
    if (composition_->resume < 0) return false;
    BoxLines::Line line = lines.LineAt(composition_->resume);
    if (composition_->resume_after && !lines.NextLine(&line)) return false;
    *row = {line, -1};
    return true;
  }
  if (!lines.NextLine(&row->line)) return false;
  // The composition's rows stand in place of the caret's line and those
  // after it, wherever the caret's line comes.
  if (composition_ != nullptr && row->line.start == composition_->from) {
    *row = {{composition_->from, composition_->PositionOf(composition_->RowEnd(0))}, 0};
  }
  return true;
}

bool BoxRows::Holds(const Row& row, int position, int* index) {
  if (row.composed < 0) {
    *index = position - row.line.start;
    return position >= row.line.start &&
           (position < row.line.end || (position == row.line.end && editor_->LineAt(position) == row.line));
  }
  const int at = composition_->IndexOf(position);
  const int start = composition_->RowStart(row.composed);
  const int end = composition_->RowEnd(row.composed);
  *index = at - start;
  const bool last = row.composed + 1 == composition_->Rows();
  return position >= composition_->from && at >= start &&
         (at < end || (at == end && last && composition_->resume_after));
}

std::u16string_view BoxRows::TextOf(const Row& row) {
  if (row.composed < 0) return editor_->Lines().TextOf(row.line);
  const int start = composition_->RowStart(row.composed);
  return std::u16string_view(composition_->text)
      .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(composition_->RowEnd(row.composed) - start));
}

int BoxRows::IndexIn(const Row& row, int position) const {
  if (row.composed < 0) return position - row.line.start;
  return composition_->IndexOf(position) - composition_->RowStart(row.composed);
}

std::pair<int, int> BoxRows::ComposedPart(const Row& row) const {
  if (row.composed < 0) return {0, 0};
  const int start = composition_->RowStart(row.composed);
  return {std::max(composition_->caret, start) - start,
          std::min(composition_->caret + composition_->length, composition_->RowEnd(row.composed)) - start};
}

}  // namespace quorbel::box
