#include "platform/web/box_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/web/dom.h"

namespace quorbel::web {
namespace {

// A change this long shows the wait cursor while it is drawn, as the
// desktop's view does from 256 Ki characters.
constexpr std::size_t kBusyUnits = 256 * 1024;
// The accessible textarea holds the whole text up to this many units, else
// this many around the caret: a textarea lays its whole value out on every
// change, which costs about 3 ms for this many.
constexpr int kAccessibleUnits = 32 * 1024;

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

BoxView::BoxView(Unit unit, bool read_only, RoomCheck room, EditReport report)
    : unit_(unit), read_only_(read_only), room_(std::move(room)), report_(std::move(report)) {}

void BoxView::SetGeometry(double width, double height, double line_height) {
  width_ = std::max(1.0, width);
  height_ = std::max(1.0, height);
  line_height_ = line_height > 0 ? line_height : 16;
  lines_.SetMeasure([this](char16_t unit) { return DomMeasure(unit_, unit); }, 80);
  lines_.SetWidth(width_);
  Changed(false);
}

std::pair<std::size_t, std::size_t> BoxView::Selection() const {
  return {static_cast<std::size_t>(anchor_), static_cast<std::size_t>(caret_)};
}

void BoxView::Replace(int from, int to, std::u16string_view text) {
  const int length = document_.Length();
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  document_.Replace(from, to, text);
  lines_.OnContentsChange(from, to - from, static_cast<int>(text.size()));
  accessible_stale_ = true;
  ScheduleBusy(text.size() + static_cast<std::size_t>(to - from));
}

void BoxView::SetText(std::u16string_view text) {
  Replace(0, Length(), text);
  undo_.clear();
  redo_.clear();
  last_edit_undoable_ = false;
  anchor_ = caret_ = 0;
  at_line_end_ = false;
  top_ = 0;
  wanted_x_ = -1;
  Changed(false);
}

void BoxView::Change(std::size_t from, std::size_t to, std::u16string_view text) {
  const int length = Length();
  const int start = std::min(static_cast<int>(std::min<std::size_t>(from, length)), length);
  const int stop = std::max(start, static_cast<int>(std::min<std::size_t>(to, length)));
  Replace(start, stop, text);
  undo_.clear();
  redo_.clear();
  last_edit_undoable_ = false;
  // The first line shown keeps its place when the change is after it.
  if (top_ > start) top_ = std::max(start, std::min(top_, Length()));
  anchor_ = caret_ = start + static_cast<int>(text.size());
  at_line_end_ = false;
  wanted_x_ = -1;
  Changed(false);
}

void BoxView::Select(std::size_t anchor, std::size_t caret) {
  const int length = Length();
  anchor_ = static_cast<int>(std::min<std::size_t>(anchor, length));
  caret_ = static_cast<int>(std::min<std::size_t>(caret, length));
  at_line_end_ = false;
  wanted_x_ = -1;
  Changed(false);
}

void BoxView::ScrollToCaret() { Changed(true); }

void BoxView::Repair(std::size_t from, std::size_t to, std::u16string_view text, std::size_t caret) {
  const int length = Length();
  const int start = static_cast<int>(std::min<std::size_t>(from, length));
  const int stop = std::max(start, static_cast<int>(std::min<std::size_t>(to, length)));
  if (document_.Text(start, stop) != text) {
    if (last_edit_undoable_ && !undo_.empty()) {
      // The repair becomes part of the user's last step: the step covers
      // the stretch both touch.
      Step& step = undo_.back();
      const int step_end = step.at + static_cast<int>(step.inserted.size());
      const int s = std::min(step.at, start);
      const int e = std::max(step_end, stop);
      std::u16string removed(document_.Text(s, step.at));
      removed += step.removed;
      removed += document_.Text(step_end, e);
      std::u16string inserted(document_.Text(s, start));
      inserted += text;
      inserted += document_.Text(stop, e);
      step.at = s;
      step.removed = std::move(removed);
      step.inserted = std::move(inserted);
      step.typed = false;
    }
    Replace(start, stop, text);
  }
  anchor_ = caret_ = static_cast<int>(std::min<std::size_t>(caret, Length()));
  at_line_end_ = false;
  Changed(true);
}

void BoxView::ScheduleBusy(std::size_t units) {
  if (units >= kBusyUnits) DomBusy();
}

// Lines.

int BoxView::ParagraphEnd(int position) {
  const box::LineText::Paragraph paragraph = document_.ParagraphAt(position);
  return paragraph.position + paragraph.length;
}

box::LineEnd BoxView::EndOf(const box::BoxLines::Line& line) {
  if (line.end >= ParagraphEnd(line.start)) return box::LineEnd::kParagraph;
  const char16_t last = document_.Text()[static_cast<std::size_t>(line.end - 1)];
  return last == u' ' || last == u'\t' ? box::LineEnd::kSpace : box::LineEnd::kCut;
}

box::BoxLines::Line BoxView::CaretLine() {
  box::BoxLines::Line line = lines_.LineAt(caret_);
  if (at_line_end_ && line.start == caret_) {
    box::BoxLines::Line before = line;
    if (lines_.PreviousLine(&before) && before.end == caret_) return before;
  }
  return line;
}

box::BoxLines::Line BoxView::TopLine() {
  const box::BoxLines::Line line = lines_.LineAt(std::min(top_, Length()));
  top_ = line.start;
  return line;
}

int BoxView::FullRows() const { return std::max(1, static_cast<int>(std::floor(height_ / line_height_))); }

int BoxView::Rows() const { return std::max(1, static_cast<int>(std::ceil(height_ / line_height_))); }

void BoxView::ShowLine(const box::BoxLines::Line& target) {
  box::BoxLines::Line line = TopLine();
  if (target.start < line.start) {
    top_ = target.start;
    return;
  }
  for (int row = 0; row < FullRows(); ++row) {
    if (line == target) return;
    if (!lines_.NextLine(&line)) break;
  }
  // Below the rows shown: the target becomes the last whole row.
  line = target;
  for (int row = 1; row < FullRows() && lines_.PreviousLine(&line); ++row) {
  }
  top_ = line.start;
}

void BoxView::ScrollLines(int lines) {
  box::BoxLines::Line line = TopLine();
  for (; lines > 0 && lines_.NextLine(&line); --lines) {
  }
  for (; lines < 0 && lines_.PreviousLine(&line); ++lines) {
  }
  top_ = line.start;
}

int BoxView::PositionAt(double x, double y) {
  box::BoxLines::Line line = TopLine();
  const int row = static_cast<int>(std::floor(y / line_height_));
  if (row < 0) {
    for (int i = row; i < 0 && lines_.PreviousLine(&line); ++i) {
    }
  } else {
    for (int i = 0; i < row && lines_.NextLine(&line); ++i) {
    }
  }
  const std::u16string_view text = lines_.TextOf(line);
  const std::size_t index = lines_.IndexAtX(text, x);
  int position = line.start + static_cast<int>(index);
  // Past the end of a line the view broke, the click lands before its last
  // character: the end is the next line's start.
  if (index >= text.size() && EndOf(line) != box::LineEnd::kParagraph && position > line.start) {
    position = PreviousCharacter(position);
  }
  return position;
}

void BoxView::Changed(bool follow) {
  if (follow) ShowLine(CaretLine());
  if (!paint_scheduled_) {
    paint_scheduled_ = true;
    DomSchedulePaint(unit_);
  }
}

void BoxView::Paint() {
  paint_scheduled_ = false;
  const int rows = Rows();
  const int selection_from = focused_ ? SelectionStart() : 0;
  const int selection_to = focused_ ? SelectionEnd() : 0;
  const box::BoxLines::Line caret_line = CaretLine();
  box::BoxLines::Line line = TopLine();
  int row = 0, caret_row = -1;
  double caret_x = 0;
  for (bool more = true; more && row < rows;) {
    std::u16string_view text = lines_.TextOf(line);
    const auto Clip = [&](int position) { return std::clamp(position - line.start, 0, static_cast<int>(text.size())); };
    int sel_from = Clip(selection_from), sel_to = Clip(selection_to);
    if (line == caret_line && !composition_.empty()) {
      // The composition shows inline at the caret, and wraps with its line.
      const int at = caret_ - line.start;
      std::u16string composed(text.substr(0, static_cast<std::size_t>(at)));
      composed += composition_;
      composed += text.substr(static_cast<std::size_t>(at));
      const std::vector<int> starts = lines_.BreakText(composed, static_cast<std::size_t>(rows - row));
      const int composed_end = at + static_cast<int>(composition_.size());
      for (std::size_t i = 0; i < starts.size() && row < rows; ++i, ++row) {
        const int s = starts[i];
        const int e = i + 1 < starts.size() ? starts[i + 1] : static_cast<int>(composed.size());
        const std::u16string_view piece = std::u16string_view(composed).substr(static_cast<std::size_t>(s),
                                                                               static_cast<std::size_t>(e - s));
        DomBoxRow(unit_, row, piece, 0, 0, std::clamp(at - s, 0, e - s), std::clamp(composed_end - s, 0, e - s));
        if (composed_end >= s && (composed_end < e || i + 1 == starts.size())) {
          caret_row = row;
          caret_x = lines_.XOf(piece, static_cast<std::size_t>(composed_end - s));
        }
      }
    } else {
      DomBoxRow(unit_, row, text, sel_from, sel_to, 0, 0);
      if (line == caret_line) {
        caret_row = row;
        caret_x = lines_.XOf(text, static_cast<std::size_t>(caret_ - line.start));
      }
      ++row;
    }
    more = lines_.NextLine(&line);
  }
  DomBoxRowsDone(unit_, row, caret_row, caret_x);

  // The accessible textarea: the whole text when short, else the stretch
  // around the caret, made anew when the caret nears its edge.
  const int length = Length();
  const int from = accessible_from_, to = accessible_to_;
  const bool inside = caret_ >= from && caret_ <= to && (from == 0 || caret_ - from >= kAccessibleUnits / 4) &&
                      (to == length || to - caret_ >= kAccessibleUnits / 4);
  if (accessible_stale_ || !inside) {
    int start = 0, stop = length;
    if (length > kAccessibleUnits) {
      start = std::clamp(caret_ - kAccessibleUnits / 2, 0, length - kAccessibleUnits);
      stop = start + kAccessibleUnits;
      if (start > 0 && IsLowSurrogate(document_.Text()[static_cast<std::size_t>(start)])) ++start;
      if (stop < length && IsLowSurrogate(document_.Text()[static_cast<std::size_t>(stop)])) --stop;
    }
    accessible_from_ = start;
    accessible_to_ = stop;
    accessible_stale_ = false;
    const std::u16string_view text = document_.Text(start, stop);
    DomBoxAccessible(unit_, text.data(), text.size(), static_cast<std::size_t>(start),
                     static_cast<std::size_t>(anchor_), static_cast<std::size_t>(caret_));
  } else {
    DomBoxAccessible(unit_, nullptr, 0, static_cast<std::size_t>(accessible_from_),
                     static_cast<std::size_t>(anchor_), static_cast<std::size_t>(caret_));
  }
}

void BoxView::Focus(bool focused) {
  focused_ = focused;
  if (!focused) {
    composition_.clear();
    selecting_ = false;
  }
  Changed(false);
}

}  // namespace quorbel::web
