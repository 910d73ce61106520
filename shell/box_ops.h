// The four operations through which the commands touch the window: read, set
// and append to an edit box, and show a message box.
#pragma once

#include <cstdint>

#include "conversion/text.h"
#include "shell/main_window.h"

namespace quorbel {

// The box's whole text, byte for byte in code page 936; an empty box gives
// the empty text.  A line break in a box is CR LF.
Text ReadBoxText(Unit box);

// Replaces the box's whole text; the box shows it from its first line with
// the caret at the start.  The absent text empties the box.
void SetBoxText(Unit box, TextView text);

// Adds `text` at the end of the box, whatever the user has selected, and
// leaves the caret after it.  The change cannot be undone.  Costs the length
// of `text`, not of the box.
void AppendBoxText(Unit box, TextView text);

// Shows `text` under the caption "信息：" with the icon and buttons of the
// message-box `style`, and returns when the user has closed it.  Unless the
// style is system-modal the box is task-modal: no window of the program takes
// input while it is open.  InfoBox("Hex内容不能为空", 48) shows a warning with
// an exclamation mark and one OK button.
void InfoBox(TextView text, std::uint32_t style);

}  // namespace quorbel
