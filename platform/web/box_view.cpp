#include "platform/web/box_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/web/dom.h"

namespace quorbel::web {
namespace {

// The accessible textarea holds the whole text up to this many units, else
// this many around the caret (a screen reader's stretch of some hundred
// lines, which moves on with the caret): a textarea lays its whole value
// out again on every change, even one made in place, which costs about 3 ms
// for this many units of Chinese lines and 10 ms for four times as many.
constexpr int kAccessibleUnits = 8 * 1024;
// At most this many changes, of at most this many units each, reach the
// textarea in place between two paints; more make it anew.
constexpr std::size_t kMostChanges = 16;
constexpr int kLongestChange = 4096;
// Tab stops every 80 px, as the desktop's boxes put them.
constexpr double kTabDistance = 80;

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

BoxView::BoxView(Unit unit, box::BoxEditor* editor) : unit_(unit), editor_(editor) {
  editor_->Lines().SetMeasure([unit](char16_t code) { return DomMeasure(unit, code); }, kTabDistance);
  const BoxGeometry geometry = DomBoxGeometry(unit);
  const double line_height = geometry.line_height > 0 ? geometry.line_height : 16;
  editor_->SetGeometry(geometry.width, geometry.height, line_height);
  rows_ = std::max(1, static_cast<int>(std::ceil(geometry.height / line_height)));
}

void BoxView::SchedulePaint() {
  if (paint_scheduled_) return;
  paint_scheduled_ = true;
  DomSchedulePaint(unit_);
}

void BoxView::TextChanged(int position, std::u16string_view inserted) {
  const int length = editor_->Length();
  const int removed = known_length_ + static_cast<int>(inserted.size()) - length;
  known_length_ = length;
  if (accessible_stale_ || removed < 0 || changes_.size() >= kMostChanges ||
      static_cast<int>(inserted.size()) > kLongestChange || removed > kLongestChange) {
    accessible_stale_ = true;
    changes_.clear();
  } else {
    changes_.push_back({position, removed, std::u16string(inserted)});
  }
  SchedulePaint();
}

bool BoxView::TakeChanges() {
  for (const Change& change : changes_) {
    const int end = change.position + change.removed;
    const int delta = static_cast<int>(change.inserted.size()) - change.removed;
    if (end < accessible_from_ || (end == accessible_from_ && change.removed > 0)) {
      // Before the stretch: it moves.
      accessible_from_ += delta;
      accessible_to_ += delta;
      DomBoxAccessibleChange(unit_, 0, 0, u"", static_cast<std::size_t>(accessible_from_));
    } else if (change.position >= accessible_from_ && end <= accessible_to_) {
      DomBoxAccessibleChange(unit_, static_cast<std::size_t>(change.position - accessible_from_),
                             static_cast<std::size_t>(change.removed), change.inserted,
                             static_cast<std::size_t>(accessible_from_));
      accessible_to_ += delta;
    } else if (change.position <= accessible_to_) {
      return false;  // across an edge of the stretch
    }
  }
  changes_.clear();
  return accessible_to_ - accessible_from_ <= 2 * kAccessibleUnits && accessible_to_ <= editor_->Length();
}

void BoxView::Focus(bool focused) {
  focused_ = focused;
  if (focused) found_ = false;
  if (!focused) {
    composition_.clear();
    editor_->CancelMouse();
  }
  SchedulePaint();
}

BoxView::Found BoxView::Find(std::u16string_view needle, bool backward) {
  Found found;
  if (needle.empty()) return found;
  const std::u16string_view text = editor_->Text();
  const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  const auto same = [&](char16_t a, char16_t b) { return fold(a) == fold(b); };
  const box::BoxEditor::Selection selection = editor_->CurrentSelection();
  const int from = backward ? selection.Start() : selection.End();
  int before = -1, after = -1, first = -1, last = -1, ordinal_before = 0;
  for (auto at = text.begin();;) {
    const auto hit = std::search(at, text.end(), needle.begin(), needle.end(), same);
    if (hit == text.end()) break;
    const int position = static_cast<int>(hit - text.begin());
    ++found.count;
    if (first < 0) first = position;
    last = position;
    if (position < from) {
      before = position;
      ++ordinal_before;
    }
    if (after < 0 && position >= from) after = position;
    at = hit + 1;
  }
  if (found.count == 0) return found;
  int chosen;
  if (backward) {
    chosen = before >= 0 ? before : last;
    found.ordinal = before >= 0 ? ordinal_before : found.count;
  } else {
    chosen = after >= 0 ? after : first;
    found.ordinal = after >= 0 ? ordinal_before + 1 : 1;
  }
  editor_->SetSelection(chosen, chosen + static_cast<int>(needle.size()));
  found_ = true;
  SchedulePaint();
  return found;
}

void BoxView::Paint() {
  paint_scheduled_ = false;
  box::BoxEditor& editor = *editor_;
  box::BoxLines& lines = editor.Lines();
  const int rows = rows_;
  const box::BoxEditor::Selection selection = editor.CurrentSelection();
  const bool marked = focused_ || found_;
  const int selection_from = marked ? selection.Start() : 0;
  const int selection_to = marked ? selection.End() : 0;
  const int caret = selection.caret;
  // The caret's line only when it is among the rows shown: a caret far
  // below them (Ctrl+A in a line of megabytes) needs no measure up to it.
  const std::optional<box::BoxLines::Line> caret_line = editor.ShownCaretLine();
  box::BoxLines::Line line = editor.TopLine();
  int row = 0, caret_row = -1;
  double caret_x = 0;
  for (bool more = true; more && row < rows;) {
    const std::u16string_view text = lines.TextOf(line);
    const auto clip = [&](int position) { return std::clamp(position - line.start, 0, static_cast<int>(text.size())); };
    if (caret_line && line == *caret_line && !composition_.empty()) {
      // The composition shows inline in place of the selection it composes
      // over (at the caret when there is none, or when the selection leaves
      // the caret's line), and wraps with its line.
      const bool over = selection.Start() >= line.start && selection.End() <= line.start + static_cast<int>(text.size());
      const int at = clip(over ? selection.Start() : caret);
      const int past = over ? clip(selection.End()) : at;
      std::u16string composed(text.substr(0, static_cast<std::size_t>(at)));
      composed += composition_;
      composed += text.substr(static_cast<std::size_t>(past));
      const std::vector<int> starts = lines.BreakText(composed, static_cast<std::size_t>(rows - row));
      const int composed_end = at + static_cast<int>(composition_.size());
      for (std::size_t i = 0; i < starts.size() && row < rows; ++i, ++row) {
        const int s = starts[i];
        const int e = i + 1 < starts.size() ? starts[i + 1] : static_cast<int>(composed.size());
        const std::u16string_view piece =
            std::u16string_view(composed).substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
        DomBoxRow(unit_, row, piece, 0, 0, std::clamp(at - s, 0, e - s), std::clamp(composed_end - s, 0, e - s));
        if (composed_end >= s && (composed_end < e || i + 1 == starts.size())) {
          caret_row = row;
          caret_x = lines.XOf(piece, static_cast<std::size_t>(composed_end - s));
        }
      }
    } else {
      DomBoxRow(unit_, row, text, clip(selection_from), clip(selection_to), 0, 0);
      if (caret_line && line == *caret_line) {
        caret_row = row;
        caret_x = lines.XOf(text, static_cast<std::size_t>(clip(caret)));
      }
      ++row;
    }
    more = lines.NextLine(&line);
  }
  DomBoxRowsDone(unit_, row, caret_row, caret_x);

  // The accessible textarea: the whole text when short, else the stretch
  // around the caret, made anew when the caret nears its edge.
  const box::BoxDocument& document = editor.Document();
  const int length = editor.Length();
  if (!accessible_stale_ && !changes_.empty() && !TakeChanges()) accessible_stale_ = true;
  changes_.clear();
  const int from = accessible_from_, to = accessible_to_;
  const bool inside = caret >= from && caret <= to && (from == 0 || caret - from >= kAccessibleUnits / 4) &&
                      (to == length || to - caret >= kAccessibleUnits / 4);
  const auto anchor_unit = static_cast<std::size_t>(selection.anchor);
  const auto caret_unit = static_cast<std::size_t>(caret);
  if (accessible_stale_ || !inside) {
    int start = 0, stop = length;
    if (length > kAccessibleUnits) {
      start = std::clamp(caret - kAccessibleUnits / 2, 0, length - kAccessibleUnits);
      stop = start + kAccessibleUnits;
      if (start > 0 && IsLowSurrogate(document.At(start))) ++start;
      if (stop < length && IsLowSurrogate(document.At(stop))) --stop;
    }
    accessible_from_ = start;
    accessible_to_ = stop;
    accessible_stale_ = false;
    const std::u16string_view text = document.Text(start, stop);
    // Never a null text, even an empty one: null keeps what it holds.
    DomBoxAccessible(unit_, text.empty() ? u"" : text.data(), text.size(), static_cast<std::size_t>(start),
                     anchor_unit, caret_unit);
  } else {
    DomBoxAccessible(unit_, nullptr, 0, static_cast<std::size_t>(accessible_from_), anchor_unit, caret_unit);
  }
}

}  // namespace quorbel::web
