#include "platform/win32/edit_box.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/cp936.h"
#include "conversion/heap.h"
#include "platform/platform.h"
#include "platform/win32/window.h"

namespace quorbel::win32 {
namespace {

// The control's text lives beside the bytes, as the EDIT control's own copy
// does: its blocks come straight from the platform's heap, outside the
// program's own accounting (a test's small heap), and a block that cannot be
// had still ends in the failure report.
template <class T>
struct ControlAllocator {
  using value_type = T;
  ControlAllocator() noexcept = default;
  template <class U>
  ControlAllocator(const ControlAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) {
    const std::size_t bytes = count > std::numeric_limits<std::size_t>::max() / sizeof(T)
                                  ? std::numeric_limits<std::size_t>::max()
                                  : count * sizeof(T);
    if (void* block = platform::ProgramHeap().allocate(bytes)) return static_cast<T*>(block);
    ReportAllocationFailure(bytes);
  }
  void deallocate(T* block, std::size_t) noexcept { platform::ProgramHeap().release(block); }
  friend bool operator==(const ControlAllocator&, const ControlAllocator&) { return true; }
};
using ControlText = std::basic_string<char16_t, std::char_traits<char16_t>, ControlAllocator<char16_t>>;

const wchar_t* Wide(const ControlText& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The control shows a line break as "\r\n", where the view of
// conversion/cp936 has '\n'.
std::size_t UnitsOf(char16_t ch) { return ch == u'\n' ? 2 : 1; }

void AppendChar(char16_t ch, ControlText* out) {
  if (ch == u'\n') out->push_back(u'\r');
  out->push_back(ch);
}

// Whether `text` shows `ch` at `unit`.
bool Shows(std::u16string_view text, std::size_t unit, char16_t ch) {
  if (ch == u'\n') return unit + 1 < text.size() && text[unit] == u'\r' && text[unit + 1] == u'\n';
  return unit < text.size() && text[unit] == ch;
}

// Posted to a box's control to bring it up to date from whatever loop takes
// it: a message box's or another modal loop's as well as ours.
UINT FlushMessage() {
  static const UINT message = RegisterWindowMessageW(L"QuorbelEditBoxFlush");
  return message;
}

std::vector<std::unique_ptr<EditBox>>& Boxes() {
  static std::vector<std::unique_ptr<EditBox>> boxes;
  return boxes;
}

ControlText ControlTextOf(HWND edit) {
  const int length = GetWindowTextLengthW(edit);
  ControlText text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
  const int copied =
      GetWindowTextW(edit, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

}  // namespace

LRESULT CALLBACK EditBoxProcedure(HWND edit, UINT message, WPARAM w_param, LPARAM l_param) {
  EditBox* box = FindEditBox(edit);
  if (box == nullptr) return DefWindowProcW(edit, message, w_param, l_param);
  if (message == WM_NCDESTROY) {
    const WNDPROC original = box->original_;
    auto& boxes = Boxes();
    boxes.erase(std::find_if(boxes.begin(), boxes.end(), [box](const auto& b) { return b.get() == box; }));
    return CallWindowProcW(original, edit, message, w_param, l_param);
  }
  return box->Handle(message, w_param, l_param);
}

EditBox::EditBox(HWND edit) : edit_(edit) {}

void EditBox::Attach() {
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditBoxProcedure)));
  TakeWholeText();
}

LRESULT EditBox::Handle(UINT message, WPARAM w_param, LPARAM l_param) {
  if (message == FlushMessage()) {
    flush_posted_ = false;
    Flush();
    return 0;
  }
  if (changing_control_ || message == WM_DESTROY) {
    return CallWindowProcW(original_, edit_, message, w_param, l_param);
  }
  // Whatever the control is about to do (paint, take a key, answer a
  // question), it must show the current text.
  Flush();
  const LRESULT result = CallWindowProcW(original_, edit_, message, w_param, l_param);
  // A multi-line edit control reports no change for a new window text; one
  // that comes from elsewhere is taken as the user's.
  if (message == WM_SETTEXT) OnChange();
  return result;
}

std::int32_t EditBox::TextLength() const {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(bytes_.size(), std::numeric_limits<std::int32_t>::max()));
}

bool EditBox::SetText(TextView text) {
  // A window text ends at its first zero byte.
  text = text.substr(0, text.find('\0'));
  if (text.size() > kMaxEditBytes) return false;
  bytes_.assign(text);
  pending_ = Pending::kAll;
  selection_ = {};
  selection_in_bytes_ = true;
  selection_pending_ = true;
  scroll_pending_ = false;  // a new text shows from its first line
  ScheduleFlush();
  return true;
}

void EditBox::SetSelection(std::int32_t start, std::int32_t end) {
  const std::size_t caret = start == -1 ? CurrentSelection().caret : 0;
  const platform::ByteSelection selection = platform::SelectionOf(start, end, bytes_.size(), caret);
  selection_ = {selection.anchor, selection.caret};
  selection_in_bytes_ = true;
  selection_pending_ = true;
  ScheduleFlush();
}

void EditBox::ScrollCaret() {
  scroll_pending_ = true;
  ScheduleFlush();
}

void EditBox::ReplaceSelection(TextView text) {
  text = text.substr(0, text.find('\0'));
  const Selection selection = CurrentSelection();
  const std::size_t from = std::min(selection.anchor, selection.caret);
  const std::size_t to = std::max(selection.anchor, selection.caret);
  const std::size_t new_size = bytes_.size() - (to - from) + text.size();
  if (new_size > kMaxEditBytes) ReportAllocationFailure(new_size);
  const bool at_end = from == bytes_.size() && to == from;
  // The bytes first: should they not get their room, the failure report
  // finds the box as it was.
  bytes_.replace(from, to - from, text);
  if (!at_end) {
    pending_ = Pending::kAll;
  } else if (pending_ == Pending::kNone) {
    pending_ = Pending::kAppend;
    synced_bytes_ = from;
  }
  selection_ = {from + text.size(), from + text.size()};
  selection_in_bytes_ = true;
  selection_pending_ = true;
  scroll_pending_ = true;  // EM_REPLACESEL scrolls the caret into view
  ScheduleFlush();
}

void EditBox::ScheduleFlush() {
  if (flush_posted_) return;
  flush_posted_ = PostMessageW(edit_, FlushMessage(), 0, 0) != FALSE;
}

void EditBox::Flush() {
  if (changing_control_ || IsCurrent()) return;
  changing_control_ = true;
  const bool text_changed = pending_ != Pending::kNone;
  if (pending_ == Pending::kAll) {
    RebuildControl();
  } else if (pending_ == Pending::kAppend) {
    AppendToControl();
  }
  pending_ = Pending::kNone;
  if (selection_pending_) ApplySelection();
  selection_pending_ = false;
  if (scroll_pending_) SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
  scroll_pending_ = false;
  // The program's changes cannot be undone.
  if (text_changed) SendMessageW(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
  changing_control_ = false;
  // From now on the user may move the caret.
  selection_in_bytes_ = false;
}

void EditBox::RebuildControl() {
  ControlText text;
  text.reserve(bytes_.size());
  const TextView bytes(bytes_);
  Boundary at;
  tail_ = {};
  while (at.byte < bytes.size()) {
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
    tail_ = at;
    AppendChar(vc.ch, &text);
    at.byte += vc.bytes;
    at.unit += UnitsOf(vc.ch);
  }
  SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text)));
  control_units_ = at.unit;
  tail_known_ = true;
}

void EditBox::AppendToControl() {
  // The last character the control shows may change once more bytes follow
  // it: a lone lead byte may become the first byte of a character, a lone CR
  // the start of a line break.  So the control is redone from that character
  // on.
  const Boundary from = Tail();
  ControlText piece;
  piece.reserve(bytes_.size() - from.byte);
  const TextView bytes(bytes_);
  Boundary at = from;
  while (at.byte < bytes.size()) {
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
    tail_ = at;
    AppendChar(vc.ch, &piece);
    at.byte += vc.bytes;
    at.unit += UnitsOf(vc.ch);
  }
  SendMessageW(edit_, EM_SETSEL, from.unit, control_units_);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(piece)));
  control_units_ = at.unit;
  tail_known_ = true;
}

EditBox::Boundary EditBox::Tail() {
  const std::size_t shown = pending_ == Pending::kAppend ? synced_bytes_ : bytes_.size();
  if (!tail_known_) {
    // Decoding is greedy from the left, so the bytes the control shows
    // decode alone as they did before the append.
    const TextView bytes = TextView(bytes_).substr(0, shown);
    Boundary at;
    tail_ = {};
    while (at.byte < bytes.size()) {
      tail_ = at;
      const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
      at.byte += vc.bytes;
      at.unit += UnitsOf(vc.ch);
    }
    tail_known_ = true;
  }
  return tail_;
}

void EditBox::ApplySelection() {
  SendMessageW(edit_, EM_SETSEL, UnitOfByte(selection_.anchor), UnitOfByte(selection_.caret));
}

EditBox::Selection EditBox::CurrentSelection() const {
  if (selection_in_bytes_) return selection_;
  // The control is current (every change of ours sets the selection in
  // bytes until it has been shown), so its units map to the bytes.
  DWORD start = 0, end = 0;
  SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {ByteOfUnit(start), ByteOfUnit(end)};
}

std::size_t EditBox::UnitOfByte(std::size_t byte) const {
  if (byte >= bytes_.size()) return control_units_;
  const TextView bytes(bytes_);
  Boundary at;
  while (at.byte < bytes.size()) {
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
    if (at.byte + vc.bytes > byte) break;
    at.byte += vc.bytes;
    at.unit += UnitsOf(vc.ch);
  }
  return at.unit;
}

std::size_t EditBox::ByteOfUnit(std::size_t unit) const {
  const TextView bytes(bytes_);
  Boundary at;
  while (at.byte < bytes.size()) {
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
    if (at.unit + UnitsOf(vc.ch) > unit) break;
    at.byte += vc.bytes;
    at.unit += UnitsOf(vc.ch);
  }
  return at.byte;
}

void EditBox::TakeWholeText() {
  const ControlText shown = ControlTextOf(edit_);
  bytes_ = cp936::ViewToBytes(std::u16string_view(shown.data(), shown.size()));
  // Shown anew, as the bytes read.
  pending_ = Pending::kAll;
  selection_ = {};
  selection_in_bytes_ = true;
  selection_pending_ = true;
  ScheduleFlush();
}

void EditBox::OnChange() {
  if (changing_control_) return;
  const ControlText shown_text = ControlTextOf(edit_);
  const std::u16string_view shown(shown_text.data(), shown_text.size());
  if (!IsCurrent()) {
    // A change that did not pass through the box's procedure while one of
    // ours waited: the control's text is the newer one.
    TakeWholeText();
    return;
  }
  const TextView bytes(bytes_);

  // The characters before the change: the longest run from the start that
  // the control still shows.
  Boundary at;
  Boundary last_kept;  // the start of the last of them
  while (at.byte < bytes.size()) {
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
    if (!Shows(shown, at.unit, vc.ch)) break;
    last_kept = at;
    at.byte += vc.bytes;
    at.unit += UnitsOf(vc.ch);
  }
  const Boundary change = at;
  // The characters after it: the longest run up to the end that the control
  // shows shifted by the change in length, not reaching into those before.
  const auto shift = static_cast<std::ptrdiff_t>(shown.size()) - static_cast<std::ptrdiff_t>(control_units_);
  Boundary after = change;
  while (at.byte < bytes.size()) {
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
    const std::ptrdiff_t place = static_cast<std::ptrdiff_t>(at.unit) + shift;
    const bool kept = place >= static_cast<std::ptrdiff_t>(change.unit) &&
                      Shows(shown, static_cast<std::size_t>(place), vc.ch);
    at.byte += vc.bytes;
    at.unit += UnitsOf(vc.ch);
    if (!kept) after = at;
  }
  if (at.unit != control_units_) {  // the control was not what the box thought
    TakeWholeText();
    return;
  }

  // Replace the bytes of the characters the user removed with the bytes of
  // what the control shows in their place.  The pieces convert alone as they
  // would together: no piece of the control's text starts or ends inside a
  // line break or a surrogate pair.
  const std::size_t inserted_units = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(after.unit) + shift) - change.unit;
  const Text inserted = cp936::ViewToBytes(shown.substr(change.unit, inserted_units));
  bytes_.replace(change.byte, after.byte - change.byte, inserted);
  control_units_ = shown.size();
  tail_known_ = false;
  selection_in_bytes_ = false;

  // The new bytes may read differently from what the control shows: a
  // character outside the code page is "?", and the characters on either
  // side of the change may join (a lone lead byte and the next byte, CR and
  // LF).  Decode from the character before the change until the new decoding
  // meets the old one again after it, and show that stretch anew if it
  // differs.
  const Boundary window = change.unit > 0 ? last_kept : change;
  const std::size_t inserted_end = change.byte + inserted.size();
  const TextView now(bytes_);
  ControlText fresh;
  std::size_t fresh_end = window.byte;  // the new decoding, from the window
  std::size_t old_end = inserted_end;   // the old decoding, after the change
  std::size_t old_units_after = 0;
  std::size_t caret_offset = std::u16string_view::npos;
  while (true) {
    if (fresh_end < inserted_end) {
      const cp936::ViewChar vc = cp936::DecodeAt(now, fresh_end);
      AppendChar(vc.ch, &fresh);
      fresh_end += vc.bytes;
      continue;
    }
    if (caret_offset == std::u16string_view::npos) caret_offset = fresh.size();
    while (old_end < fresh_end) {
      const cp936::ViewChar vc = cp936::DecodeAt(now, old_end);
      old_end += vc.bytes;
      old_units_after += UnitsOf(vc.ch);
    }
    if (old_end == fresh_end) break;
    const cp936::ViewChar vc = cp936::DecodeAt(now, fresh_end);
    AppendChar(vc.ch, &fresh);
    fresh_end += vc.bytes;
  }
  const std::size_t shown_end = change.unit + inserted_units + old_units_after;
  if (shown.substr(window.unit, shown_end - window.unit) == std::u16string_view(fresh.data(), fresh.size())) {
    return;
  }
  // The caret stays where the user's change left it: after what was typed
  // or pasted, or where it was when it stood outside the stretch.
  DWORD caret_before = 0;
  SendMessageW(edit_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret_before));
  std::size_t caret = window.unit + caret_offset;
  if (caret_before < window.unit) caret = caret_before;
  if (caret_before > shown_end) caret = caret_before - shown_end + window.unit + fresh.size();
  changing_control_ = true;
  SendMessageW(edit_, EM_SETSEL, window.unit, shown_end);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(fresh)));
  SendMessageW(edit_, EM_SETSEL, caret, caret);
  changing_control_ = false;
  control_units_ = control_units_ - (shown_end - window.unit) + fresh.size();
}

EditBox* AttachEditBox(HWND edit) {
  if (EditBox* box = FindEditBox(edit)) return box;
  // Found by its procedure from the first message on.
  EditBox* box = Boxes().emplace_back(std::make_unique<EditBox>(edit)).get();
  box->Attach();
  return box;
}

EditBox* FindEditBox(HWND edit) {
  if (edit == nullptr) return nullptr;
  for (const auto& box : Boxes()) {
    if (box->Window() == edit) return box.get();
  }
  return nullptr;
}

void FlushEditBoxes() {
  for (const auto& box : Boxes()) box->Flush();
}

void OnEditChange(HWND edit) {
  if (EditBox* box = FindEditBox(edit)) box->OnChange();
}

}  // namespace quorbel::win32
