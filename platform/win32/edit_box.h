// The edit boxes on Win32: each box is a window of our own class
// (kBoxClass, box_view.h) whose view is the box model's control, and holds
// its text as code page 936 bytes, shown through the lossless view of
// conversion/cp936, so that it holds and lists the same bytes on every
// Windows, whatever its ANSI code page.
//
// Here: the class, the boxes that live, and the flush rule.  A box's view is
// brought up to date once: when control returns to a message loop (ours
// flushes before it takes a message, and a posted message reaches any other
// loop), before the box handles any message of its own (the user's input, a
// paint, a question from elsewhere), and before a message box opens or the
// process ends (FlushEditBoxes).  A handler that appends a million pieces
// changes the view once.
#pragma once

#include <windows.h>

#include "platform/win32/box_view.h"

namespace quorbel::win32 {

// Registers kBoxClass once; false when it cannot be had.
bool RegisterBoxClass();
// The box of `window`, or null.
BoxView* FindEditBox(HWND window);
// Brings every box's view up to date.
void FlushEditBoxes();

// A box holds lines of up to box::kMaxLineBytes (192 MiB), as on Linux, and
// a text of up to box::kMaxTextBytes.  Makes every box take lines of at most
// `bytes` (box::kMaxLineBytes again for that), so that tests can reach the
// limit with short texts.
void SetMaxLineBytesForTesting(std::size_t bytes);

}  // namespace quorbel::win32
