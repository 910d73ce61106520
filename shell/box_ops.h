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

// Whether the box holds no text: as ReadBoxText(box) == "", without the
// copy of a text of megabytes.
bool BoxIsEmpty(Unit box);

// Replaces the box's whole text; the box shows it from its first line with
// the caret at the start.  The absent text empties the box.  A text with a
// line longer than the box can show (BoxCanHoldLine) is not taken: the box
// keeps what it had and the result is false.
bool SetBoxText(Unit box, TextView text);

// Whether the box can show a line of `bytes` bytes (a line: the text between
// two CR LF).  Costs nothing, so a command can ask before it changes a box.
bool BoxCanHoldLine(Unit box, std::uint64_t bytes);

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
