// A box view's input: the keys, editing and the undo history, the
// clipboard, the input method's composition, the mouse and the wheel.
#include <algorithm>
#include <utility>

#include "platform/web/box_view.h"
#include "platform/web/dom.h"

namespace quorbel::web {
namespace {

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

int BoxView::NextCharacter(int position) {
  const std::u16string_view text = document_.Text();
  if (position >= Length()) return Length();
  ++position;
  if (position < Length() && IsLowSurrogate(text[static_cast<std::size_t>(position)]) &&
      IsHighSurrogate(text[static_cast<std::size_t>(position - 1)])) {
    ++position;
  }
  return position;
}

int BoxView::PreviousCharacter(int position) {
  const std::u16string_view text = document_.Text();
  if (position <= 0) return 0;
  --position;
  if (position > 0 && IsLowSurrogate(text[static_cast<std::size_t>(position)]) &&
      IsHighSurrogate(text[static_cast<std::size_t>(position - 1)])) {
    --position;
  }
  return position;
}

bool BoxView::IsWordUnit(char16_t unit) {
  std::int8_t& known = word_units_[unit];
  if (known < 0) known = DomIsWordUnit(unit) ? 1 : 0;
  return known == 1;
}

int BoxView::NextWord(int position) {
  return box::WordForward(position, Length(), [this](int from, int to) { return document_.Text(from, to); },
                          [this](char16_t unit) { return IsWordUnit(unit); });
}

int BoxView::PreviousWord(int position) {
  return box::WordBackward(position, Length(), [this](int from, int to) { return document_.Text(from, to); },
                           [this](char16_t unit) { return IsWordUnit(unit); });
}

box::TextSpan BoxView::WordAt(int position) {
  return box::WordAt(position, Length(), [this](int from, int to) { return document_.Text(from, to); },
                     [this](char16_t unit) { return IsWordUnit(unit); });
}

void BoxView::MoveCaret(int position, bool keep_anchor, bool at_line_end) {
  caret_ = std::clamp(position, 0, Length());
  if (!keep_anchor) anchor_ = caret_;
  at_line_end_ = at_line_end;
  Changed(true);
}

int BoxView::VerticalMove(int lines) {
  box::BoxLines::Line line = CaretLine();
  if (wanted_x_ < 0) wanted_x_ = lines_.XOf(lines_.TextOf(line), static_cast<std::size_t>(caret_ - line.start));
  // No line that far: the caret goes to the text's end or start, as in a
  // browser's own text box.
  return lines_.VerticalMove(line, lines, wanted_x_).value_or(lines > 0 ? Length() : (lines < 0 ? 0 : caret_));
}

bool BoxView::Key(BoxKey key, bool shift, bool ctrl) {
  const bool keep_x = key == BoxKey::kUp || key == BoxKey::kDown || key == BoxKey::kPageUp || key == BoxKey::kPageDown;
  const double wanted_x = wanted_x_;
  if (!keep_x) wanted_x_ = -1;
  const bool selected = anchor_ != caret_;
  switch (key) {
    case BoxKey::kLeft:
      if (selected && !shift) MoveCaret(ctrl ? PreviousWord(caret_) : SelectionStart(), false);
      else MoveCaret(ctrl ? PreviousWord(caret_) : PreviousCharacter(caret_), shift);
      return true;
    case BoxKey::kRight:
      if (selected && !shift) MoveCaret(ctrl ? NextWord(caret_) : SelectionEnd(), false);
      else MoveCaret(ctrl ? NextWord(caret_) : NextCharacter(caret_), shift);
      return true;
    case BoxKey::kUp:
    case BoxKey::kDown: {
      wanted_x_ = wanted_x;
      if (ctrl) {
        ScrollLines(key == BoxKey::kUp ? -1 : 1);
        Changed(false);
        return true;
      }
      const int position = VerticalMove(key == BoxKey::kUp ? -1 : 1);
      const double keep = wanted_x_;
      MoveCaret(position, shift);
      wanted_x_ = keep;
      return true;
    }
    case BoxKey::kPageUp:
    case BoxKey::kPageDown: {
      wanted_x_ = wanted_x;
      const int step = key == BoxKey::kPageUp ? -FullRows() : FullRows();
      const int position = VerticalMove(step);
      const double keep = wanted_x_;
      ScrollLines(step);
      MoveCaret(position, shift);
      wanted_x_ = keep;
      return true;
    }
    case BoxKey::kHome:
      MoveCaret(ctrl ? 0 : CaretLine().start, shift);
      return true;
    case BoxKey::kEnd: {
      if (ctrl) {
        MoveCaret(Length(), shift);
        return true;
      }
      const box::BoxLines::Line line = CaretLine();
      const box::CaretPlace place = box::EndOfLine(line.start, line.end, EndOf(line));
      MoveCaret(place.position, shift, place.at_line_end);
      return true;
    }
    case BoxKey::kBackspace:
    case BoxKey::kDelete: {
      if (read_only_) return true;
      if (selected) {
        Edit(SelectionStart(), SelectionEnd(), u"", false);
        return true;
      }
      const bool back = key == BoxKey::kBackspace;
      const int other = back ? (ctrl ? PreviousWord(caret_) : PreviousCharacter(caret_))
                             : (ctrl ? NextWord(caret_) : NextCharacter(caret_));
      if (other != caret_) Edit(std::min(caret_, other), std::max(caret_, other), u"", false);
      return true;
    }
    case BoxKey::kEnter:
      Insert(u"\n", true);
      return true;
    case BoxKey::kA:
      if (!ctrl) return false;
      SelectAll();
      return true;
    case BoxKey::kZ:
      if (!ctrl) return false;
      if (!read_only_) StepHistory(!shift);
      return true;
    case BoxKey::kY:
      if (!ctrl) return false;
      if (!read_only_) StepHistory(false);
      return true;
  }
  return false;
}

void BoxView::SelectAll() {
  // The view stays where it is.
  anchor_ = 0;
  caret_ = Length();
  at_line_end_ = false;
  Changed(false);
}

bool BoxView::Insert(std::u16string_view text, bool typed) {
  if (read_only_) return false;
  if (!room_(text)) return false;
  Edit(SelectionStart(), SelectionEnd(), text, typed && text != u"\n");
  return true;
}

void BoxView::Edit(int from, int to, std::u16string_view text, bool typed, bool history) {
  const int length = Length();
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  if (history) {
    redo_.clear();
    Step* last = undo_.empty() ? nullptr : &undo_.back();
    if (typed && last != nullptr && last->typed && last_edit_undoable_ && from == to &&
        from == last->at + static_cast<int>(last->inserted.size())) {
      // Typing goes on: one step of the history with what was typed before.
      last->inserted += text;
    } else {
      undo_.push_back(Step{from, std::u16string(document_.Text(from, to)), std::u16string(text), anchor_, caret_, typed});
    }
    last_edit_undoable_ = true;
  }
  Replace(from, to, text);
  anchor_ = caret_ = from + static_cast<int>(text.size());
  at_line_end_ = false;
  wanted_x_ = -1;
  Changed(true);
  report_(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text,
          static_cast<std::size_t>(Length()), static_cast<std::size_t>(caret_));
}

void BoxView::StepHistory(bool back) {
  std::vector<Step>& from = back ? undo_ : redo_;
  std::vector<Step>& to = back ? redo_ : undo_;
  if (from.empty()) return;
  Step step = std::move(from.back());
  from.pop_back();
  const int at = step.at;
  if (back) {
    Edit(at, at + static_cast<int>(step.inserted.size()), step.removed, false, false);
    anchor_ = step.anchor_before;
    caret_ = step.caret_before;
    Changed(true);
  } else {
    Edit(at, at + static_cast<int>(step.removed.size()), step.inserted, false, false);
  }
  step.typed = false;
  to.push_back(std::move(step));
  // A repair of what the history gave back is not a step of its own.
  last_edit_undoable_ = false;
}

std::u16string BoxView::Copy() const { return std::u16string(document_.Text(SelectionStart(), SelectionEnd())); }

void BoxView::Compose(std::u16string_view text) {
  composition_ = text;
  Changed(true);
}

void BoxView::Mouse(MouseAction action, double x, double y, bool shift) {
  switch (action) {
    case MouseAction::kPress: {
      composition_.clear();
      selecting_ = true;
      wanted_x_ = -1;
      MoveCaret(PositionAt(x, y), shift);
      break;
    }
    case MouseAction::kDoublePress: {
      const box::TextSpan word = WordAt(PositionAt(x, y));
      selecting_ = true;
      anchor_ = word.start;
      MoveCaret(word.end, true);
      break;
    }
    case MouseAction::kDrag:
      if (!selecting_) return;
      // Held above or below the box, the drag scrolls a line a step.
      if (y < 0) ScrollLines(-1);
      if (y > height_) ScrollLines(1);
      MoveCaret(PositionAt(x, std::clamp(y, 0.0, height_ - 1)), true);
      break;
    case MouseAction::kRelease:
      selecting_ = false;
      break;
  }
}

void BoxView::Wheel(int lines) {
  ScrollLines(lines);
  Changed(false);
}

}  // namespace quorbel::web
