// The seam's edit-control calls on the box model of the unit's box
// (edit_control.h).
#include "platform/box/edit_control.h"

#include <cstdint>
#include <limits>

#include "platform/platform.h"

namespace quorbel::platform {

std::int32_t EditTextLength(Unit box) {
  const box::BoxModel* model = BoxOf(box);
  return model != nullptr ? model->TextLength() : 0;
}

Text EditText(Unit box) {
  const box::BoxModel* model = BoxOf(box);
  return model != nullptr ? model->Bytes() : Text();
}

bool EditSetText(Unit box, TextView text) {
  box::BoxModel* model = BoxOf(box);
  return model == nullptr || model->SetText(text);
}

std::size_t EditMaxLineBytes(Unit box) {
  const box::BoxModel* model = BoxOf(box);
  return model != nullptr ? model->MaxLineBytes() : std::numeric_limits<std::size_t>::max();
}

void EditSetSelection(Unit box, std::int32_t start, std::int32_t end) {
  if (box::BoxModel* model = BoxOf(box)) model->SetSelection(start, end);
}

void EditScrollCaret(Unit box) {
  if (box::BoxModel* model = BoxOf(box)) model->ScrollCaret();
}

void EditReplaceSelection(Unit box, TextView text) {
  if (box::BoxModel* model = BoxOf(box)) model->ReplaceSelection(text);
}

}  // namespace quorbel::platform
