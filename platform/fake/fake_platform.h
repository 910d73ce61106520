// The platform in memory: no window system, for the shell's tests, the
// benchmarks and the fuzzers.  In the spirit of a dummy video driver, it
// does what the seam (platform/platform.h) asks and keeps a record of it:
//   - the window and its controls as records of what was made, in order;
//   - edit boxes: the box model of platform/box (bytes, selection, the room
//     check: lines of at most MaxLineBytes) on a control that shows nothing
//     and is brought up to date at once;
//   - message boxes recorded, each answered by the test; while a task-modal
//     one is open the window takes no input;
//   - a message loop that runs the steps a test scripted, until the quit
//     message;
//   - focus, skin, web address, OLE, program folder and a screen size.
// Leaves out painting, fonts and icons: there is nothing to see.
//
// The end of the process (ExitProcess) throws ProcessEnded with the exit
// code, so that a test can watch a program end and go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "conversion/text.h"
#include "platform/box/box_model.h"
#include "platform/seam_types.h"

namespace quorbel::fake {

struct ProcessEnded {
  std::int32_t exit_code;
};

class EditBox : private box::BoxControl {
 public:
  EditBox();
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  box::BoxModel model;
  // Whether the caret was last scrolled into view, since the last new text.
  bool scrolled_to_caret = false;

 private:
  std::size_t MaxLineBytes() const override;
  std::pair<std::size_t, std::size_t> SelectionUnits() override { return {0, 0}; }
  void ScheduleFlush() override { model.Flush(); }
  void ShowText(std::u16string_view) override { scrolled_to_caret = false; }
  void ShowChange(std::size_t, std::size_t, std::u16string_view) override {}
  void Select(std::size_t, std::size_t) override {}
  void ScrollToCaret() override { scrolled_to_caret = true; }
};

struct MessageBox {
  Text text;
  Text caption;
  std::uint32_t style;
  bool window_took_input;  // whether a click on the window ran while it was open
};

// Starts a new, empty world: no window, no records, a screen of the size.
void Reset(int screen_width = 1024, int screen_height = 768);

// Every call the shell made of the seam, in order, as "Name argument..."
// ("CreateControl 编辑框1", "SetSkinStyle 1", "ShowMainWindow").  Edit-box and
// message-box calls are left out: their effects are in the boxes and in
// MessageBoxes().
const std::vector<std::string>& Calls();

// The edit box of `unit`, or null when it has not been made.
EditBox* Box(Unit unit);
// The longest line (between two CR LF) a box takes; 48 MiB unless set.
void SetMaxLineBytes(std::size_t bytes);

// The message boxes shown so far.  Each is answered by `answer` (IDOK = 1
// unless set), which runs while the box is open and may click the window.
const std::vector<MessageBox>& MessageBoxes();
void AnswerMessageBoxes(std::function<std::int32_t(const MessageBox&)> answer);

// The steps the message loop runs, one per message, in order; the loop ends
// at the quit message, or when no step is left (recorded as "LoopRanDry").
void ScriptMessageLoop(std::vector<std::function<void()>> steps);

// A user's click on a button: refused while a task-modal box is open or the
// window is gone, else the button's click event.  Returns whether it ran.
bool ClickAsUser(Unit button);
// A user's key press: the keyboard rule first; a key it lets through reaches
// the focused box (Enter inserts CR LF there).
void PressKey(KeyPress press);
// Text typed into the focused box, replacing its selection.
void Type(TextView text);

// The control with the focus (Unit::window when none has it).
Unit Focus();
bool MainWindowAlive();
// The program's folder the platform reports, and the current folder.
void SetProgramFolder(TextView folder);
const Text& CurrentFolder();

}  // namespace quorbel::fake
