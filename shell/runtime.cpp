#include "shell/runtime.h"

#include <cfenv>
#include <charconv>

#include "conversion/heap.h"
#include "platform/platform.h"

namespace quorbel {
namespace {

// Texts of the failure report, in code page 936.
constexpr TextView kRuntimeErrorTitle = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!";  // 运行时出错!
constexpr TextView kErrorInfoLabel = "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA";  // 错误信息：
constexpr TextView kErrorCaption = "\xB4\xED\xCE\xF3";                            // 错误
constexpr TextView kAllocatePrefix = "\xB7\xD6\xC5\xE4 ";                           // "分配 "
constexpr TextView kAllocateSuffix = " \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!";  // " 字节内存失败!"
constexpr TextView kLoadWindowFailed = "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC";  // 载入启动窗口失败

Runtime g_runtime;

void OnAllocationFailure(std::size_t size) {
  // Building the report needs a little memory too; should that fail as well,
  // end without it rather than report forever.
  static bool reporting = false;
  if (reporting) platform::ExitProcess(-1);
  reporting = true;
  RuntimeFailure(AllocationFailureMessage(size));
}

LoadedWindow* FindWindow(std::int32_t window_id) {
  for (LoadedWindow& entry : g_runtime.window_table) {
    if (entry.description->id == window_id) return &entry;
  }
  return nullptr;
}

bool AnyWindowAlive() {
  for (const LoadedWindow& entry : g_runtime.window_table) {
    if (entry.alive) return true;
  }
  return false;
}

// Creates the window and its controls as its description says; false when
// any of them cannot be created.
bool BuildWindow(const WindowDescription& description) {
  const UnitDescription& window = description.window;
  const Point place = CentredPlace(platform::ScreenWidth(), platform::ScreenHeight(),
                                   window.width, window.height);
  if (!platform::CreateMainWindow(window, place)) return false;

  // Controls are created in the reverse of the table order, each at first as
  // a child of the window.
  for (auto it = description.controls.rbegin(); it != description.controls.rend(); ++it) {
    if (!platform::CreateControl(*it)) return false;
  }
  for (const UnitDescription& control : description.controls) {
    if (control.parent != Unit::window) platform::SetControlParent(control.unit, control.parent);
  }
  // Stacking: the first control goes to the top, every later one directly
  // below the nearest earlier control with the same parent.
  for (std::size_t i = 0; i < description.controls.size(); ++i) {
    const UnitDescription& control = description.controls[i];
    Unit above = Unit::window;
    for (std::size_t j = i; j-- > 0;) {
      if (description.controls[j].parent == control.parent) {
        above = description.controls[j].unit;
        break;
      }
    }
    platform::PlaceControl(control.unit, above);
  }
  for (const UnitDescription& control : description.controls) {
    platform::ShowControl(control.unit, control.visible);
  }
  return true;
}

}  // namespace

Runtime& TheRuntime() { return g_runtime; }

std::int32_t RunProgram() {
  StartProgram();
  ShutdownRuntime();
  return g_runtime.quit_code;
}

void StartProgram() {
  InitRuntime();
  // Round to nearest with every floating-point exception masked.  No result
  // of the commands depends on it; it only makes the start state certain.
  std::fesetenv(FE_DFL_ENV);
  InitProgramData();
  SetEndHook(&ReleaseProgramData);
  LoadStartupWindow(kMainWindowId);
  RunProgramLoop();
}

void InitRuntime() {
  SetHeapSource(platform::ProgramHeap());
  SetAllocationFailureHandler(&OnAllocationFailure);
  if (!g_runtime.ole_initialized) {
    platform::InitializeOle();
    g_runtime.ole_initialized = true;
  }
  const Text folder = platform::ProgramFolder();
  if (!folder.empty()) platform::SetCurrentFolder(folder);
  if (FindWindow(kMainWindowId) == nullptr) {
    g_runtime.window_table.push_back({&MainWindowDescription()});
  }
}

void InitProgramData() {}

void ReleaseProgramData() {}

void SetEndHook(Handler hook) { g_runtime.end_hook = hook; }

void LoadStartupWindow(std::int32_t window_id) {
  LoadedWindow* entry = FindWindow(window_id);
  if (entry == nullptr) RuntimeFailure(kLoadWindowFailed);

  platform::DispatchPendingMessages();
  ++g_runtime.event_block_count;
  if (!BuildWindow(*entry->description)) RuntimeFailure(kLoadWindowFailed);
  entry->alive = true;
  platform::DispatchPendingMessages();
  --g_runtime.event_block_count;

  RaiseEvent(window_id, Unit::window, kCreatedEvent);
  if (entry->alive && entry->description->window.visible && platform::MainWindowExists()) {
    platform::ShowMainWindow();
  }
}

void RunProgramLoop() {
  g_runtime.loop_started = true;
  if (!AnyWindowAlive()) return;
  g_runtime.quit_code = platform::RunMessageLoop();
}

bool RaiseEvent(std::int32_t window_id, Unit unit, std::int32_t event) {
  if (g_runtime.event_block_count >= 1) return false;
  const LoadedWindow* entry = FindWindow(window_id);
  if (entry == nullptr) return false;
  const UnitDescription* description = entry->description->Find(unit);
  if (description == nullptr) return false;
  for (const EventBinding& binding : description->events) {
    if (binding.event != event) continue;
    if (binding.handler == nullptr) return false;  // the first match decides
    binding.handler();
    return true;
  }
  return false;
}

void WindowDestroyed(std::int32_t window_id) {
  if (LoadedWindow* entry = FindWindow(window_id)) entry->alive = false;
  if (!AnyWindowAlive() && g_runtime.loop_started) platform::PostQuit(0);
}

void EndProgram(std::int32_t exit_code) {
  ShutdownRuntime();
  platform::ExitProcess(exit_code);
}

void ShutdownRuntime() {
  ++g_runtime.event_block_count;  // never lowered again
  g_runtime.window_table.clear();
  if (Handler hook = g_runtime.end_hook) {
    g_runtime.end_hook = nullptr;
    hook();
  }
  if (g_runtime.ole_initialized) {
    platform::UninitializeOle();
    g_runtime.ole_initialized = false;
  }
}

void RuntimeFailure(TextView message) {
  ++g_runtime.event_block_count;
  platform::ShowMessageBox(FailureReportText(message), kErrorCaption,
                           platform::kMbOk | platform::kMbIconError);
  g_runtime.end_hook = nullptr;
  EndProgram(-1);
}

Text FailureReportText(TextView message) {
  return ConcatText(kRuntimeErrorTitle, "\r\n\r\n", kErrorInfoLabel, message, "\r\n");
}

Text AllocationFailureMessage(std::size_t size) {
  // The whole size in decimal: on a 64-bit machine a request can pass 2^31.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, size);
  (void)error;
  return ConcatText(kAllocatePrefix, TextView(digits, static_cast<std::size_t>(end - digits)),
                    kAllocateSuffix);
}

}  // namespace quorbel
