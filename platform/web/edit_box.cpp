#include "platform/web/edit_box.h"

#include <memory>
#include <vector>

#include "platform/web/world.h"

namespace quorbel::web {

void LowerMaxLineBytes(std::size_t bytes) {
  if (bytes != 0 && bytes < kMaxLineBytes) TheWorld().max_line_bytes = bytes;
}

std::size_t MaxLineBytes() { return TheWorld().max_line_bytes; }

EditBox::EditBox(Unit unit, bool read_only)
    : unit_(unit), box_(this, box::Platform::kBrowser, MaxLineBytes()), view_(unit, &box_.Editor()) {
  box_.Editor().SetReadOnly(read_only);
}

void EditBox::TakeEdit(const BoxEdit& edit) {
  box::BoxEditor& editor = box_.Editor();
  const std::u16string_view text(edit.text.data(), edit.text.size());
  switch (edit.request) {
    case EditRequest::kKey:
      editor.Key(static_cast<box::BoxKey>(edit.key), edit.modifiers);
      break;
    case EditRequest::kType:
      editor.Type(text);
      break;
    case EditRequest::kInsert:
      editor.Insert(text);
      break;
    case EditRequest::kPaste:
      // The editor's paste reads the clipboard (ClipboardText): the event's.
      pasted_ = std::u16string(text);
      editor.Run(box::Command::kPaste);
      pasted_.reset();
      break;
    case EditRequest::kCut:
      // Its event put the text on the clipboard already (Copy): what the
      // editor's cut puts there again goes nowhere.
      editor.Run(box::Command::kCut);
      break;
    case EditRequest::kReplace:
      editor.Edit(edit.from, edit.to, text, box::EditKind::kOther);
      break;
    case EditRequest::kMenu:
      editor.RunMenuItem(static_cast<box::MenuItem>(edit.key));
      break;
    case EditRequest::kDrop:
      if (EditBox* target = FindEditBox(edit.target)) {
        box::BoxEditor& to = target->Editor();
        editor.DropSelection(&to, to.PositionAt(edit.x, edit.y), (edit.modifiers & box::kCtrl) != 0);
      }
      break;
  }
}

bool EditBox::Copy(bool for_cut) {
  box::BoxEditor& editor = box_.Editor();
  if (editor.CurrentSelection().Empty() || (for_cut && editor.ReadOnly())) return false;
  return editor.Run(box::Command::kCopy);
}

bool EditBox::IsWordUnit(char16_t unit) {
  // The browser is asked once per unit, for every box.
  static std::vector<std::int8_t> known(0x10000, -1);
  std::int8_t& is_word = known[unit];
  if (is_word < 0) is_word = DomIsWordUnit(unit) ? 1 : 0;
  return is_word == 1;
}

void EditBox::TextChanged(int position, std::u16string_view /*removed*/, std::u16string_view inserted) {
  view_.TextChanged(position, inserted);
}

void EditBox::Busy(bool busy) {
  // The page takes the wait cursor away itself once it has drawn.
  if (busy) DomBusy();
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
