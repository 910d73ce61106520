// A box view's input: the page's keys, composition, mouse, wheel and focus
// handed to the editor, and the functions the page (dom.js) calls for them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/web/box_view.h"
#include "platform/web/dom.h"
#include "platform/web/edit_box.h"

namespace quorbel::web {

KeyAction BoxView::Key(box::BoxKey key, box::Modifiers modifiers) {
  const std::optional<box::FoundCommand> found = box::KeysOf(editor_->OnPlatform()).Find(key, modifiers);
  if (!found) return KeyAction::kNone;
  switch (found->command) {
    // The clipboard is the browser's: its events carry the text.
    case box::Command::kCopy:
      return KeyAction::kCopy;
    case box::Command::kCut:
      return KeyAction::kCut;
    case box::Command::kPaste:
      return KeyAction::kPaste;
    case box::Command::kSelectAll:
      break;
    default:
      if (!box::IsMove(found->command)) return KeyAction::kEdit;
      break;
  }
  editor_->Key(key, modifiers);
  return KeyAction::kDone;
}

void BoxView::Compose(std::u16string_view text) {
  composition_ = text;
  editor_->ShowCaretLine();
  SchedulePaint();
}

void BoxView::Select(int anchor, int caret) {
  if (!composition_.empty()) return;  // the textarea is the input method's
  const int length = editor_->Length();
  editor_->SetSelection(std::clamp(anchor, 0, length), std::clamp(caret, 0, length));
}

void BoxView::MenuAt(double x, double y, bool word) {
  if (!composition_.empty()) return;
  if (word) {
    editor_->Press(x, y, box::kNoModifier, 0, true);
    editor_->Release(x, y);
    return;
  }
  const box::BoxEditor::Selection selection = editor_->CurrentSelection();
  const int position = editor_->PositionAt(x, y);
  if (selection.Empty() || position < selection.Start() || position > selection.End()) {
    editor_->SetSelection(position, position);
  }
}

MouseResult BoxView::Mouse(MouseAction action, double x, double y, box::Modifiers modifiers, std::int64_t time_ms) {
  switch (action) {
    case MouseAction::kPress:
      composition_.clear();
      editor_->Press(x, y, modifiers, time_ms);
      break;
    case MouseAction::kMove:
      // A drag of the selected text needs nothing of the page until it is
      // let go: it stays within the page.
      editor_->Move(x, y);
      break;
    case MouseAction::kRelease:
      if (editor_->Release(x, y)) return MouseResult::kDrop;
      break;
  }
  return MouseResult::kNone;
}

void BoxView::Wheel(double lines, box::Modifiers modifiers) {
  // In the editor's units, kWheelNotch a notch of kWheelLines lines, up
  // when positive; what falls short of a unit waits for the next turn.
  const double units = wheel_remainder_ - lines * box::kWheelNotch / kWheelLines;
  const double whole = std::trunc(units);
  wheel_remainder_ = units - whole;
  if (whole != 0) editor_->Wheel(static_cast<int>(whole), modifiers);
}

}  // namespace quorbel::web

// What the page (dom.js) hands a box at once: its keys, the input method,
// the mouse and the wheel, the drag's timer, copying, the focus, and the
// time to draw (what edits the text comes through the queue: TakeEdit).
// Called while the program waits (for the user or in a message box): none
// of them waits.  `unit` names a box; the codes are those of the groups
// "boxKey", "modifier", "keyAction", "mouse" and "mouseResult"
// (dom_codes.h); texts are UTF-16 in the program's memory.
namespace {

quorbel::web::EditBox* BoxOfUnit(int unit) { return quorbel::web::FindEditBox(static_cast<quorbel::Unit>(unit)); }

quorbel::web::BoxView* ViewOf(int unit) {
  quorbel::web::EditBox* box = BoxOfUnit(unit);
  return box != nullptr ? &box->View() : nullptr;
}

auto ModifiersOf(int modifiers) { return static_cast<quorbel::box::Modifiers>(modifiers); }

}  // namespace

extern "C" {

// What the page does with the key: a code of the group "keyAction".
EMSCRIPTEN_KEEPALIVE int quorbel_box_key(int unit, int key, int modifiers) {
  quorbel::web::BoxView* view = ViewOf(unit);
  const auto action = view != nullptr
                          ? view->Key(static_cast<quorbel::box::BoxKey>(key), ModifiersOf(modifiers))
                          : quorbel::web::KeyAction::kNone;
  return static_cast<int>(action);
}

// The platform moved the textarea's selection: `anchor` and `caret` in the
// box's units.
EMSCRIPTEN_KEEPALIVE void quorbel_box_select(int unit, int anchor, int caret) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->Select(anchor, caret);
}

// The page's find in the box: the next or previous place of the text
// (BoxView::Find) selected; writes its ordinal and the count into `out`.
EMSCRIPTEN_KEEPALIVE void quorbel_box_find(int unit, const char16_t* text, int units, int backward, int* out) {
  quorbel::web::BoxView::Found found;
  if (quorbel::web::BoxView* view = ViewOf(unit)) {
    found = view->Find(std::u16string_view(text, static_cast<std::size_t>(std::max(0, units))), backward != 0);
  }
  out[0] = found.ordinal;
  out[1] = found.count;
}

// The caret to (x, y) of the box, in its own pixels (a middle click, whose
// paste follows).
EMSCRIPTEN_KEEPALIVE void quorbel_box_place_caret(int unit, double x, double y) {
  if (quorbel::web::EditBox* box = BoxOfUnit(unit)) {
    const int position = box->Editor().PositionAt(x, y);
    box->Editor().SetSelection(position, position);
  }
}

// The box's menu (box::BoxEditor::MenuEntries) into `out`, at most `most`
// numbers, each an item of the group "menuItem" times 2, plus 1 when it is
// enabled; gives how many.  `at_point` 1: asked at (x, y) of the box (a
// right click), 2: by a long press there, 0: at the caret (the keyboard).
EMSCRIPTEN_KEEPALIVE int quorbel_box_menu(int unit, int at_point, double x, double y, int* out, int most) {
  quorbel::web::EditBox* box = BoxOfUnit(unit);
  if (box == nullptr) return 0;
  if (at_point != 0) box->View().MenuAt(x, y, at_point == 2);
  int count = 0;
  for (const quorbel::box::MenuEntry& entry : box->Editor().MenuEntries()) {
    if (count == most) break;
    out[count++] = static_cast<int>(entry.item) * 2 + (entry.enabled ? 1 : 0);
  }
  return count;
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_compose(int unit, const char16_t* text, int units) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) {
    view->Compose(std::u16string_view(text, static_cast<std::size_t>(std::max(0, units))));
  }
}

// `time` is the event's timeStamp, in milliseconds; what the page does
// after it is a code of the group "mouseResult".
EMSCRIPTEN_KEEPALIVE int quorbel_box_mouse(int unit, int action, double x, double y, int modifiers, double time) {
  quorbel::web::BoxView* view = ViewOf(unit);
  if (view == nullptr) return static_cast<int>(quorbel::web::MouseResult::kNone);
  return static_cast<int>(view->Mouse(static_cast<quorbel::web::MouseAction>(action), x, y, ModifiersOf(modifiers),
                                      static_cast<std::int64_t>(std::llround(time))));
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_wheel(int unit, double lines, int modifiers) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->Wheel(lines, ModifiersOf(modifiers));
}

// A step of the timer a drag held outside the box starts (DomAutoScroll).
EMSCRIPTEN_KEEPALIVE void quorbel_box_auto_scroll(int unit) {
  if (quorbel::web::EditBox* box = BoxOfUnit(unit)) box->Editor().AutoScrollTick();
}

// Puts the selection on the clipboard, in the page's copy or cut event
// (DomSetClipboardText); 1 when it did, and a cut may follow.
EMSCRIPTEN_KEEPALIVE int quorbel_box_copy(int unit, int for_cut) {
  quorbel::web::EditBox* box = BoxOfUnit(unit);
  return box != nullptr && box->Copy(for_cut != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_focus(int unit, int focused) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->Focus(focused != 0);
}

// A step of measuring a long text's lines ahead (DomLayOutLater); 1 while
// more is left.
EMSCRIPTEN_KEEPALIVE int quorbel_box_lay_out(int unit) {
  quorbel::web::EditBox* box = BoxOfUnit(unit);
  return box != nullptr && box->Editor().LayOutSome() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_paint(int unit) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->Paint();
}

// Hands the page the view's whole text (DomGiveText): for its tests.
EMSCRIPTEN_KEEPALIVE void quorbel_box_text(int unit) {
  if (quorbel::web::EditBox* box = BoxOfUnit(unit)) quorbel::web::DomGiveText(box->Editor().Text());
}

}  // extern "C"
