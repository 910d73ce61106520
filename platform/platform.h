// The seam between the portable program and a platform, both directions:
//   - what the shell asks of a platform (namespace quorbel::platform): the
//     edit-control primitives, message boxes, the process, the window and
//     its controls, the message loop, focus, the skin and a web address;
//     each folder beside this header provides them: qt/ on Linux, win32/ on
//     Windows, web/ in a browser, fake/ in memory for tests.  box/ holds the
//     edit box's model that every platform's boxes are made of, and the
//     edit-control primitives written once over it: a platform provides only
//     BoxOf (box/edit_control.h), how to find a unit's box;
//   - what a platform calls back into the shell (namespace quorbel, at the
//     end): the program itself, events, the end of a window, the keyboard
//     rule, the tab cycle, the window description and the skin's colours.
// Everything above this header is portable, and nothing here includes a
// window-system header.  The types of both directions are in
// platform/seam_types.h.
//
// Texts cross the seam as code page 936 bytes, exactly as the ANSI window
// functions take and give them.  Controls are named by their unit of the
// window description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "conversion/heap.h"
#include "conversion/text.h"
#include "platform/seam_types.h"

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

// The ids of the buttons that close a message box, with their Win32 values
// (IDOK, ...): what ShowMessageBox gives.
inline constexpr std::int32_t kIdOk = 1;
inline constexpr std::int32_t kIdCancel = 2;
inline constexpr std::int32_t kIdAbort = 3;
inline constexpr std::int32_t kIdRetry = 4;
inline constexpr std::int32_t kIdIgnore = 5;
inline constexpr std::int32_t kIdYes = 6;
inline constexpr std::int32_t kIdNo = 7;
inline constexpr std::int32_t kIdTryAgain = 10;
inline constexpr std::int32_t kIdContinue = 11;

// The buttons of a message box of `style`'s type, by their ids, in the order
// Win32 shows them: ButtonsOf(kMbYesNoCancel) -> {kIdYes, kIdNo, kIdCancel}.
// An unknown type has the OK button alone, as MessageBoxA falls back to it.
namespace buttons {
inline constexpr std::int32_t kOk[] = {kIdOk};
inline constexpr std::int32_t kOkCancel[] = {kIdOk, kIdCancel};
inline constexpr std::int32_t kAbortRetryIgnore[] = {kIdAbort, kIdRetry, kIdIgnore};
inline constexpr std::int32_t kYesNoCancel[] = {kIdYes, kIdNo, kIdCancel};
inline constexpr std::int32_t kYesNo[] = {kIdYes, kIdNo};
inline constexpr std::int32_t kRetryCancel[] = {kIdRetry, kIdCancel};
inline constexpr std::int32_t kCancelTryContinue[] = {kIdCancel, kIdTryAgain, kIdContinue};
}  // namespace buttons
constexpr std::span<const std::int32_t> ButtonsOf(std::uint32_t style) {
  switch (style & kMbTypeMask) {
    case kMbOkCancel:
      return buttons::kOkCancel;
    case kMbAbortRetryIgnore:
      return buttons::kAbortRetryIgnore;
    case kMbYesNoCancel:
      return buttons::kYesNoCancel;
    case kMbYesNo:
      return buttons::kYesNo;
    case kMbRetryCancel:
      return buttons::kRetryCancel;
    case kMbCancelTryContinue:
      return buttons::kCancelTryContinue;
    default:
      return buttons::kOk;
  }
}

// The icon a message box of `style` shows: IconOf(kMbIconError) ->
// MessageBoxIcon::kError; none for an unknown icon bit.
enum class MessageBoxIcon { kNone, kError, kQuestion, kWarning, kInformation };
constexpr MessageBoxIcon IconOf(std::uint32_t style) {
  switch (style & kMbIconMask) {
    case kMbIconError:
      return MessageBoxIcon::kError;
    case kMbIconQuestion:
      return MessageBoxIcon::kQuestion;
    case kMbIconExclamation:
      return MessageBoxIcon::kWarning;
    case kMbIconInformation:
      return MessageBoxIcon::kInformation;
    default:
      return MessageBoxIcon::kNone;
  }
}

// Edit controls.  Positions and lengths count bytes of the box's text.

// The length of the box's text (GetWindowTextLengthA); O(1).
std::int32_t EditTextLength(Unit box);
// The box's whole text, ending at its first zero byte (GetWindowTextA).
Text EditText(Unit box);
// Replaces the text; caret at the start (SetWindowTextA).  A box that
// cannot show the text (a line longer than EditMaxLineBytes) changes nothing
// and gives false.
bool EditSetText(Unit box, TextView text);
// The longest line, in bytes, that the box can show; a line is the text
// between two CR LF.  Where the control has no limit of its own per line,
// this is the most text it holds at all.
std::size_t EditMaxLineBytes(Unit box);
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

// The process.

// Where the program's blocks come from (conversion/heap.h): the process heap
// on Windows, the C library's allocator elsewhere.
HeapSource ProgramHeap();
// OLE, for the shell's opening of documents and addresses (OleInitialize,
// OleUninitialize).
void InitializeOle();
void UninitializeOle();
// The folder of the program file, in the platform's own path bytes; empty
// when it cannot be told.
Text ProgramFolder();
void SetCurrentFolder(TextView folder);
// Ends the process at once with the code (ExitProcess); -1 reaches a Linux
// shell as 255.
[[noreturn]] void ExitProcess(std::int32_t exit_code);

// The window.

// The size of the primary screen (SM_CXSCREEN, SM_CYSCREEN).
int ScreenWidth();
int ScreenHeight();
// Creates the main window hidden, with its outer rectangle at `place`, and
// gives it the program icon and the default GUI font.
bool CreateMainWindow(const UnitDescription& window, Point place);
// Creates a control hidden, as a child of the main window at its rectangle,
// with its caption and settings, and the default GUI font.
bool CreateControl(const UnitDescription& control);
// Makes `parent` the parent window of `control` (SetParent).
void SetControlParent(Unit control, Unit parent);
// Stacks `control` directly below `above` among its siblings, or at the top
// when `above` is Unit::window.
void PlaceControl(Unit control, Unit above);
// Shows the control without activating it (SW_SHOWNA), or hides it.
void ShowControl(Unit control, bool visible);
bool MainWindowExists();
// Shows the main window (SW_SHOW); as it becomes active the focus goes to
// the first member of the tab cycle.
void ShowMainWindow();
// Handles the messages already waiting, stopping before a quit message.
void DispatchPendingMessages();
// Runs the message loop, with the keyboard rule applied before a key reaches
// a control, until the quit message; returns the code it carries.
std::int32_t RunMessageLoop();
// Posts the quit message with the code (PostQuitMessage).
void PostQuit(std::int32_t code);

// What the keyboard rule does (shell/main_window.h, ApplyKeyboardRule).

// Gives the focus to the control.
void FocusControl(Unit control);
// Clicks the button as the user would (BM_CLICK): its click event follows.
void ClickButton(Unit button);
// Asks the main window to close (WM_CLOSE), as its close button does.
void CloseMainWindow();

// Services.

// The skin: the program's own look for the window and its controls, in the
// colours made from a scheme's main colour (SkinMainColour).  The shell's
// SetSkinStyle (shell/main_window.h) decides when it is on.
// Switches the skin on in scheme 1, 2 or 3; no skin is on when it is called.
void SkinOn(std::int32_t scheme);
// Switches the skin off; gives whether one was on and has been removed.
bool SkinOff();
// Hands the address to the desktop, which opens it with the user's program
// for it; the outcome is not examined.
void OpenWebAddress(TextView address);

}  // namespace quorbel::platform

namespace quorbel {

// What a platform calls back: the shell provides these (shell/runtime.cpp,
// shell/main_window.cpp).
//
// A failure the platform meets on its own (its toolkit's allocation that
// fails) ends in the shell's failure report as the shell's own do:
// RuntimeFailure, in shell/runtime.h.

// The whole program, from start-up to the quit message, with the window
// built from MainWindowDescription; returns the code the quit message
// carried, for the platform's entry point (main, WinMain) to return as the
// exit code.  The other ends of the process (EndProgram, the failure
// report) do not return: they end in ExitProcess.
std::int32_t RunProgram();

// Delivers one event to its handler, now: a button's click
// (kClickedEvent), the window's "creation finished" (kCreatedEvent).
// Returns whether a handler ran: false while events are blocked, or when
// nothing is bound to the event.  RaiseEvent(kMainWindowId, Unit::按钮1,
// kClickedEvent) runs 转换.
bool RaiseEvent(std::int32_t window_id, Unit unit, std::int32_t event);

// Called by the platform when a window has received its last message: when
// no window is left and the loop runs, the quit message is posted with 0.
void WindowDestroyed(std::int32_t window_id);

// Applies the keyboard rule to a key pressed while `focused` has the focus,
// before the control sees it, and does what it says through the platform:
// moves the focus along the tab cycle, clicks the default button, or closes
// the window.  Returns whether the key was taken (it then goes no further).
bool ApplyKeyboardRule(Unit focused, KeyPress press);

// The main window's description: the static table a platform builds the
// window and its controls from.
const WindowDescription& MainWindowDescription();

// The tab cycle: the visible, enabled tab stops, by tab-order value, equal
// values in the reverse of the table order.  For this window: 编辑框1,
// 编辑框2, 按钮1, 按钮2, 按钮3, 按钮4.
std::vector<Unit> TabCycle(const WindowDescription& description);

// The skin's colour schemes 1 to 3 are made from one main colour each:
// grey-blue (123, 158, 189), olive green (164, 185, 127) and silver
// (198, 197, 215).  Any other scheme is the first.
Rgb SkinMainColour(std::int32_t scheme);

}  // namespace quorbel
