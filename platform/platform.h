// What the shell asks of a platform.  Everything above this header is
// portable; each folder beside it (qt/, win32/) provides these services and
// nothing here includes a window-system header.
//
// Texts cross the seam as code page 936 bytes, exactly as the ANSI window
// functions take and give them.  Controls are named by their unit of the
// window description.
#pragma once

#include <cstdint>

#include "conversion/text.h"
#include "shell/main_window.h"

namespace quorbel::platform {

// Message-box style bits, with their Win32 values.
inline constexpr std::uint32_t kMbOk = 0x0;
inline constexpr std::uint32_t kMbOkCancel = 0x1;
inline constexpr std::uint32_t kMbAbortRetryIgnore = 0x2;
inline constexpr std::uint32_t kMbYesNoCancel = 0x3;
inline constexpr std::uint32_t kMbYesNo = 0x4;
inline constexpr std::uint32_t kMbRetryCancel = 0x5;
inline constexpr std::uint32_t kMbCancelTryContinue = 0x6;
inline constexpr std::uint32_t kMbTypeMask = 0xF;
inline constexpr std::uint32_t kMbIconError = 0x10;
inline constexpr std::uint32_t kMbIconQuestion = 0x20;
inline constexpr std::uint32_t kMbIconExclamation = 0x30;
inline constexpr std::uint32_t kMbIconInformation = 0x40;
inline constexpr std::uint32_t kMbIconMask = 0xF0;
inline constexpr std::uint32_t kMbSystemModal = 0x1000;
inline constexpr std::uint32_t kMbTaskModal = 0x2000;

// Edit controls.  Positions and lengths count bytes of the box's text.

// The length of the box's text (GetWindowTextLengthA); O(1).
std::int32_t EditTextLength(Unit box);
// The box's whole text, ending at its first zero byte (GetWindowTextA).
Text EditText(Unit box);
// Replaces the text; caret at the start (SetWindowTextA).
void EditSetText(Unit box, TextView text);
// Selects [start, end), as EM_SETSEL: start -1 removes the selection, 0 and
// -1 select everything, other values are clamped to the text.
void EditSetSelection(Unit box, std::int32_t start, std::int32_t end);
// Scrolls the caret into view (EM_SCROLLCARET).
void EditScrollCaret(Unit box);
// Replaces the selection with `text` and leaves the caret after it; the
// change cannot be undone (EM_REPLACESEL with FALSE).
void EditReplaceSelection(Unit box, TextView text);

// A message box without owner window (MessageBoxA with a null owner): the
// style's icon and buttons, modal as the style says.  Returns the Win32 id of
// the button that closed it (IDOK = 1, ...).
std::int32_t ShowMessageBox(TextView text, TextView caption, std::uint32_t style);

}  // namespace quorbel::platform
