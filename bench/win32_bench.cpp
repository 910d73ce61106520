// Times "转换" and "反转" in the Windows program's real window, from the
// click until the box holds the result and has painted it, beside the floor:
// SetWindowTextW of the finished result into the same EDIT control.  No box
// that shows its text in an EDIT control can go under that floor, so the
// ratio says what the commands and the box's bookkeeping cost on top of it.
//
// Runs under Wine (bench/wine_boxes).  Prints figures only; the budget is
// printed beside them, never enforced.
//
// Usage: win32_bench [--runs N] [KiB...]   (default: 8 32 128, 3 runs each)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/sample_text.h"
#include "platform/platform.h"
#include "platform/win32/window.h"
#include "shell/box_ops.h"
#include "shell/runtime.h"

namespace quorbel::bench {
namespace {

constexpr double kRatioBudget = 1.3;

void Fail(const char* what) {
  std::fprintf(stderr, "win32_bench: %s\n", what);
  std::exit(1);
}

// Handles what is waiting, as the program's loop does between two clicks.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    platform::DispatchPendingMessages();
    for (Unit box : {Unit::编辑框1, Unit::编辑框2}) UpdateWindow(win32::ControlWindow(box));
  }
}

struct Timing {
  double change_ms = 0;  // the change alone, before the message loop runs
  double total_ms = 0;   // until the box is current and painted
};

// The time from `change` until its box is current and painted: the messages
// the change left are handled, as when control returns to the message loop,
// and the box paints what became invalid.
Timing TimeUntilPainted(Unit box, const std::function<void()>& change) {
  const auto start = std::chrono::steady_clock::now();
  change();
  const double change_ms = MillisecondsSince(start);
  platform::DispatchPendingMessages();
  UpdateWindow(win32::ControlWindow(box));
  return {change_ms, MillisecondsSince(start)};
}

// The text an EDIT control shows for code page 936 bytes, by Windows' own
// table: what the floor sets.
std::wstring Wide(const std::string& bytes) {
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(936, 0, bytes.data(), size, nullptr, 0)),
                    L'\0');
  MultiByteToWideChar(936, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// While it lives, the frame around `box` keeps the box's change
// notifications to itself, so that the floor's SetWindowTextW is the control
// alone and not also the program reading the change back.
class QuietFrame {
 public:
  explicit QuietFrame(Unit frame) : frame_(win32::ControlWindow(frame)) {
    quiet_ = this;
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  ~QuietFrame() {
    SetWindowLongPtrW(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    quiet_ = nullptr;
  }
  QuietFrame(const QuietFrame&) = delete;
  QuietFrame& operator=(const QuietFrame&) = delete;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    if (message == WM_COMMAND && (HIWORD(w_param) == EN_CHANGE || HIWORD(w_param) == EN_UPDATE)) {
      return 0;
    }
    return CallWindowProcW(quiet_->original_, window, message, w_param, l_param);
  }
  static inline QuietFrame* quiet_ = nullptr;
  HWND frame_;
  WNDPROC original_ = nullptr;
};

double FloorMs(Unit box, Unit frame, const std::wstring& shown) {
  const HWND edit = win32::ControlWindow(box);
  QuietFrame quiet(frame);
  SetWindowTextW(edit, L"");
  UpdateWindow(edit);
  const auto start = std::chrono::steady_clock::now();
  SetWindowTextW(edit, shown.c_str());
  UpdateWindow(edit);
  const double ms = MillisecondsSince(start);
  SetWindowTextW(edit, L"");
  return ms;
}

struct Row {
  std::size_t bytes = 0;
  double command_ms = 0;
  double ours_ms = 0;
  double floor_ms = 0;
};

// One command at one size; medians of the runs.
Row Measure(bool convert, std::size_t size, int runs) {
  const std::string text = SampleText(size);
  std::string listing;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (unsigned char byte : text) listing += {kDigits[byte >> 4], kDigits[byte & 0xF], ' '};
  const Unit target = convert ? Unit::编辑框2 : Unit::编辑框1;
  const Unit frame = convert ? Unit::分组框2 : Unit::分组框1;
  const std::wstring floor_text = Wide(convert ? listing : text);

  std::vector<double> command, ours, floor;
  for (int run = 0; run < runs; ++run) {
    // Both start from an empty target box, the source box shown.
    SetBoxText(convert ? Unit::编辑框1 : Unit::编辑框2, convert ? text : listing);
    SetBoxText(target, "");
    SetFocus(win32::ControlWindow(convert ? Unit::按钮1 : Unit::按钮2));
    Settle();
    const Timing timing = TimeUntilPainted(target, [convert] {
      RaiseEvent(kMainWindowId, convert ? Unit::按钮1 : Unit::按钮2, kClickedEvent);
    });
    command.push_back(timing.change_ms);
    ours.push_back(timing.total_ms);
    // A wrong result would make the figures meaningless.
    if (TextView(ReadBoxText(target)) != (convert ? listing : text)) Fail("a command gave a wrong result");

    SetBoxText(target, "");
    Settle();
    floor.push_back(FloorMs(target, frame, floor_text));
    SetBoxText(target, "");
    Settle();
  }
  return {text.size(), Median(command), Median(ours), Median(floor)};
}

void PrintRow(const char* command, const Row& row) {
  const double ratio = row.ours_ms / row.floor_ms;
  std::printf("  %-8s %10zu %12.1f %12.1f %12.1f %11.2f %7s\n", command, row.bytes, row.command_ms,
              row.ours_ms, row.floor_ms, ratio, ratio <= kRatioBudget ? "ok" : "OVER");
  std::fflush(stdout);
}

int Run(int argc, char** argv) {
  int runs = 3;
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      sizes.push_back(static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10)) * kKiB);
    }
  }
  if (sizes.empty()) sizes = {8 * kKiB, 32 * kKiB, 128 * kKiB};
  if (runs < 1) Fail("usage: win32_bench [--runs N] [KiB...]");

  // The main window as the program's start-up builds and shows it.
  InitRuntime();
  LoadStartupWindow(kMainWindowId);
  if (!platform::MainWindowExists()) Fail("the main window was not built");
  SetForegroundWindow(win32::MainWindow());
  Settle();

  std::printf("win32_bench: ANSI code page %u; click until the box holds the result and has\n", GetACP());
  std::printf("painted, beside SetWindowTextW of the result into the same control (the floor);\n");
  std::printf("medians of %d run(s); ratio budget <= %.2f; handler ms: the handler alone, before the\n",
              runs, kRatioBudget);
  std::printf("message loop runs, included in ours ms\n");
  std::printf("  %-8s %10s %12s %12s %12s %11s %7s\n", "command", "bytes", "handler ms", "ours ms",
              "floor ms", "ours/floor", "budget");
  for (std::size_t size : sizes) {
    std::printf(" %s of text:\n", SizeName(size).c_str());
    PrintRow("转换", Measure(true, size, runs));
    PrintRow("反转", Measure(false, size, runs));
  }
  return 0;
}

}  // namespace
}  // namespace quorbel::bench

int main(int argc, char** argv) { return quorbel::bench::Run(argc, argv); }
