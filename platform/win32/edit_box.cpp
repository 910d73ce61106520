#include "platform/win32/edit_box.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/win32/world.h"

namespace quorbel::win32 {
namespace {

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

// Posted to a box's control to bring it up to date from whatever loop takes
// it: a message box's or another modal loop's as well as ours.
UINT FlushMessage() {
  static const UINT message = RegisterWindowMessageW(L"QuorbelEditBoxFlush");
  return message;
}

box::ControlText ControlTextOf(HWND edit) {
  const int length = GetWindowTextLengthW(edit);
  box::ControlText text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
  const int copied =
      GetWindowTextW(edit, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

std::size_t CaretOf(HWND edit) {
  DWORD caret = 0;
  SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  return caret;
}

// While it lives, a change of kBusyCursorUnits units or more to `edit`
// shows the wait cursor, and it ends with the control laid out and painted
// (a long line takes an EDIT control a noticeable time).  A smaller change
// leaves the cursor alone, so that a short command does not make it flicker.
class BusyCursor {
 public:
  static constexpr std::size_t kBusyCursorUnits = 32 * 1024;
  BusyCursor(HWND edit, std::size_t units)
      : edit_(units >= kBusyCursorUnits ? edit : nullptr),
        before_(edit_ != nullptr ? SetCursor(LoadCursorW(nullptr, IDC_WAIT)) : nullptr) {}
  ~BusyCursor() {
    if (edit_ == nullptr) return;
    UpdateWindow(edit_);
    SetCursor(before_);
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  HWND edit_;
  HCURSOR before_;
};

}  // namespace

LRESULT CALLBACK EditBoxProcedure(HWND edit, UINT message, WPARAM w_param, LPARAM l_param) {
  EditBox* box = FindEditBox(edit);
  if (box == nullptr) return DefWindowProcW(edit, message, w_param, l_param);
  if (message == WM_NCDESTROY) {
    const WNDPROC original = box->original_;
    std::vector<std::unique_ptr<EditBox>>& boxes = TheWorld().boxes;
    boxes.erase(std::find_if(boxes.begin(), boxes.end(), [box](const auto& b) { return b.get() == box; }));
    return CallWindowProcW(original, edit, message, w_param, l_param);
  }
  return box->Handle(message, w_param, l_param);
}

EditBox::EditBox(HWND edit) : edit_(edit), model_(this, box::Measures{2, kMaxEditBytes}) {}

void EditBox::Attach() {
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditBoxProcedure)));
  const box::ControlText shown = ControlTextOf(edit_);
  model_.TakeWholeText(std::u16string_view(shown.data(), shown.size()), 0);
}

LRESULT EditBox::Handle(UINT message, WPARAM w_param, LPARAM l_param) {
  if (message == FlushMessage()) {
    flush_posted_ = false;
    Flush();
    return 0;
  }
  if (ChangingControl() || message == WM_DESTROY) {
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

void EditBox::ScheduleFlush() {
  if (flush_posted_) return;
  flush_posted_ = PostMessageW(edit_, FlushMessage(), 0, 0) != FALSE;
}

void EditBox::Flush() {
  if (ChangingControl()) return;
  // From now on the user may move the caret, unseen.
  if (model_.Flush()) model_.SelectionMayHaveMoved();
}

std::pair<std::size_t, std::size_t> EditBox::SelectionUnits() {
  DWORD start = 0, end = 0;
  SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

void EditBox::ShowText(std::u16string_view text) {
  const BusyCursor busy(edit_, text.size());
  SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text)));
  SendMessageW(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
}

void EditBox::ShowChange(std::size_t from, std::size_t to, std::u16string_view text) {
  const BusyCursor busy(edit_, text.size());
  SendMessageW(edit_, EM_SETSEL, from, to);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(text)));
  SendMessageW(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
}

void EditBox::OnChange() {
  if (ChangingControl()) return;
  const box::ControlText shown_text = ControlTextOf(edit_);
  const std::u16string_view shown(shown_text.data(), shown_text.size());
  const std::size_t caret_before = CaretOf(edit_);
  const std::optional<box::Repair> repair = model_.UserChangedText(shown, caret_before);
  if (!repair) return;
  const std::u16string_view fresh(repair->text.data(), repair->text.size());
  if (shown.substr(repair->from, repair->to - repair->from) == fresh) return;
  // The caret stays where the user's change left it: after what was typed
  // or pasted, or where it was when it stood outside the stretch.
  const std::size_t caret = box::CaretAfter(*repair, caret_before);
  repairing_ = true;
  SendMessageW(edit_, EM_SETSEL, repair->from, repair->to);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(fresh)));
  SendMessageW(edit_, EM_SETSEL, caret, caret);
  repairing_ = false;
}

EditBox* AttachEditBox(HWND edit) {
  if (EditBox* box = FindEditBox(edit)) return box;
  // Found by its procedure from the first message on.
  EditBox* box = TheWorld().boxes.emplace_back(std::make_unique<EditBox>(edit)).get();
  box->Attach();
  return box;
}

EditBox* FindEditBox(HWND edit) {
  if (edit == nullptr) return nullptr;
  for (const auto& box : TheWorld().boxes) {
    if (box->Window() == edit) return box.get();
  }
  return nullptr;
}

void FlushEditBoxes() {
  for (const auto& box : TheWorld().boxes) box->Flush();
}

void OnEditChange(HWND edit) {
  if (EditBox* box = FindEditBox(edit)) box->OnChange();
}

}  // namespace quorbel::win32
