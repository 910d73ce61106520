#include "platform/web/edit_box.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "conversion/cp936.h"

#include "platform/web/world.h"

namespace quorbel::web {

void LowerMaxLineBytes(std::size_t bytes) {
  if (bytes != 0 && bytes < kMaxLineBytes) TheWorld().max_line_bytes = bytes;
}

std::size_t MaxLineBytes() { return TheWorld().max_line_bytes; }

EditBox::EditBox(Unit unit) : unit_(unit), model_(this, box::Measures{.line_break_units = 1}) {}

void EditBox::Sync() {
  if (!model_.IsCurrent()) model_.Flush();
}

void EditBox::TakeInput(const BoxInput& input) {
  // The textarea was current when the user changed it: the program brings it
  // up to date before it waits for the user.
  std::optional<box::Repair> repair =
      model_.UserReplaced(input.from, input.removed, input.inserted, input.units_now);
  if (!repair) {
    model_.TakeWholeText(DomBoxText(unit_), input.caret);
    Sync();
    return;
  }
  // A character outside the code page, or one that reads otherwise beside
  // its neighbours: the textarea shows what the bytes read as.
  DomRepairBox(unit_, repair->from, repair->to, repair->text, repair->caret);
  model_.SelectionMayHaveMoved();
}

bool EditBox::HasRoomForInput(std::u16string_view text) {
  Sync();
  // The selection the input replaces is the textarea's, as the user left it.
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

EditBox& MakeEditBox(Unit unit) {
  auto& slot = TheWorld().boxes.at(static_cast<std::size_t>(unit));
  slot = std::make_unique<EditBox>(unit);
  return *slot;
}

void SyncEditBoxes() {
  for (auto& box : TheWorld().boxes) {
    if (box) box->Sync();
  }
}

}  // namespace quorbel::web
