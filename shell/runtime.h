// Start-up, event dispatch, shutdown and the failure report.
//
// The order of every step is fixed here, once for every platform; the
// platform (platform/platform.h) only carries the steps out.  Everything runs
// on the one UI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conversion/text.h"
#include "shell/main_window.h"

namespace quorbel {

struct LoadedWindow {
  const WindowDescription* description;
  bool alive = false;  // created and not yet destroyed
};

// The process-wide state of the runtime.
struct Runtime {
  bool ole_initialized = false;
  std::vector<LoadedWindow> window_table;
  std::int32_t event_block_count = 0;  // while 1 or more, no handler runs
  bool loop_started = false;
  Handler end_hook = nullptr;
  std::int32_t quit_code = 0;  // what the quit message carried
};

Runtime& TheRuntime();

// RunProgram, the platform's entry into the program (StartProgram, then
// ShutdownRuntime), is declared with the seam (platform/platform.h).

// Brings the runtime up, loads the main window, and runs the program's loop
// until the quit message.
void StartProgram();

// Takes the program's blocks from the platform's heap, sets up OLE once,
// makes the program's folder the current directory, and enters the window
// description into the table.
void InitRuntime();

// The program's own global data: there is none to set up or release.  The
// two steps are kept because the order of start-up and shutdown names them,
// and a test holds that the failure report skips the release.
void InitProgramData();
void ReleaseProgramData();

// The procedure that ShutdownRuntime calls once, at the end.
void SetEndHook(Handler hook);

// Builds the window with the id hidden, with events blocked, runs its created
// event, and shows it.  An unknown id, or a window or control that cannot be
// created, ends in the failure report "载入启动窗口失败".
void LoadStartupWindow(std::int32_t window_id);

// The program's loop: the platform's message loop (platform::RunMessageLoop)
// until the quit message, whose code becomes the program's (quit_code);
// returns at once when no window is alive.
void RunProgramLoop();

// RaiseEvent and WindowDestroyed, which the platforms call, are declared
// with the seam (platform/platform.h).

// ShutdownRuntime, then the end of the process with `exit_code`.
[[noreturn]] void EndProgram(std::int32_t exit_code);

// The clean-up before every end: events are blocked for good, the windows
// are forgotten, the end hook runs once, and OLE is closed.
void ShutdownRuntime();

// Shows the failure report, without owner, and ends the program with -1
// (255 as a Linux shell sees it).  Events stay blocked while the report is
// open, and ReleaseProgramData does not run.
[[noreturn]] void RuntimeFailure(TextView message);

// The failure report's text: "运行时出错!" CR LF CR LF "错误信息：" message CR LF.
Text FailureReportText(TextView message);

// The message for a block of `size` bytes that the heap could not supply:
// "分配 <size> 字节内存失败!".
Text AllocationFailureMessage(std::size_t size);

}  // namespace quorbel
