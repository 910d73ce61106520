#include "shell/box_ops.h"

#include "platform/platform.h"

namespace quorbel {
namespace {

constexpr TextView kInfoCaption = "\xD0\xC5\xCF\xA2\xA3\xBA";  // 信息：

}  // namespace

Text ReadBoxText(Unit box) { return platform::EditText(box); }

bool BoxIsEmpty(Unit box) { return platform::EditTextLength(box) == 0; }

bool SetBoxText(Unit box, TextView text) { return platform::EditSetText(box, text); }

bool BoxCanHoldLine(Unit box, std::uint64_t bytes) {
  return bytes <= platform::EditMaxLineBytes(box);
}

void AppendBoxText(Unit box, TextView text) {
  // The box knows its length without reading its text, so an append costs the
  // piece, not the box: a conversion appends once per byte.
  const std::int32_t end = platform::EditTextLength(box);
  platform::EditSetSelection(box, end, end);
  platform::EditScrollCaret(box);
  platform::EditReplaceSelection(box, text);
}

void InfoBox(TextView text, std::uint32_t style) {
  if ((style & platform::kMbSystemModal) == 0) style |= platform::kMbTaskModal;
  platform::ShowMessageBox(text, kInfoCaption, style);
}

}  // namespace quorbel
