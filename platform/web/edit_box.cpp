#include "platform/web/edit_box.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "conversion/cp936.h"
#include "platform/web/world.h"

namespace quorbel::web {

void LowerMaxLineBytes(std::size_t bytes) {
  if (bytes != 0 && bytes < kMaxLineBytes) TheWorld().max_line_bytes = bytes;
}

std::size_t MaxLineBytes() { return TheWorld().max_line_bytes; }

EditBox::EditBox(Unit unit, bool read_only)
    : view_(unit, read_only, [this](std::u16string_view text) { return HasRoomForInput(text); },
            [this](std::size_t from, std::size_t removed, std::u16string_view inserted, std::size_t units_now,
                   std::size_t caret) { TakeInput(from, removed, inserted, units_now, caret); }),
      model_(this, box::Measures{.line_break_units = 1}) {
  const BoxGeometry geometry = DomBoxGeometry(unit);
  view_.SetGeometry(geometry.width, geometry.height, geometry.line_height);
}

void EditBox::Sync() {
  if (!model_.IsCurrent()) model_.Flush();
}

void EditBox::TakeInput(std::size_t from, std::size_t removed, std::u16string_view inserted,
                        std::size_t units_now, std::size_t caret) {
  // The view was current when the user changed it: the program brings it
  // up to date before it waits for the user.
  std::optional<box::Repair> repair =
      model_.UserReplaced(from, removed, inserted, units_now);
  if (!repair) {
    model_.TakeWholeText(box::ControlText(view_.Text().data(), view_.Text().size()), caret);
    Sync();
    return;
  }
  // A character outside the code page, or one that reads otherwise beside
  // its neighbours: the view shows what the bytes read as.
  view_.Repair(repair->from, repair->to, repair->text, repair->caret);
  model_.SelectionMayHaveMoved();
}

void EditBox::TakeEdit(const BoxEdit& edit) {
  if (edit.key >= 0) {
    view_.Key(static_cast<BoxKey>(edit.key), edit.shift, edit.ctrl);
  } else {
    view_.Insert(std::u16string_view(edit.text.data(), edit.text.size()), edit.typed);
  }
}

bool EditBox::HasRoomForInput(std::u16string_view text) {
  Sync();
  // The selection the input replaces is the view's, as the user left it.
  model_.SelectionMayHaveMoved();
  const box::ByteSelection selection = model_.Selection();
  return model_.HasRoomFor(std::min(selection.anchor, selection.caret),
                           std::max(selection.anchor, selection.caret), cp936::ViewToBytes(text));
}

EditBox* FindEditBox(Unit unit) {
  const auto i = static_cast<std::size_t>(unit);
  auto& boxes = TheWorld().boxes;
  return i < boxes.size() ? boxes[i].get() : nullptr;
}

EditBox& MakeEditBox(Unit unit, bool read_only) {
  auto& slot = TheWorld().boxes.at(static_cast<std::size_t>(unit));
  slot = std::make_unique<EditBox>(unit, read_only);
  return *slot;
}

void SyncEditBoxes() {
  for (auto& box : TheWorld().boxes) {
    if (box) box->Sync();
  }
}

}  // namespace quorbel::web

// What the page (dom.js) hands a box's view at once: the keys that move the
// caret, the input method, mouse and wheel, copying, the focus, and the time
// to draw (what edits the text comes through the queue: TakeEdit).
// Called while the program waits (for the user or in a message box): none
// of them waits.  `unit` names a box; key and mouse codes are those of the
// groups "boxKey" and "mouse" (dom_codes.h); texts are UTF-16 in the
// program's memory.
namespace {

quorbel::web::BoxView* ViewOf(int unit) {
  quorbel::web::EditBox* box = quorbel::web::FindEditBox(static_cast<quorbel::Unit>(unit));
  return box != nullptr ? &box->View() : nullptr;
}

std::u16string_view TextAt(const char16_t* text, int units) {
  return {text, static_cast<std::size_t>(std::max(0, units))};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int quorbel_box_key(int unit, int key, int shift, int ctrl) {
  quorbel::web::BoxView* view = ViewOf(unit);
  return view != nullptr && view->Key(static_cast<quorbel::web::BoxKey>(key), shift != 0, ctrl != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_compose(int unit, const char16_t* text, int units) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->Compose(TextAt(text, units));
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_mouse(int unit, int action, double x, double y, int shift) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) {
    view->Mouse(static_cast<quorbel::web::MouseAction>(action), x, y, shift != 0);
  }
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_wheel(int unit, int lines) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->Wheel(lines);
}

// Hands the page the selection's text (DomGiveText).
EMSCRIPTEN_KEEPALIVE void quorbel_box_copy(int unit) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) quorbel::web::DomGiveText(view->Copy());
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_select_all(int unit) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->SelectAll();
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_focus(int unit, int focused) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->Focus(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void quorbel_box_paint(int unit) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) view->Paint();
}

// Hands the page the view's whole text (DomGiveText): for its tests.
EMSCRIPTEN_KEEPALIVE void quorbel_box_text(int unit) {
  if (quorbel::web::BoxView* view = ViewOf(unit)) quorbel::web::DomGiveText(view->Text());
}

}  // extern "C"
