// The editor's mouse: a press that places the caret or extends the
// selection, double and triple clicks and the drags after them by words or
// paragraphs, the drag that scrolls while held above or below the box,
// dragging selected text within a box and between boxes, and the wheel.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/box/box_editor.h"

namespace quorbel::box {

void BoxEditor::Press(double x, double y, Modifiers modifiers, std::int64_t time_ms, bool double_click) {
  target_->BringUpToDate();
  const int position = PositionAt(x, y);
  const bool shift = (modifiers & kShift) != 0;
  const double distance = host_->DoubleClickDistance();
  const bool again = clicks_ > 0 && time_ms - press_time_ <= host_->DoubleClickMs() &&
                     std::abs(x - press_x_) <= distance && std::abs(y - press_y_) <= distance;
  clicks_ = again && !shift ? clicks_ % 3 + 1 : 1;
  // A platform that tells a double click itself may send its second press
  // alone, with no first one before it.
  if (double_click && !shift) clicks_ = std::max(clicks_, 2);
  press_x_ = x;
  press_y_ = y;
  press_time_ = time_ms;
  mouse_x_ = x;
  mouse_y_ = y;
  wanted_x_ = -1;
  if (clicks_ > 1) {
    // A double click selects the word at it (on no word, the character), a
    // triple click the paragraph with its line break; a drag then goes on
    // by whole words or paragraphs.
    dragged_unit_ = clicks_ == 2 ? WordAround(position) : ParagraphAround(position);
    drag_ = Drag::kSelecting;
    selection_ = {dragged_unit_.start, dragged_unit_.end};
    line_end_caret_ = -1;
    Selected();
    return;
  }
  if (!shift && !selection_.Empty() && position >= selection_.Start() && position < selection_.End()) {
    drag_ = Drag::kPending;  // a drag of the selected text, or a click in it
    return;
  }
  drag_ = Drag::kSelecting;
  MoveCaret(position, shift);
}

void BoxEditor::DragTo(int position) {
  if (clicks_ < 2) {
    MoveCaret(position, /*keep_anchor=*/true);
    return;
  }
  // The unit under the mouse joins the one first taken, whichever side.
  const TextSpan unit = clicks_ == 2 ? WordAround(position) : ParagraphAround(position);
  if (position < dragged_unit_.start) {
    selection_ = {dragged_unit_.end, unit.start};
  } else {
    selection_ = {dragged_unit_.start, std::max(dragged_unit_.end, unit.end)};
  }
  line_end_caret_ = -1;
  ShowCaretLine();
  Selected();
}

BoxEditor::MoveResult BoxEditor::Move(double x, double y) {
  mouse_x_ = x;
  mouse_y_ = y;
  switch (drag_) {
    case Drag::kNone:
    case Drag::kText:
      return MoveResult::kNone;
    case Drag::kPending: {
      const double distance = host_->DragDistance();
      if (std::abs(x - press_x_) < distance && std::abs(y - press_y_) < distance) return MoveResult::kNone;
      drag_ = Drag::kText;
      return MoveResult::kStartDrag;
    }
    case Drag::kSelecting:
      break;
  }
  // Held above or below the box: the timer scrolls on, even without moves.
  const bool outside = y < 0 || y >= height_;
  if (outside != auto_scrolling_) {
    auto_scrolling_ = outside;
    host_->SetAutoScrollTimer(outside);
  }
  DragTo(PositionAt(x, std::clamp(y, 0.0, std::max(0.0, height_ - 1))));
  return MoveResult::kNone;
}

void BoxEditor::AutoScrollTick() {
  if (drag_ != Drag::kSelecting || !auto_scrolling_) {
    if (auto_scrolling_) host_->SetAutoScrollTimer(false);
    auto_scrolling_ = false;
    return;
  }
  const double y = mouse_y_;
  const double beyond = y < 0 ? -y : y - height_ + 1;
  const int lines = 1 + static_cast<int>(beyond / kAutoScrollPixelsPerLine);
  ScrollLines(y < 0 ? -lines : lines);
  // The selection reaches the row at the edge the mouse is past, at its x.
  DragTo(PositionAt(mouse_x_, y < 0 ? 0 : std::max(0.0, height_ - 1)));
}

bool BoxEditor::Release(double x, double y) {
  const Drag was = drag_;
  CancelMouse();
  if (was == Drag::kPending) {
    // A click inside the selection, not a drag: it puts the caret there.
    MoveCaret(PositionAt(x, y), false);
    return false;
  }
  return was == Drag::kText;
}

void BoxEditor::CancelMouse() {
  drag_ = Drag::kNone;
  if (auto_scrolling_) host_->SetAutoScrollTimer(false);
  auto_scrolling_ = false;
}

bool BoxEditor::DropSelection(BoxEditor* target, int position, bool copy) {
  const int from = selection_.Start();
  const int to = selection_.End();
  if (from == to || target->read_only_) return false;
  if (target == this && position >= from && position <= to) return false;  // onto itself
  const ControlText text(SelectedText());
  const std::u16string_view moved(text.data(), text.size());
  copy = copy || read_only_;
  if (target == this && !copy) {
    // Out of its place and in at the drop, as one step of the history; a
    // drop the box refuses (a line it would make too long) puts the text
    // back.
    if (!Edit(from, to, {}, EditKind::kOther)) return false;
    const int drop = position > to ? position - (to - from) : position;
    grouping_ = true;
    const bool taken = Edit(drop, drop, moved, EditKind::kOther);
    grouping_ = false;
    if (!taken) {
      StepHistory(/*back=*/true);
      redo_.pop_back();
      return false;
    }
    selection_ = {drop, drop + static_cast<int>(moved.size())};
    Selected();
    return true;
  }
  // In at the drop first: only text the target took leaves its place, so a
  // box that refuses it (its limit, its longest line) loses nothing.
  target->target_->BringUpToDate();
  const Selection kept = target->selection_;
  target->selection_ = {position, position};
  if (!target->Edit(position, position, moved, EditKind::kOther)) {
    target->selection_ = kept;
    return false;
  }
  if (!copy) Edit(from, to, {}, EditKind::kOther);
  return true;
}

void BoxEditor::Wheel(int delta, Modifiers modifiers) {
  // Qt's editor scrolls a page a notch with Ctrl or Shift held.
  const bool pages = platform_ == Platform::kLinux && (modifiers & (kCtrl | kShift)) != 0;
  const int lines = pages ? VisibleRows() : std::max(1, host_->WheelLines());
  // A fine wheel or a touchpad sends steps smaller than a notch: what falls
  // short of a line is kept for the next one, and dropped when the wheel
  // turns back.
  if (delta != 0 && (delta < 0) != (wheel_remainder_ < 0)) wheel_remainder_ = 0;
  const int total = wheel_remainder_ + delta * lines;
  const int steps = total / kWheelNotch;
  wheel_remainder_ = total % kWheelNotch;
  if (steps != 0) ScrollLines(-steps);
}

}  // namespace quorbel::box
