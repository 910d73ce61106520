// The editor's text, selection, scrolling, commands and the edit pipeline
// with its undo history; the mouse and the wheel are in box_editor_mouse.cpp.
#include "platform/box/box_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quorbel::box {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

WordStops WordStopsOf(Platform platform) {
  return platform == Platform::kLinux ? WordStops::kPunctuation : WordStops::kWords;
}

// The time a busy change takes, told to the host on both sides.
class BusyWhile {
 public:
  BusyWhile(EditorHost* host, std::size_t units) : host_(units >= kBusyUnits ? host : nullptr) {
    if (host_ != nullptr) host_->Busy(true);
  }
  ~BusyWhile() {
    if (host_ != nullptr) host_->Busy(false);
  }
  BusyWhile(const BusyWhile&) = delete;
  BusyWhile& operator=(const BusyWhile&) = delete;

 private:
  EditorHost* host_;
};

}  // namespace

BoxEditor::BoxEditor(BoxDocument* document, EditTarget* target, EditorHost* host, Platform platform)
    : document_(document), target_(target), host_(host), platform_(platform), lines_(document) {}

void BoxEditor::SetGeometry(double width, double height, double line_height) {
  height_ = std::max(1.0, height);
  line_height_ = std::max(1.0, line_height);
  if (width != width_) {
    width_ = std::max(1.0, width);
    lines_.SetWidth(width_);
  }
  // The line the user scrolled to comes to the top again, broken anew.
  top_ = lines_.LineAt(std::min(top_anchor_, Length())).start;
  host_->Invalidate();
}

int BoxEditor::VisibleRows() const { return std::max(1, static_cast<int>(height_ / line_height_)); }

std::u16string_view BoxEditor::SelectedText() const {
  return document_->Text(selection_.Start(), selection_.End());
}

// --- Lines and places ------------------------------------------------------------

BoxEditor::Line BoxEditor::LineAt(int position) { return lines_.LineAt(std::clamp(position, 0, Length())); }

BoxEditor::Line BoxEditor::CaretLine() {
  const int position = selection_.caret;
  if (position == line_end_caret_ && position > 0) {
    // Only while the line still ends there: a new width breaks it anew.
    const Line line = lines_.LineAt(position - 1);
    if (line.end == position) return line;
  }
  return lines_.LineAt(position);
}

std::optional<BoxEditor::Line> BoxEditor::ShownCaretLine() {
  const int caret = selection_.caret;
  Line line = TopLine();
  if (caret < line.start) return std::nullopt;
  for (int row = 0; row <= VisibleRows(); ++row) {
    // The lines up to the caret's are measured now: its own costs little.
    if (caret <= line.end || !lines_.NextLine(&line)) return CaretLine();
  }
  return std::nullopt;
}

BoxEditor::Place BoxEditor::PlaceOfCaret() {
  const std::optional<Line> line = ShownCaretLine();
  if (!line) return {0, selection_.caret < top_ ? -1 : VisibleRows() + 1};
  return PlaceOf(selection_.caret, *line);
}

BoxEditor::Line BoxEditor::TopLine() {
  const Line line = lines_.LineAt(std::min(top_, Length()));
  top_ = line.start;
  return line;
}

int BoxEditor::RowOf(const Line& target) {
  const int rows = VisibleRows() + 1;
  Line line = TopLine();
  if (target.start < line.start) return -1;
  for (int row = 0; row <= rows; ++row) {
    if (line.start == target.start) return row;
    if (line.start > target.start || !lines_.NextLine(&line)) break;
  }
  return rows + 1;
}

int BoxEditor::SignedRowOf(const Line& target) {
  Line line = TopLine();
  int row = 0;
  if (target.start < line.start) {
    while (line.start > target.start && lines_.PreviousLine(&line)) --row;
  } else {
    while (line.start < target.start && lines_.NextLine(&line)) ++row;
  }
  return row;
}

BoxEditor::Place BoxEditor::PlaceOf(int position, const Line& line) {
  const std::u16string_view text = lines_.TextOf(line);
  const auto index = static_cast<std::size_t>(std::clamp(position - line.start, 0, static_cast<int>(text.size())));
  return {lines_.XOf(text, index), RowOf(line)};
}

LineEnd BoxEditor::HowLineEnds(const Line& line) {
  const LineText::Paragraph paragraph = document_->ParagraphAt(line.start);
  if (line.end >= paragraph.position + paragraph.length) return LineEnd::kParagraph;
  const char16_t last = document_->At(line.end - 1);
  return last == u' ' || last == u'\t' ? LineEnd::kSpace : LineEnd::kCut;
}

int BoxEditor::PositionAt(double x, double y) {
  const int row = static_cast<int>(std::floor(y / line_height_));
  Line line = TopLine();
  for (int i = 0; i < std::abs(row); ++i) {
    if (!(row > 0 ? lines_.NextLine(&line) : lines_.PreviousLine(&line))) break;
  }
  const std::u16string_view text = lines_.TextOf(line);
  const std::size_t index = lines_.IndexAtX(text, x);
  if (index == text.size() && index > 0) {
    switch (HowLineEnds(line)) {
      case LineEnd::kParagraph:
        break;
      case LineEnd::kSpace:
        return line.start + static_cast<int>(index) - 1;
      case LineEnd::kCut:
        return PreviousCharacter(line.start + static_cast<int>(index));
    }
  }
  return line.start + static_cast<int>(index);
}

// --- Scrolling ---------------------------------------------------------------------

void BoxEditor::SetTop(int position, bool keep_anchor) {
  position = std::clamp(position, 0, Length());
  const int start = lines_.LineAt(position).start;
  if (!keep_anchor) top_anchor_ = start;
  if (start != top_) {
    top_ = start;
    host_->Invalidate();
    host_->Scrolled();
  }
}

void BoxEditor::ScrollLines(int lines) {
  Line line = TopLine();
  for (int i = 0; i < std::abs(lines); ++i) {
    if (!(lines > 0 ? lines_.NextLine(&line) : lines_.PreviousLine(&line))) break;
  }
  if (lines > 0) {
    // Never past the last page: the rows below the new top stay full,
    // which costs a page of lines, never the text's.
    const int rows = VisibleRows();
    Line below = line;
    int shown = 1;
    while (shown < rows && lines_.NextLine(&below)) ++shown;
    for (; shown < rows && lines_.PreviousLine(&line); ++shown) {
    }
  }
  SetTop(line.start);
  host_->SelectionChanged();
}

void BoxEditor::ShowCaretLine() {
  const Line caret_line = CaretLine();
  const int visible = VisibleRows();
  // A caret line that starts at or before the top position is the top
  // line or above it, without the top line's own place worked out: that
  // may need a long paragraph measured anew after an edit before it.
  if (caret_line.start <= top_ || caret_line.start <= TopLine().start) {
    SetTop(caret_line.start);
  } else if (RowOf(caret_line) >= visible) {
    // Below the view: the caret's line becomes the last one shown.
    Line line = caret_line;
    for (int i = 1; i < visible && lines_.PreviousLine(&line); ++i) {
    }
    SetTop(line.start);
  }
}

void BoxEditor::ShowLineOf(int position, bool at_top) {
  const Line target = LineAt(position);
  const int visible = VisibleRows();
  const int row = RowOf(target);
  if (row >= 0 && row < visible) return;  // it shows already
  Line top = target;
  if (!at_top) {
    for (int i = 1; i < visible && lines_.PreviousLine(&top); ++i) {
    }
  }
  SetTop(top.start);
}

// --- The program's side ------------------------------------------------------------

void BoxEditor::ShowText(std::u16string_view text) {
  const BusyWhile busy(host_, text.size());
  ReplaceTold(0, Length(), text);
  selection_ = {};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  // A new text shows from its start, and a part of a notch turned over the
  // old one scrolls nothing of it.
  wheel_remainder_ = 0;
  SetTop(0);
  ForgetHistory();
  host_->Invalidate();
  host_->SelectionChanged();
}

void BoxEditor::ShowChange(int from, int to, std::u16string_view text) {
  const BusyWhile busy(host_, text.size());
  ReplaceTold(from, to, text);
  // The program's changes cannot be undone, nor can what came before them.
  ForgetHistory();
  host_->Invalidate();
}

void BoxEditor::Select(int anchor, int caret) {
  const int length = Length();
  selection_ = {std::clamp(anchor, 0, length), std::clamp(caret, 0, length)};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  Selected(/*made_by_user=*/false);
}

// --- The document and the pipeline ------------------------------------------------

void BoxEditor::Replace(int from, int to, std::u16string_view text) {
  const int length = Length();
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  document_->Replace(from, to, text);
  const int delta = static_cast<int>(text.size()) - (to - from);
  lines_.OnContentsChange(from, to - from, static_cast<int>(text.size()));
  // A long text is measured ahead while the platform is idle.
  constexpr int kLongText = 64 * 1024;
  if (Length() >= kLongText) host_->LayOutLater();
  const auto shift = [&](int position) {
    if (position >= to) return position + delta;
    if (position > from) return from;
    return position;
  };
  selection_ = {shift(selection_.anchor), shift(selection_.caret)};
  // A drag by words or paragraphs goes on from the unit it took, where the
  // edit moved it (a paste while the button is held).
  dragged_unit_ = {shift(dragged_unit_.start), shift(dragged_unit_.end)};
  line_end_caret_ = -1;
  // The top moves with the text after it; an insertion at the top itself
  // shows there, as the first line, rather than scrolling out of sight.
  const auto shift_top = [&](int position) { return position > from ? shift(position) : position; };
  top_ = shift_top(top_);
  top_anchor_ = shift_top(top_anchor_);
  host_->Invalidate();
}

bool BoxEditor::LayOutSome() {
  // About a millisecond or two of measuring a step.
  constexpr int kUnitsAStep = 512 * 1024;
  return lines_.LayOutSome(kUnitsAStep);
}

void BoxEditor::ReplaceTold(int from, int to, std::u16string_view text) {
  const ControlText removed(host_->HearsRemovedText() ? document_->Text(from, to) : std::u16string_view());
  Replace(from, to, text);
  host_->TextChanged(std::clamp(from, 0, Length()), removed, text);
}

void BoxEditor::TellChange(const Change& change) {
  std::u16string_view removed(change.removed.data(), change.removed.size());
  std::u16string_view inserted(change.inserted.data(), change.inserted.size());
  std::size_t same = 0;
  while (same < removed.size() && same < inserted.size() && removed[same] == inserted[same]) ++same;
  // Never between the halves of a pair.
  if (same > 0 && IsHighSurrogate(removed[same - 1])) --same;
  removed.remove_prefix(same);
  inserted.remove_prefix(same);
  std::size_t tail = 0;
  while (tail < removed.size() && tail < inserted.size() &&
         removed[removed.size() - 1 - tail] == inserted[inserted.size() - 1 - tail]) {
    ++tail;
  }
  if (tail > 0 && IsLowSurrogate(removed[removed.size() - tail])) --tail;
  removed.remove_suffix(tail);
  inserted.remove_suffix(tail);
  if (removed.empty() && inserted.empty()) return;
  host_->TextChanged(change.at + static_cast<int>(same), removed, inserted);
}

bool BoxEditor::Edit(int from, int to, std::u16string_view text, EditKind kind) {
  const bool from_elsewhere = kind == EditKind::kMessage || kind == EditKind::kSetText;
  if (read_only_ && !from_elsewhere && kind != EditKind::kHistory) return false;
  target_->BringUpToDate();
  const int length = Length();
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  if (from == to && text.empty()) return false;
  if (kind != EditKind::kHistory && (!host_->Accepts(from, to, text, kind) || !target_->HasRoomFor(from, to, text))) {
    host_->Refused();
    return false;
  }
  const BusyWhile busy(host_, text.size() + static_cast<std::size_t>(to - from));
  const Selection before = selection_;
  Change change{from, ControlText(document_->Text(from, to)), {}};
  Replace(from, to, text);
  int span_end = from + static_cast<int>(text.size());
  int caret = span_end;
  const std::optional<Repair> repair =
      target_->UserReplaced(from, to - from, text, Length());
  if (!repair) {
    // A report that does not add up: the bytes from what the view shows,
    // which maps back without loss, shown anew.
    host_->TextChanged(from, change.removed, text);
    target_->TakeWholeText(Text(), caret);
    target_->BringUpToDate();
    ForgetHistory();
    return true;
  }
  const int repair_from = static_cast<int>(repair->from);
  const int repair_to = static_cast<int>(repair->to);
  const std::u16string_view fresh(repair->text.data(), repair->text.size());
  if (document_->Text(repair_from, repair_to) != fresh) {
    // The repair is part of the user's edit, and undone with it: the step
    // covers both stretches, as they were before the edit.
    if (repair_from < change.at) {
      const std::u16string_view before_edit = document_->Text(repair_from, change.at);
      change.removed.insert(0, before_edit.data(), before_edit.size());
      change.at = repair_from;
    }
    if (repair_to > span_end) {
      const std::u16string_view after = document_->Text(span_end, repair_to);
      change.removed.append(after.data(), after.size());
      span_end = repair_to;
    }
    Replace(repair_from, repair_to, fresh);
    span_end += static_cast<int>(fresh.size()) - (repair_to - repair_from);
    caret = static_cast<int>(repair->caret);
  }
  const std::u16string_view now = document_->Text(change.at, span_end);
  change.inserted.assign(now.data(), now.size());
  // Told once, as the one change it is with its repair, without what it
  // left as it was at either end (a repair may take in the character
  // before the edit).
  TellChange(change);
  selection_ = {caret, caret};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  target_->SelectionMoved();
  if (kind != EditKind::kHistory) Record(std::move(change), before, kind);
  ShowCaretLine();
  host_->SelectionChanged();
  return true;
}

void BoxEditor::Record(Change change, const Selection& before, EditKind kind) {
  redo_.clear();
  Step* last = undo_.empty() ? nullptr : &undo_.back();
  if (grouping_ && last != nullptr) {
    last->changes.push_back(std::move(change));
    last->after = selection_;
    return;
  }
  if (last != nullptr && last->kind == kind && last->changes.size() == 1 && before.Empty() &&
      last->after == before) {
    Change& previous = last->changes.front();
    const int previous_end = previous.at + static_cast<int>(previous.inserted.size());
    bool joined = false;
    if (kind == EditKind::kTyping && change.at >= previous.at && change.at <= previous_end) {
      // Typing on from where the last typing ended; its repair may reach
      // back into what was typed before.  The two make one change: what
      // the second removed of the first's text goes, what it removed
      // beyond that was there before both.
      const auto offset = static_cast<std::size_t>(change.at - previous.at);
      const std::size_t overlap = std::min(change.removed.size(), previous.inserted.size() - offset);
      previous.removed.append(change.removed, overlap);
      previous.inserted.replace(offset, overlap, change.inserted);
      joined = true;
    } else if (kind == EditKind::kDeleteBack && change.inserted.empty() && previous.inserted.empty() &&
               change.at + static_cast<int>(change.removed.size()) == previous.at) {
      // Backspace again, just before what the last one took.
      change.removed.append(previous.removed);
      previous.removed = std::move(change.removed);
      previous.at = change.at;
      joined = true;
    } else if (kind == EditKind::kDeleteForward && change.inserted.empty() && previous.inserted.empty() &&
               change.at == previous.at) {
      previous.removed.append(change.removed);
      joined = true;
    }
    if (joined) {
      last->after = selection_;
      return;
    }
  }
  Step step;
  step.changes.push_back(std::move(change));
  step.before = before;
  step.after = selection_;
  step.kind = kind == EditKind::kTyping || kind == EditKind::kDeleteBack || kind == EditKind::kDeleteForward
                  ? kind
                  : EditKind::kOther;
  undo_.push_back(std::move(step));
}

bool BoxEditor::StepHistory(bool back) {
  if (read_only_) return false;
  target_->BringUpToDate();
  std::vector<Step>& from = back ? undo_ : redo_;
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  const auto apply = [this, back](const Change& change) {
    const ControlText& now = back ? change.inserted : change.removed;
    const ControlText& then = back ? change.removed : change.inserted;
    Edit(change.at, change.at + static_cast<int>(now.size()), std::u16string_view(then.data(), then.size()),
         EditKind::kHistory);
  };
  if (back) {
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) apply(*change);
  } else {
    for (const Change& change : step.changes) apply(change);
  }
  const Selection place = back ? step.before : step.after;
  selection_ = {std::min(place.anchor, Length()), std::min(place.caret, Length())};
  (back ? redo_ : undo_).push_back(std::move(step));
  ShowCaretLine();
  Selected();
  return true;
}

void BoxEditor::ForgetHistory() {
  undo_.clear();
  redo_.clear();
}

// --- The selection and the caret ---------------------------------------------------

void BoxEditor::Selected(bool made_by_user) {
  if (selection_.caret != line_end_caret_) line_end_caret_ = -1;
  if (made_by_user) {
    target_->SelectionMoved();
    if (!selection_.Empty()) host_->SelectionMade();
  }
  host_->Invalidate();
  host_->SelectionChanged();
}

void BoxEditor::SetSelection(int anchor, int caret) {
  target_->BringUpToDate();
  const int length = Length();
  selection_ = {std::clamp(anchor, 0, length), std::clamp(caret, 0, length)};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  ShowCaretLine();
  Selected();
}

void BoxEditor::MoveCaret(int position, bool keep_anchor, bool at_line_end) {
  position = std::clamp(position, 0, Length());
  selection_.caret = position;
  if (!keep_anchor) selection_.anchor = position;
  line_end_caret_ = at_line_end ? position : -1;
  ShowCaretLine();
  Selected();
}

void BoxEditor::SelectAll() {
  // The view stays where it is.
  target_->BringUpToDate();
  selection_ = {0, Length()};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  Selected();
}

int BoxEditor::NextCharacter(int position) const {
  const int end = Length();
  if (position >= end) return end;
  if (position + 1 < end && IsHighSurrogate(document_->At(position)) && IsLowSurrogate(document_->At(position + 1))) {
    return position + 2;
  }
  return position + 1;
}

int BoxEditor::PreviousCharacter(int position) const {
  if (position <= 0) return 0;
  if (position >= 2 && IsLowSurrogate(document_->At(position - 1)) && IsHighSurrogate(document_->At(position - 2))) {
    return position - 2;
  }
  return position - 1;
}

namespace {

// The text for the word rules, a bounded piece at a time.
TextUnits UnitsOf(const BoxDocument* document) {
  return [document](int from, int to) { return document->Text(from, to); };
}

}  // namespace

std::optional<BoxEditor::Segments> BoxEditor::SegmentsAround(int position) {
  // As far as a word is ever long, each way.
  constexpr int kReach = 256;
  position = std::clamp(position, 0, Length());
  const LineText::Paragraph paragraph = document_->ParagraphAt(position);
  const int from = std::max(paragraph.position, position - kReach);
  const int to = std::min(paragraph.position + paragraph.length, position + kReach);
  std::optional<std::vector<WordSegment>> segments = host_->WordSegments(document_->Text(from, to));
  if (!segments) return std::nullopt;
  return Segments{from, to, std::move(*segments)};
}

// With the platform's segments, Ctrl+Right and Ctrl+Left go from word start
// to word start, as its own box does; past the stretch the platform was
// asked about (or at a paragraph's end), by the rule of word units.  A
// segment the stretch cut at its start is no word start.
int BoxEditor::NextWord(int position) {
  if (WordStopsOf(platform_) == WordStops::kWords) {
    if (const std::optional<Segments> around = SegmentsAround(position)) {
      for (const WordSegment& segment : around->segments) {
        if (segment.word && around->from + segment.start > position) return around->from + segment.start;
      }
    }
  }
  return NextWordStop(WordStopsOf(platform_), position, Length(), UnitsOf(document_),
                      [this](char16_t unit) { return host_->IsWordUnit(unit); });
}

int BoxEditor::PreviousWord(int position) {
  if (WordStopsOf(platform_) == WordStops::kWords && position > 0) {
    if (const std::optional<Segments> around = SegmentsAround(position - 1)) {
      const bool cut = around->from > document_->ParagraphAt(around->from).position;
      for (auto segment = around->segments.rbegin(); segment != around->segments.rend(); ++segment) {
        const int start = around->from + segment->start;
        if (segment->word && start < position && !(cut && segment->start == 0)) return start;
      }
    }
  }
  return PreviousWordStop(WordStopsOf(platform_), position, Length(), UnitsOf(document_),
                          [this](char16_t unit) { return host_->IsWordUnit(unit); });
}

TextSpan BoxEditor::WordAround(int position) {
  // Qt's editors select between white space and punctuation.
  if (WordStopsOf(platform_) == WordStops::kPunctuation) return SeparatedWordAt(position, Length(), UnitsOf(document_));
  // The platform's word at the place, when its segmenter finds one there.
  if (const std::optional<Segments> around = SegmentsAround(position)) {
    for (const WordSegment& segment : around->segments) {
      const int start = around->from + segment.start;
      const int end = around->from + segment.end;
      if (position >= start && position < end) {
        if (segment.word) return {start, end};
        break;
      }
    }
  }
  return WordAt(position, Length(), UnitsOf(document_), [this](char16_t unit) { return host_->IsWordUnit(unit); });
}

TextSpan BoxEditor::ParagraphAround(int position) {
  // Its line break too, as a triple click takes it; the last paragraph has
  // none.
  const LineText::Paragraph paragraph = document_->ParagraphAt(std::clamp(position, 0, Length()));
  return {paragraph.position, std::min(paragraph.position + paragraph.length + 1, Length())};
}

int BoxEditor::VerticalMove(int position, int lines, bool extend) {
  const Line line = position == selection_.caret ? CaretLine() : lines_.LineAt(position);
  if (wanted_x_ < 0) wanted_x_ = lines_.XOf(lines_.TextOf(line), static_cast<std::size_t>(position - line.start));
  if (const std::optional<int> to = lines_.VerticalMove(line, lines, wanted_x_)) return *to;
  // No line that far.  Selecting past the first or the last line reaches
  // the text's start or end in Qt's editor and a textarea; EDIT stays.
  if (extend && platform_ != Platform::kWindows) return lines < 0 ? 0 : Length();
  return position;
}

// --- Commands ----------------------------------------------------------------------

bool BoxEditor::Key(BoxKey key, Modifiers modifiers) {
  const std::optional<FoundCommand> found = KeysOf(platform_).Find(key, modifiers);
  if (!found) return false;
  Run(found->command, found->extend);
  return true;
}

bool BoxEditor::Move(Command command, bool extend) {
  target_->BringUpToDate();
  const int position = selection_.caret;
  const bool selected = !selection_.Empty();
  const auto move = [&](int to, bool vertical = false) {
    if (!vertical) wanted_x_ = -1;
    MoveCaret(to, extend);
    return true;
  };
  switch (command) {
    case Command::kCharLeft:
      return move(selected && !extend ? selection_.Start() : PreviousCharacter(position));
    case Command::kCharRight:
      return move(selected && !extend ? selection_.End() : NextCharacter(position));
    case Command::kWordLeft:
      return move(PreviousWord(position));
    case Command::kWordRight:
      return move(NextWord(position));
    case Command::kLineUp:
      return move(VerticalMove(position, -1, extend), true);
    case Command::kLineDown:
      return move(VerticalMove(position, 1, extend), true);
    case Command::kPageBack:
    case Command::kPageForward: {
      const int lines = (command == Command::kPageForward ? 1 : -1) * VisibleRows();
      const int to = VerticalMove(position, lines, false);
      ScrollLines(lines);
      return move(to, true);
    }
    case Command::kLineStart:
      return move(CaretLine().start);
    case Command::kLineEnd: {
      const Line line = CaretLine();
      const CaretPlace place = EndOfLine(line.start, line.end, HowLineEnds(line));
      wanted_x_ = -1;
      MoveCaret(place.position, extend, place.at_line_end);
      return true;
    }
    case Command::kParagraphStart:
      return move(document_->ParagraphAt(position).position);
    case Command::kParagraphEnd: {
      const LineText::Paragraph paragraph = document_->ParagraphAt(position);
      return move(paragraph.position + paragraph.length);
    }
    case Command::kTextStart:
      return move(0);
    case Command::kTextEnd:
      return move(Length());
    default:
      return false;
  }
}

bool BoxEditor::DeleteTo(int to, EditKind kind) {
  if (!selection_.Empty()) return Edit(selection_.Start(), selection_.End(), {}, EditKind::kOther);
  const int caret = selection_.caret;
  if (to == caret) return false;
  return Edit(std::min(caret, to), std::max(caret, to), {}, kind);
}

bool BoxEditor::Run(Command command, bool extend) {
  if (IsMove(command)) return Move(command, extend);
  target_->BringUpToDate();
  const int caret = selection_.caret;
  switch (command) {
    case Command::kDeleteBack:
      return DeleteTo(PreviousCharacter(caret), EditKind::kDeleteBack);
    case Command::kDeleteForward:
      return DeleteTo(NextCharacter(caret), EditKind::kDeleteForward);
    case Command::kDeleteWordBack:
      return DeleteTo(PreviousWord(caret), EditKind::kOther);
    case Command::kDeleteWordForward:
      return DeleteTo(NextWord(caret), EditKind::kOther);
    case Command::kDeleteToParagraphEnd: {
      const LineText::Paragraph paragraph = document_->ParagraphAt(caret);
      return DeleteTo(paragraph.position + paragraph.length, EditKind::kOther);
    }
    case Command::kNewLine:
      // A step of the undo history of its own.
      return Edit(selection_.Start(), selection_.End(), u"\n", EditKind::kOther);
    case Command::kSelectAll:
      SelectAll();
      return true;
    case Command::kUndo:
      return StepHistory(/*back=*/true);
    case Command::kRedo:
      return StepHistory(/*back=*/false);
    case Command::kCut:
      return Cut();
    case Command::kCopy:
      Copy();
      return !selection_.Empty();
    case Command::kPaste:
      return Paste();
    default:
      return false;
  }
}

bool BoxEditor::Type(std::u16string_view text) {
  return Edit(selection_.Start(), selection_.End(), text, EditKind::kTyping);
}

bool BoxEditor::Insert(std::u16string_view text) {
  return Edit(selection_.Start(), selection_.End(), text, EditKind::kOther);
}

void BoxEditor::Copy() {
  if (!selection_.Empty()) host_->SetClipboardText(SelectedText());
}

bool BoxEditor::Cut() {
  if (read_only_ || selection_.Empty()) return false;
  Copy();
  return Edit(selection_.Start(), selection_.End(), {}, EditKind::kOther);
}

bool BoxEditor::Paste() {
  if (read_only_) return false;
  const std::optional<std::u16string> text = host_->ClipboardText();
  if (!text || text->empty()) return false;
  return Insert(*text);
}

std::vector<MenuEntry> BoxEditor::MenuEntries() {
  const bool selected = !selection_.Empty();
  const bool all_selected = selection_.Start() == 0 && selection_.End() == Length();
  std::vector<MenuEntry> entries = {{MenuItem::kUndo, CanUndo()}};
  // EDIT's menu has no Redo; Qt's editor's and a textarea's have.
  if (platform_ != Platform::kWindows) entries.push_back({MenuItem::kRedo, CanRedo()});
  entries.insert(entries.end(), {{MenuItem::kSeparator, false},
                                 {MenuItem::kCut, !read_only_ && selected},
                                 {MenuItem::kCopy, selected},
                                 {MenuItem::kPaste, !read_only_ && host_->ClipboardHasText()},
                                 {MenuItem::kDelete, !read_only_ && selected},
                                 {MenuItem::kSeparator, false},
                                 {MenuItem::kSelectAll, Length() > 0 && !all_selected}});
  return entries;
}

bool BoxEditor::RunMenuItem(MenuItem item) {
  switch (item) {
    case MenuItem::kUndo:
      return Run(Command::kUndo);
    case MenuItem::kRedo:
      return Run(Command::kRedo);
    case MenuItem::kCut:
      return Run(Command::kCut);
    case MenuItem::kCopy:
      return Run(Command::kCopy);
    case MenuItem::kPaste:
      return Run(Command::kPaste);
    case MenuItem::kDelete:
      return !read_only_ && !selection_.Empty() && Edit(selection_.Start(), selection_.End(), {}, EditKind::kOther);
    case MenuItem::kSelectAll:
      return Run(Command::kSelectAll);
    case MenuItem::kSeparator:
      break;
  }
  return false;
}

}  // namespace quorbel::box
