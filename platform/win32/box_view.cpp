// The box view's core: the document and the model's changes to it, the
// user's edits and their history, the first line shown and scrolling, the
// caret the view follows, and the EDIT messages other programs send.
#include "platform/win32/box_view.h"

#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/win32/accessibility.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/world.h"

namespace quorbel::win32 {
namespace {

// Posted to a box to bring it up to date from whatever loop takes it: a
// message box's or another modal loop's as well as ours.
UINT FlushMessage() {
  static const UINT message = RegisterWindowMessageW(L"QuorbelBoxFlush");
  return message;
}

constexpr UINT_PTR kAutoScrollTimer = 1;

// While it lives, a change of kBusyCursorUnits units or more shows the wait
// cursor; it ends with the box painted.
class BusyCursor {
 public:
  BusyCursor(HWND box, std::size_t units)
      : box_(units >= kBusyCursorUnits ? box : nullptr),
        before_(box_ != nullptr ? SetCursor(LoadCursorW(nullptr, IDC_WAIT)) : nullptr) {}
  ~BusyCursor() {
    if (box_ == nullptr) return;
    UpdateWindow(box_);
    SetCursor(before_);
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  HWND box_;
  HCURSOR before_;
};

}  // namespace

MenuWords MenuWordsFor(LANGID language) {
  if (PRIMARYLANGID(language) == LANG_CHINESE) {
    return {L"撤消(&U)", L"剪切(&T)", L"复制(&C)", L"粘贴(&P)", L"删除(&D)", L"全选(&A)"};
  }
  return {L"&Undo", L"Cu&t", L"&Copy", L"&Paste", L"&Delete", L"Select &All"};
}

BoxView::BoxView(HWND window, HWND notify)
    : window_(window), notify_(notify), lines_(&document_), model_(this, box::Measures{1, kMaxEditBytes}) {
  const LONG style = GetWindowLongW(window_, GWL_STYLE);
  read_only_ = (style & ES_READONLY) != 0;
  measure_dc_ = CreateCompatibleDC(nullptr);
  SetFont(nullptr, false);
}

BoxView::~BoxView() {
  ForgetUiaSource(window_);
  if (measure_dc_ != nullptr) {
    SelectObject(measure_dc_, measure_dc_font_);
    DeleteDC(measure_dc_);
  }
}

// --- The model's control ------------------------------------------------------

std::pair<std::size_t, std::size_t> BoxView::SelectionUnits() {
  return {static_cast<std::size_t>(selection_.anchor), static_cast<std::size_t>(selection_.caret)};
}

void BoxView::ScheduleFlush() {
  if (flush_posted_) return;
  flush_posted_ = PostMessageW(window_, FlushMessage(), 0, 0) != FALSE;
}

void BoxView::Flush() {
  if (model_.Flushing() || applying_) return;
  applying_ = true;
  model_.Flush();
  applying_ = false;
}

void BoxView::ShowText(std::u16string_view text) {
  const BusyCursor busy(window_, text.size());
  Replace(0, Length(), text);
  selection_ = {};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  SetTop(0);
  ForgetHistory();
  TextChanged();
}

void BoxView::ShowChange(std::size_t from, std::size_t to, std::u16string_view text) {
  const BusyCursor busy(window_, text.size());
  Replace(static_cast<int>(from), static_cast<int>(to), text);
  // The program's changes cannot be undone, nor can what came before them.
  ForgetHistory();
  TextChanged();
}

void BoxView::Select(std::size_t anchor_unit, std::size_t caret_unit) {
  const int length = Length();
  selection_ = {std::min(static_cast<int>(std::min<std::size_t>(anchor_unit, length)), length),
                std::min(static_cast<int>(std::min<std::size_t>(caret_unit, length)), length)};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  SelectionChanged();
}

// --- The document ---------------------------------------------------------------

void BoxView::Replace(int from, int to, std::u16string_view text) {
  const int length = Length();
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  document_.Replace(from, to, text);
  const int removed = to - from;
  const int added = static_cast<int>(text.size());
  lines_.OnContentsChange(from, removed, added);
  const auto shift = [&](int position) {
    if (position >= to) return position + added - removed;
    if (position > from) return from;
    return position;
  };
  selection_ = {shift(selection_.anchor), shift(selection_.caret)};
  line_end_caret_ = -1;
  top_ = shift(top_);
  top_anchor_ = shift(top_anchor_);
}

box::ControlText BoxView::WithLineBreaks(std::wstring_view text) {
  box::ControlText units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t ch = text[i];
    if (ch == L'\r') {
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      units.push_back(u'\n');
    } else {
      units.push_back(static_cast<char16_t>(ch));
    }
  }
  return units;
}

bool BoxView::UserEdit(int from, int to, std::u16string_view text, EditKind kind) {
  if (read_only_) return false;
  Flush();
  const int length = Length();
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  if (from == to && text.empty()) return false;
  if (kind != EditKind::kHistory) {
    // The box's limit, in EDIT's units, as EDIT refuses input beyond it
    // (but not a new text: WM_SETTEXT ignores it).
    std::size_t added_edit = text.size();
    for (char16_t ch : text) added_edit += ch == u'\n' ? 1 : 0;
    const std::size_t removed_edit = EditUnitOf(to) - EditUnitOf(from);
    const bool past_limit = kind != EditKind::kSetText && added_edit > removed_edit &&
                            EditLength() - removed_edit + added_edit > limit_;
    // And the longest line and the most bytes a box holds, whatever the
    // edit: past them the text could not be shown, nor its positions held.
    if (past_limit || !HasRoomFor(from, to, text)) {
      MessageBeep(MB_OK);
      return false;
    }
  }
  const Selection before = selection_;
  box::ControlText old_text(document_.Text(from, to));
  Replace(from, to, text);
  int span_start = from;
  int span_end = from + static_cast<int>(text.size());
  int caret = span_end;
  const std::optional<box::Repair> repair =
      model_.UserReplaced(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text,
                          static_cast<std::size_t>(Length()));
  if (!repair) {
    // A report that does not add up: the bytes from what the view shows,
    // which maps back without loss, shown anew.
    model_.TakeWholeText(Text(), static_cast<std::size_t>(caret));
    Flush();
    ForgetHistory();
    TextChanged();
    return true;
  }
  const int repair_from = static_cast<int>(repair->from);
  const int repair_to = static_cast<int>(repair->to);
  const std::u16string_view fresh(repair->text.data(), repair->text.size());
  if (document_.Text(repair_from, repair_to) != fresh) {
    // The repair is part of the user's edit, and undone with it: the step
    // covers both stretches, as they were before the edit.
    if (repair_from < span_start) {
      old_text.insert(0, document_.Text(repair_from, span_start).data(), span_start - repair_from);
      span_start = repair_from;
    }
    if (repair_to > span_end) {
      const std::u16string_view after = document_.Text(span_end, repair_to);
      old_text.append(after.data(), after.size());
      span_end = repair_to;
    }
    Replace(repair_from, repair_to, fresh);
    span_end += static_cast<int>(fresh.size()) - (repair_to - repair_from);
    caret = static_cast<int>(repair->caret);
  }
  selection_ = {caret, caret};
  model_.SelectionMayHaveMoved();
  if (kind != EditKind::kHistory) {
    redo_.clear();
    const std::u16string_view now = document_.Text(span_start, span_end);
    Step* last = undo_.empty() ? nullptr : &undo_.back();
    // Typing on from where the last typing ended is one step with it.
    if (kind == EditKind::kTyping && last != nullptr && last->typing && before.Empty() &&
        last->at + static_cast<int>(last->inserted.size()) == span_start && last->after.caret == before.caret) {
      last->removed.append(old_text);
      last->inserted.append(now.data(), now.size());
      last->after = selection_;
    } else {
      undo_.push_back({span_start, std::move(old_text), box::ControlText(now), before, selection_,
                       kind == EditKind::kTyping});
    }
  }
  modified_ = true;
  wanted_x_ = -1;
  TextChanged();
  ShowCaretLine();
  return true;
}

bool BoxView::HasRoomFor(int from, int to, std::u16string_view text) {
  // A paragraph's bytes are at most two for each of its units (a character
  // of the code page is one or two bytes, a stand-in one): when the lines
  // the edit makes are short enough even so, and the text's bytes too, it
  // fits without counting, so that a key costs the same on any line.
  const std::size_t max_line = model_.MaxLineBytes();
  const box::LineText::Paragraph first = document_.ParagraphAt(from);
  const box::LineText::Paragraph last = document_.ParagraphAt(to);
  const auto units = static_cast<std::size_t>(from - first.position) +
                     static_cast<std::size_t>(last.position + last.length - to) + text.size();
  if (2 * units <= max_line && model_.Bytes().size() + 2 * text.size() <= kMaxEditBytes) return true;
  // Else the model counts the bytes of the lines it touches.  It reads the
  // stretch in bytes as it reads the selection.
  const Selection kept = selection_;
  selection_ = {from, to};
  model_.SelectionMayHaveMoved();
  const box::ByteSelection bytes = model_.Selection();
  selection_ = kept;
  std::wstring wide;
  wide.reserve(text.size());
  for (char16_t ch : text) {
    if (ch == u'\n') wide.push_back(L'\r');
    wide.push_back(static_cast<wchar_t>(ch));
  }
  return model_.HasRoomFor(bytes.anchor, bytes.caret, FromWide(wide));
}

bool BoxView::StepHistory(bool back) {
  if (read_only_) return false;
  Flush();
  std::vector<Step>& from = back ? undo_ : redo_;
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  const box::ControlText& now = back ? step.inserted : step.removed;
  const box::ControlText& then = back ? step.removed : step.inserted;
  UserEdit(step.at, step.at + static_cast<int>(now.size()), std::u16string_view(then.data(), then.size()),
           EditKind::kHistory);
  const Selection place = back ? step.before : step.after;
  selection_ = {std::min(place.anchor, Length()), std::min(place.caret, Length())};
  (back ? redo_ : undo_).push_back(std::move(step));
  SelectionChanged();
  ShowCaretLine();
  return true;
}

void BoxView::ForgetHistory() {
  undo_.clear();
  redo_.clear();
}

void BoxView::TextChanged() {
  SetTop(std::min(top_, Length()), /*keep_anchor=*/true);
  Invalidate();
  PlaceSystemCaret();
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window_, OBJID_CLIENT, CHILDID_SELF);
  RaiseUiaTextChanged(window_);
  RaiseUiaSelectionChanged(window_);
}

void BoxView::Notify(WORD code) {
  if (notify_ == nullptr || !IsWindow(notify_)) return;
  const auto id = static_cast<WORD>(GetDlgCtrlID(window_));
  SendMessageW(notify_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window_));
}

// --- Lines, scrolling, the caret --------------------------------------------------

int BoxView::VisibleLines() const {
  RECT client;
  GetClientRect(window_, &client);
  return std::max(1, static_cast<int>(client.bottom - client.top) / LineHeight());
}

box::BoxLines::Line BoxView::TopLine() {
  const box::BoxLines::Line line = lines_.LineAt(std::min(top_, Length()));
  top_ = line.start;
  return line;
}

void BoxView::SetTop(int position, bool keep_anchor) {
  position = std::clamp(position, 0, Length());
  const int start = lines_.LineAt(position).start;
  if (!keep_anchor) top_anchor_ = start;
  if (start != top_) {
    top_ = start;
    Invalidate();
  }
}

void BoxView::ScrollLines(int lines) {
  box::BoxLines::Line line = TopLine();
  for (int i = 0; i < std::abs(lines); ++i) {
    if (!(lines > 0 ? lines_.NextLine(&line) : lines_.PreviousLine(&line))) break;
  }
  SetTop(line.start);
  PlaceSystemCaret();
}

int BoxView::RowOf(const box::BoxLines::Line& target) {
  const int rows = VisibleLines() + 1;
  box::BoxLines::Line line = TopLine();
  if (target.start < line.start) return -1;
  for (int row = 0; row <= rows; ++row) {
    if (line.start == target.start) return row;
    if (line.start > target.start || !lines_.NextLine(&line)) break;
  }
  return rows + 1;
}

int BoxView::SignedRowOf(const box::BoxLines::Line& target) {
  box::BoxLines::Line line = TopLine();
  int row = 0;
  if (target.start < line.start) {
    while (line.start > target.start && lines_.PreviousLine(&line)) --row;
  } else {
    while (line.start < target.start && lines_.NextLine(&line)) ++row;
  }
  return row;
}

box::BoxLines::Line BoxView::CaretLine() {
  const int position = selection_.caret;
  if (position == line_end_caret_ && position > 0) {
    // Only while the line still ends there: a new width breaks it anew.
    const box::BoxLines::Line line = lines_.LineAt(position - 1);
    if (line.end == position) return line;
  }
  return lines_.LineAt(position);
}

box::BoxLines::Line BoxView::LineAt(int position) { return lines_.LineAt(std::clamp(position, 0, Length())); }

void BoxView::ShowCaretLine() {
  const box::BoxLines::Line caret_line = CaretLine();
  const int visible = VisibleLines();
  if (caret_line.start <= TopLine().start) {
    SetTop(caret_line.start);
  } else {
    const int row = RowOf(caret_line);
    if (row >= visible) {
      // Below the view: the caret's line becomes the last one shown.
      box::BoxLines::Line line = caret_line;
      for (int i = 1; i < visible && lines_.PreviousLine(&line); ++i) {
      }
      SetTop(line.start);
    }
  }
  PlaceSystemCaret();
}

void BoxView::MoveCaret(int position, bool keep_anchor, bool at_line_end) {
  position = std::clamp(position, 0, Length());
  selection_.caret = position;
  if (!keep_anchor) selection_.anchor = position;
  line_end_caret_ = at_line_end ? position : -1;
  model_.SelectionMayHaveMoved();
  SelectionChanged();
  ShowCaretLine();
}

void BoxView::SetSelection(int anchor, int caret) {
  Flush();
  const int length = Length();
  selection_ = {std::clamp(anchor, 0, length), std::clamp(caret, 0, length)};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  model_.SelectionMayHaveMoved();
  SelectionChanged();
  ShowCaretLine();
}

void BoxView::SelectionChanged() {
  if (selection_.caret != line_end_caret_) line_end_caret_ = -1;
  Invalidate();
  PlaceSystemCaret();
  NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window_, OBJID_CLIENT, CHILDID_SELF);
  RaiseUiaSelectionChanged(window_);
}

int BoxView::FirstVisiblePosition() { return TopLine().start; }

box::LineEnd BoxView::HowLineEnds(const box::BoxLines::Line& line) {
  const box::LineText::Paragraph paragraph = document_.ParagraphAt(line.start);
  if (line.end >= paragraph.position + paragraph.length) return box::LineEnd::kParagraph;
  const char16_t last = document_.Text()[static_cast<std::size_t>(line.end - 1)];
  return last == u' ' || last == u'\t' ? box::LineEnd::kSpace : box::LineEnd::kCut;
}

int BoxView::NextCharacter(int position) const {
  const std::u16string_view text = Text();
  const int end = Length();
  if (position >= end) return end;
  if (position + 1 < end && text[position] >= 0xD800 && text[position] < 0xDC00 && text[position + 1] >= 0xDC00 &&
      text[position + 1] < 0xE000) {
    return position + 2;
  }
  return position + 1;
}

int BoxView::PreviousCharacter(int position) const {
  const std::u16string_view text = Text();
  if (position <= 0) return 0;
  if (position >= 2 && text[position - 1] >= 0xDC00 && text[position - 1] < 0xE000 && text[position - 2] >= 0xD800 &&
      text[position - 2] < 0xDC00) {
    return position - 2;
  }
  return position - 1;
}

int BoxView::VerticalMove(int position, int lines) {
  box::BoxLines::Line line = position == selection_.caret ? CaretLine() : lines_.LineAt(position);
  if (wanted_x_ < 0) {
    wanted_x_ = static_cast<int>(lines_.XOf(lines_.TextOf(line), static_cast<std::size_t>(position - line.start)));
  }
  // No line that far: the caret stays, as in an edit control.
  return lines_.VerticalMove(line, lines, wanted_x_).value_or(position);
}

// --- EDIT's units ------------------------------------------------------------------

std::size_t BoxView::MaxLineBytes() const { return TheWorld().max_line_bytes; }

std::size_t BoxView::EditUnitOf(int position) const {
  position = std::clamp(position, 0, static_cast<int>(document_.Text().size()));
  return static_cast<std::size_t>(position) + static_cast<std::size_t>(document_.ParagraphIndexAt(position));
}

int BoxView::PositionOfEditUnit(std::size_t unit) const {
  auto& document = const_cast<box::BoxDocument&>(document_);
  // The last paragraph whose EDIT start (its start plus the CR LFs before
  // it) is at or before `unit`.
  int low = 0;
  int high = document.ParagraphCount() - 1;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (static_cast<std::size_t>(document_.ParagraphStart(middle)) + static_cast<std::size_t>(middle) <= unit) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  const box::LineText::Paragraph paragraph = document.ParagraphAt(document_.ParagraphStart(low));
  const std::size_t position = unit - static_cast<std::size_t>(low);
  // Between the CR and the LF of a break: before the break.
  return static_cast<int>(std::min<std::size_t>(position, paragraph.position + paragraph.length));
}

LRESULT BoxView::GetText(std::size_t size, wchar_t* buffer) {
  if (buffer == nullptr || size == 0) return 0;
  std::size_t copied = 0;
  for (char16_t ch : Text()) {
    if (ch == u'\n') {
      if (copied + 2 > size - 1) break;
      buffer[copied++] = L'\r';
      buffer[copied++] = L'\n';
    } else {
      if (copied + 1 > size - 1) break;
      buffer[copied++] = static_cast<wchar_t>(ch);
    }
  }
  buffer[copied] = L'\0';
  return static_cast<LRESULT>(copied);
}

void BoxView::SetSelectionFromEdit(std::int32_t start, std::int32_t end) {
  // As EM_SETSEL: start -1 removes the selection and keeps the caret; a
  // negative end is the text's end.
  if (start == -1) {
    SetSelection(selection_.caret, selection_.caret);
    return;
  }
  const std::size_t length = EditLength();
  const std::size_t from = start < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(start), length);
  const std::size_t to = end < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(end), length);
  Flush();
  selection_ = {PositionOfEditUnit(from), PositionOfEditUnit(to)};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  model_.SelectionMayHaveMoved();
  SelectionChanged();
}

int BoxView::LineIndexOf(int position) {
  const box::BoxLines::Line target = lines_.LineAt(std::clamp(position, 0, Length()));
  box::BoxLines::Line line = lines_.FirstLine();
  int index = 0;
  while (line.start < target.start && lines_.NextLine(&line)) ++index;
  return index;
}

int BoxView::LineStartOfIndex(int index) {
  box::BoxLines::Line line = lines_.FirstLine();
  for (int i = 0; i < index; ++i) {
    if (!lines_.NextLine(&line)) return -1;
  }
  return line.start;
}

// --- The window procedure's work ---------------------------------------------------

LRESULT BoxView::Handle(UINT message, WPARAM w_param, LPARAM l_param) {
  if (message == FlushMessage()) {
    flush_posted_ = false;
    Flush();
    return 0;
  }
  // Whatever the box is about to do (paint, take a key, answer a question),
  // it must show the current text.
  if (!applying_ && !model_.IsCurrent()) Flush();
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(w_param));
      return 0;
    case WM_SIZE:
      Relayout();
      return 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(w_param), LOWORD(l_param) != 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETFOCUS:
      PlaceSystemCaret();
      Invalidate();
      Notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (caret_created_) {
        DestroyCaret();
        caret_created_ = false;
      }
      Invalidate();
      Notify(EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Invalidate();
      return 0;
    case WM_STYLECHANGED:
      if (w_param == static_cast<WPARAM>(GWL_STYLE)) {
        read_only_ = (reinterpret_cast<const STYLESTRUCT*>(l_param)->styleNew & ES_READONLY) != 0;
        Invalidate();
      }
      return 0;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(EditLength());
    case WM_GETTEXT:
      return GetText(static_cast<std::size_t>(w_param), reinterpret_cast<wchar_t*>(l_param));
    case WM_SETTEXT: {
      // A new text from elsewhere is taken as the user's.
      const auto* text = reinterpret_cast<const wchar_t*>(l_param);
      const box::ControlText units = WithLineBreaks(text != nullptr ? std::wstring_view(text) : std::wstring_view());
      // EDIT's limit does not hold it back, the box's longest line does:
      // refused, it changes nothing and says so.
      const bool was_read_only = read_only_;
      read_only_ = false;
      const bool taken = UserEdit(0, Length(), std::u16string_view(units.data(), units.size()), EditKind::kSetText) ||
                         (units.empty() && Length() == 0);
      read_only_ = was_read_only;
      if (!taken) return FALSE;
      modified_ = false;
      ForgetHistory();
      SetSelection(0, 0);
      return TRUE;
    }
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(EditUnitOf(selection_.Start()));
      const auto end = static_cast<DWORD>(EditUnitOf(selection_.End()));
      if (w_param != 0) *reinterpret_cast<DWORD*>(w_param) = start;
      if (l_param != 0) *reinterpret_cast<DWORD*>(l_param) = end;
      // Both ends in the words of the answer, or -1 when one does not fit.
      if (start > 0xFFFF || end > 0xFFFF) return -1;
      return MAKELRESULT(start, end);
    }
    case EM_SETSEL:
      SetSelectionFromEdit(static_cast<std::int32_t>(w_param), static_cast<std::int32_t>(l_param));
      return 0;
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const wchar_t*>(l_param);
      const box::ControlText units = WithLineBreaks(text != nullptr ? std::wstring_view(text) : std::wstring_view());
      const bool was_read_only = read_only_;
      read_only_ = false;  // EM_REPLACESEL works on a read-only box too
      UserEdit(selection_.Start(), selection_.End(), std::u16string_view(units.data(), units.size()),
               EditKind::kOther);
      read_only_ = was_read_only;
      if (w_param == FALSE) ForgetHistory();
      return 0;
    }
    case EM_UNDO:
    case WM_UNDO:
      // EDIT's undo takes back the last step, and again redoes it.
      if (!undo_.empty()) return StepHistory(true) ? TRUE : FALSE;
      return StepHistory(false) ? TRUE : FALSE;
    case EM_CANUNDO:
      // Whether EM_UNDO would do anything: take back a step, or redo one.
      return !read_only_ && (!undo_.empty() || !redo_.empty()) ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      ForgetHistory();
      return 0;
    case EM_SCROLLCARET:
      ShowCaretLine();
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      return LineIndexOf(TopLine().start);
    case EM_LINESCROLL:
      ScrollLines(static_cast<int>(l_param));
      return TRUE;
    case EM_LINEINDEX: {
      const int index = static_cast<int>(w_param) < 0 ? LineIndexOf(selection_.caret) : static_cast<int>(w_param);
      const int start = LineStartOfIndex(index);
      return start < 0 ? -1 : static_cast<LRESULT>(EditUnitOf(start));
    }
    case EM_LINEFROMCHAR: {
      const int position = static_cast<int>(w_param) < 0 ? selection_.Start()
                                                          : PositionOfEditUnit(static_cast<std::size_t>(w_param));
      return LineIndexOf(position);
    }
    case EM_LINELENGTH: {
      const int position = static_cast<int>(w_param) < 0 ? selection_.Start()
                                                          : PositionOfEditUnit(static_cast<std::size_t>(w_param));
      const box::BoxLines::Line line = lines_.LineAt(position);
      return static_cast<LRESULT>(EditUnitOf(line.end) - EditUnitOf(line.start));
    }
    case EM_GETLINE: {
      // The line's text, as many units as the buffer's first word says,
      // with no terminating zero; 0 for no such line.
      auto* buffer = reinterpret_cast<wchar_t*>(l_param);
      const auto index = static_cast<int>(w_param);
      if (buffer == nullptr || index < 0) return 0;
      const std::size_t size = *reinterpret_cast<const WORD*>(buffer);
      const int start = LineStartOfIndex(index);
      if (start < 0) return 0;
      const box::BoxLines::Line line = lines_.LineAt(start);
      const std::u16string_view text = Text().substr(
          static_cast<std::size_t>(line.start), std::min(size, static_cast<std::size_t>(line.end - line.start)));
      std::copy(text.begin(), text.end(), buffer);
      return static_cast<LRESULT>(text.size());
    }
    case EM_GETLINECOUNT: {
      box::BoxLines::Line line = lines_.FirstLine();
      int count = 1;
      while (lines_.NextLine(&line)) ++count;
      return count;
    }
    case EM_LIMITTEXT:  // EM_SETLIMITTEXT is the same message
      limit_ = w_param == 0 ? 0xFFFFFFFFu : static_cast<std::size_t>(w_param);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(static_cast<DWORD>(limit_));
    case EM_SETREADONLY: {
      read_only_ = w_param != 0;
      const LONG style = GetWindowLongW(window_, GWL_STYLE);
      SetWindowLongW(window_, GWL_STYLE, read_only_ ? style | ES_READONLY : style & ~ES_READONLY);
      Invalidate();
      return TRUE;
    }
    case EM_GETMODIFY:
      return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY:
      modified_ = w_param != 0;
      return 0;
    case EM_POSFROMCHAR: {
      // -1 for no character; else the place of its line however far from
      // the view, above it negative.
      if (w_param >= EditLength()) return -1;
      const int position = PositionOfEditUnit(static_cast<std::size_t>(w_param));
      const box::BoxLines::Line line = lines_.LineAt(position);
      const POINT point = PlaceOf(position, line);
      const int y = SignedRowOf(line) * LineHeight();
      return MAKELRESULT(static_cast<WORD>(point.x), static_cast<WORD>(y));
    }
    case EM_CHARFROMPOS: {
      const POINT point = {static_cast<short>(LOWORD(l_param)), static_cast<short>(HIWORD(l_param))};
      const int position = PositionAt(point);
      return MAKELRESULT(static_cast<WORD>(EditUnitOf(position)), static_cast<WORD>(LineIndexOf(position)));
    }
    case WM_CUT:
      Cut();
      return 0;
    case WM_COPY:
      Copy();
      return 0;
    case WM_PASTE:
      Paste();
      return 0;
    case WM_CLEAR:
      Clear();
      return 0;
    case WM_KEYDOWN:
      if (OnKeyDown(w_param)) return 0;
      break;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(w_param));
      return 0;
    case WM_IME_CHAR:
      OnChar(static_cast<wchar_t>(w_param));
      return 0;
    case WM_IME_STARTCOMPOSITION:
      composing_ = true;
      PlaceComposition();
      break;
    case WM_IME_ENDCOMPOSITION:
      composing_ = false;
      break;
    case WM_IME_COMPOSITION:
      return OnImeComposition(w_param, l_param);
    case WM_IME_REQUEST:
      return OnImeRequest(w_param, l_param);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown({static_cast<short>(LOWORD(l_param)), static_cast<short>(HIWORD(l_param))}, w_param,
                   message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove({static_cast<short>(LOWORD(l_param)), static_cast<short>(HIWORD(l_param))});
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp({static_cast<short>(LOWORD(l_param)), static_cast<short>(HIWORD(l_param))});
      return 0;
    case WM_CAPTURECHANGED:
      selecting_ = false;
      drag_pending_ = false;
      if (auto_scrolling_) KillTimer(window_, kAutoScrollTimer);
      auto_scrolling_ = false;
      return 0;
    case WM_TIMER:
      if (w_param == kAutoScrollTimer) {
        AutoScrollStep();
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      OnWheel(static_cast<short>(HIWORD(w_param)));
      return 0;
    case WM_CONTEXTMENU:
      OnContextMenu({static_cast<short>(LOWORD(l_param)), static_cast<short>(HIWORD(l_param))});
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(l_param) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
        return TRUE;
      }
      break;
    case WM_GETOBJECT:
      // UI Automation's request first; the rest is Active Accessibility's.
      if (const std::optional<LRESULT> answer = AnswerUiaObject(window_, w_param, l_param, &uia_source_)) {
        return *answer;
      }
      if (static_cast<LONG>(l_param) == OBJID_CLIENT) return AnswerBoxObject(window_, w_param);
      break;
    case WM_DESTROY:
      // What clients hold of the box answers that it is gone from now on.
      ForgetUiaSource(window_);
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w_param, l_param);
}

}  // namespace quorbel::win32
