// Times "转换" and "反转" in the Windows program's real window, from the
// click until the box holds the result and has painted it, beside the floor:
// SetWindowTextW of the finished result into a plain EDIT control of the
// box's style, size and font, which is what a box that shows its text in an
// EDIT control could at best do.  After 转换: a keystroke at the top of the
// Hex box until it has painted, then a whole copy (Ctrl+A, Ctrl+C); and the
// process's private memory.  An EDIT control never finishes a megabyte
// under Wine, so the floor is taken up to 128 KiB only.
//
// Runs under Wine (bench/wine_boxes).  Prints figures only; the budgets are
// printed beside them, never enforced.
//
// With --keys, after each 转换: a key, Backspace, Enter and Ctrl+End at the
// top and at the end of the listing, each also right after an edit at the
// other end, and Backspace at the top where the program's EM_SETSEL put the
// caret with the view still at the end, until painted.
//
// With --allocations, at the end: every block of 1 MiB or more the program
// and the benchmark took, with the phase of the command it was taken and
// given back in, and each phase's resident peak with what was held then
// (bench/win32_allocations.h).
//
// Usage: win32_bench [--runs N] [--keys] [--allocations] [KiB...]
//        (default: 8 32 128 512 1024, 3 runs each)
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/sample_text.h"
#include "bench/win32_allocations.h"
#include "platform/platform.h"
#include "platform/win32/window.h"
#include "shell/box_ops.h"
#include "shell/runtime.h"

namespace quorbel::bench {
namespace {

// The box against the EDIT floor, and a key after 转换 on the largest sizes.
constexpr double kRatioBudget = 0.1;
constexpr double kKeyBudgetMs = 50;
// The floor's largest size: beyond it an EDIT control takes minutes.
constexpr std::size_t kFloorMostBytes = 128 * 1024;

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

// SetWindowTextW of `shown` into a plain EDIT control of the box's style,
// place and font, until it has painted.
double FloorMs(Unit box, const std::wstring& shown) {
  const HWND like = win32::ControlWindow(box);
  RECT place;
  GetWindowRect(like, &place);
  MapWindowPoints(nullptr, GetParent(like), reinterpret_cast<POINT*>(&place), 2);
  const HWND edit = CreateWindowExW(
      WS_EX_STATICEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
      place.left, place.top, place.right - place.left, place.bottom - place.top, GetParent(like), nullptr,
      GetModuleHandleW(nullptr), nullptr);
  if (edit == nullptr) Fail("no EDIT control for the floor");
  SendMessageW(edit, WM_SETFONT, SendMessageW(like, WM_GETFONT, 0, 0), FALSE);
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  SetWindowPos(edit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  UpdateWindow(edit);
  const auto start = std::chrono::steady_clock::now();
  SetWindowTextW(edit, shown.c_str());
  UpdateWindow(edit);
  const double ms = MillisecondsSince(start);
  DestroyWindow(edit);
  return ms;
}

// The process's memory, in MiB: its peak working set (Wine gives no
// private usage).
double PrivateMiB() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// A message to the Hex box as its window takes it from the keyboard, until
// the box has painted what it did.
double KeyMs(UINT message, WPARAM w_param) {
  const HWND hex = win32::ControlWindow(Unit::编辑框2);
  const auto start = std::chrono::steady_clock::now();
  SendMessageW(hex, message, w_param, 1);
  platform::DispatchPendingMessages();
  UpdateWindow(hex);
  return MillisecondsSince(start);
}

// A key pressed on the Hex box as the keyboard gives it (its key-down, and
// for a character its WM_CHAR), Ctrl held when asked, until the box has
// painted what it did.
double PressMs(WPARAM key, bool ctrl, wchar_t typed = 0) {
  const HWND hex = win32::ControlWindow(Unit::编辑框2);
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  if (ctrl) {
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
  }
  const auto start = std::chrono::steady_clock::now();
  SendMessageW(hex, WM_KEYDOWN, key, 1);
  if (typed != 0) SendMessageW(hex, WM_CHAR, typed, 1);
  platform::DispatchPendingMessages();
  UpdateWindow(hex);
  const double ms = MillisecondsSince(start);
  if (ctrl) {
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }
  return ms;
}

// The keys of a long listing, each where the user would press it: at the
// top and at the end, and each right after an edit at the other end.  The
// Hex box holds the listing and has the focus.
void PrintKeys() {
  const Unit hex = Unit::编辑框2;
  const auto length = [hex] { return platform::EditTextLength(hex); };
  const std::size_t before = ReadBoxText(hex).size();
  struct Timed {
    const char* name;
    double ms;
    bool took;
  };
  std::vector<Timed> timed;  // `took`: the text changed
  const auto time = [&](const char* name, const std::function<double()>& press) {
    const std::int32_t was = length();
    const double ms = press();
    timed.push_back({name, ms, length() != was});
  };
  // The caret is put where the user puts it, with the keys, so that the
  // view follows it as it does for the user.
  const auto move = [](WPARAM key, bool ctrl) { PressMs(key, ctrl); };
  move(VK_HOME, true);
  time("'7' at the top", [] { return PressMs('7', false, L'7'); });
  time("Ctrl+End from the top", [] { return PressMs(VK_END, true); });
  time("'7' at the end", [] { return PressMs('7', false, L'7'); });
  time("Backspace at the end", [] { return PressMs(VK_BACK, false); });
  time("'7' at the end after Backspace", [] { return PressMs('7', false, L'7'); });
  time("Ctrl+Home after the end's edit", [] { return PressMs(VK_HOME, true); });
  move(VK_RIGHT, false);
  time("Backspace at the top, after the end's edit", [] { return PressMs(VK_BACK, false); });
  time("Ctrl+End after the top's edit", [] { return PressMs(VK_END, true); });
  time("Backspace at the end, after the top's edit", [] { return PressMs(VK_BACK, false); });
  move(VK_HOME, true);
  time("Enter at the top", [] { return PressMs(VK_RETURN, false, L'\r'); });
  time("Ctrl+End after Enter at the top", [] { return PressMs(VK_END, true); });
  time("Enter at the end, after the top's edit", [] { return PressMs(VK_RETURN, false, L'\r'); });
  // The program's EM_SETSEL puts the caret near the top and, as EDIT's does,
  // does not scroll: the view still shows the end when Backspace comes.
  move(VK_END, true);
  SendMessageW(win32::ControlWindow(hex), EM_SETSEL, 4, 4);
  Settle();
  time("Backspace at the top set by EM_SETSEL, the end shown",
       [] { return PressMs(VK_BACK, false); });
  for (const Timed& t : timed) {
    std::printf("    %-44s %8.1f ms%s\n", t.name, t.ms, t.took ? " (an edit)" : "");
  }
  std::printf("    (the box held %zu bytes before)\n", before);
  std::fflush(stdout);
}

struct Row {
  std::size_t bytes = 0;
  double command_ms = 0;
  double ours_ms = 0;
  double floor_ms = -1;  // not taken
  double key_ms = -1;    // after 转换: a key at the Hex box's top
  double copy_ms = -1;   // then Ctrl+A and Ctrl+C
  double memory_mib = 0;
  bool key_refused = false;  // the line was full: the key was refused
};

constexpr char kDigits[] = "0123456789ABCDEF";

// The listing 转换 makes of `text`: "D6 D0 " for each byte.
std::string ListingOf(std::string_view text) {
  std::string listing;
  listing.reserve(3 * text.size());
  for (unsigned char byte : text) listing += {kDigits[byte >> 4], kDigits[byte & 0xF], ' '};
  return listing;
}

// Whether `listing` is ListingOf(text), read without making it: the
// benchmark holds no copy of a result that the program does not hold, so
// that the peak it prints is the program's, as the Linux one's is.
bool IsListingOf(std::string_view listing, std::string_view text) {
  if (listing.size() != 3 * text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (listing[3 * i] != kDigits[byte >> 4] || listing[3 * i + 1] != kDigits[byte & 0xF] || listing[3 * i + 2] != ' ') {
      return false;
    }
  }
  return true;
}

// One command at one size; medians of the runs.  Beside the program's own
// memory the process holds the text and, for the floor, what the EDIT
// control is given, only at the sizes the floor is taken; a listing for
// 反转 is made for each run and gone once its box holds it.
Row Measure(bool convert, std::size_t size, int runs) {
  const std::string text = SampleText(size);
  const std::size_t listing_size = 3 * text.size();
  const Unit target = convert ? Unit::编辑框2 : Unit::编辑框1;
  const bool floor_taken = text.size() <= kFloorMostBytes;
  const std::wstring floor_text = !floor_taken ? std::wstring() : convert ? Wide(ListingOf(text)) : Wide(text);

  std::vector<double> command, ours, floor, key, copy;
  bool refused = false;
  double memory = 0;
  for (int run = 0; run < runs; ++run) {
    // Both start from an empty target box, the source box shown.
    SetAllocationPhase(convert ? "转换: the source set" : "反转: the source set");
    if (convert) {
      SetBoxText(Unit::编辑框1, text);
    } else {
      SetBoxText(Unit::编辑框2, ListingOf(text));
    }
    SetBoxText(target, "");
    SetFocus(win32::ControlWindow(convert ? Unit::按钮1 : Unit::按钮2));
    Settle();
    const Timing timing = TimeUntilPainted(target, [convert] {
      SetAllocationPhase(convert ? "转换: the handler" : "反转: the handler");
      RaiseEvent(kMainWindowId, convert ? Unit::按钮1 : Unit::按钮2, kClickedEvent);
      SetAllocationPhase(convert ? "转换: shown and painted" : "反转: shown and painted");
    });
    SetAllocationPhase(convert ? "转换: the result checked" : "反转: the result checked");
    command.push_back(timing.change_ms);
    ours.push_back(timing.total_ms);
    // A wrong result would make the figures meaningless.
    {
      const Text result = ReadBoxText(target);
      if (convert ? !IsListingOf(TextView(result), text) : TextView(result) != text) {
        Fail("a command gave a wrong result");
      }
    }
    if (convert) {
      SetAllocationPhase("转换: a key, Ctrl+A, Ctrl+C");
      SetFocus(win32::ControlWindow(Unit::编辑框2));
      platform::EditSetSelection(Unit::编辑框2, 0, 0);
      Settle();
      key.push_back(KeyMs(WM_CHAR, L'7'));
      const auto start = std::chrono::steady_clock::now();
      KeyMs(WM_CHAR, 0x01);  // Ctrl+A
      KeyMs(WM_CHAR, 0x03);  // Ctrl+C
      copy.push_back(MillisecondsSince(start));
      // A listing that fills the longest line a box takes refuses the key,
      // as the box refuses any input beyond its limit: that is timed too.
      const bool full = listing_size >= platform::EditMaxLineBytes(target);
      if (static_cast<std::size_t>(platform::EditTextLength(target)) != listing_size + (full ? 0 : 1)) {
        Fail("the key was not typed");
      }
      refused = full;
    }
    memory = std::max(memory, PrivateMiB());

    SetAllocationPhase(convert ? "转换: emptied, the floor" : "反转: emptied, the floor");
    SetBoxText(target, "");
    Settle();
    if (floor_taken) floor.push_back(FloorMs(target, floor_text));
    SetBoxText(target, "");
    Settle();
  }
  return {text.size(),
          Median(command),
          Median(ours),
          floor.empty() ? -1 : Median(floor),
          key.empty() ? -1 : Median(key),
          copy.empty() ? -1 : Median(copy),
          memory,
          refused};
}

void PrintRow(const char* command, const Row& row) {
  char floor[32] = "-", ratio[32] = "-", budget[8] = "", key[32] = "-", copy[32] = "-";
  if (row.floor_ms >= 0) {
    std::snprintf(floor, sizeof floor, "%.1f", row.floor_ms);
    std::snprintf(ratio, sizeof ratio, "%.3f", row.ours_ms / row.floor_ms);
    std::snprintf(budget, sizeof budget, "%s", row.ours_ms <= kRatioBudget * row.floor_ms ? "ok" : "OVER");
  }
  if (row.key_ms >= 0) std::snprintf(key, sizeof key, row.key_refused ? "%.1f*" : "%.1f", row.key_ms);
  if (row.copy_ms >= 0) std::snprintf(copy, sizeof copy, "%.1f", row.copy_ms);
  std::printf("  %-8s %10zu %10.1f %10.1f %10s %9s %6s %8s %8s %9.1f\n", command, row.bytes, row.command_ms, row.ours_ms,
              floor, ratio, budget, key, copy, row.memory_mib);
  std::fflush(stdout);
}

int Run(int argc, char** argv) {
  int runs = 3;
  bool keys = false;  // --keys: the keys of each listing after its 转换
  bool allocations = false;  // --allocations: the record of large blocks
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keys") == 0) {
      keys = true;
    } else if (std::strcmp(argv[i], "--allocations") == 0) {
      allocations = true;
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      sizes.push_back(static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10)) * kKiB);
    }
  }
  if (sizes.empty()) sizes = {8 * kKiB, 32 * kKiB, 128 * kKiB, 512 * kKiB, 1024 * kKiB};
  if (runs < 1) Fail("usage: win32_bench [--runs N] [--keys] [--allocations] [KiB...]");

  if (allocations && !StartAllocationRecord()) Fail("no allocation calls to record");
  // The main window as the program's start-up builds and shows it.
  InitRuntime();
  LoadStartupWindow(kMainWindowId);
  if (!platform::MainWindowExists()) Fail("the main window was not built");
  SetForegroundWindow(win32::MainWindow());
  Settle();

  std::printf("win32_bench: ANSI code page %u; click until the box holds the result and has\n", GetACP());
  std::printf("painted, beside SetWindowTextW of the result into a plain EDIT control (the floor,\n");
  std::printf("up to %zu KiB); medians of %d run(s); budgets: ours <= %.2f x floor, a key after\n",
              kFloorMostBytes / kKiB, runs, kRatioBudget);
  std::printf("转换 <= %.0f ms; key: '7' at the Hex box's top, copy: Ctrl+A and Ctrl+C after it;\n", kKeyBudgetMs);
  std::printf("handler ms: the handler alone, included in ours ms; MiB: peak working set; a key marked *\n");
  std::printf("was refused, the listing filling the longest line a box takes\n");
  std::printf("  %-8s %10s %10s %10s %10s %9s %6s %8s %8s %9s\n", "command", "bytes", "handler", "ours",
              "floor", "ratio", "budget", "key", "copy", "MiB");
  std::vector<std::pair<std::size_t, double>> converts;
  for (std::size_t size : sizes) {
    std::printf(" %s of text:\n", SizeName(size).c_str());
    const Row row = Measure(true, size, runs);
    PrintRow("转换", row);
    if (keys) {
      SetAllocationPhase("--keys");
      // The listing again, for its keys.
      SetBoxText(Unit::编辑框1, SampleText(size));
      SetBoxText(Unit::编辑框2, "");
      Settle();
      RaiseEvent(kMainWindowId, Unit::按钮1, kClickedEvent);
      SetFocus(win32::ControlWindow(Unit::编辑框2));
      Settle();
      PrintKeys();
      SetBoxText(Unit::编辑框2, "");
      Settle();
    }
    converts.emplace_back(size, row.ours_ms);
    SetAllocationPhase("反转: the text made");
    PrintRow("反转", Measure(false, size, runs));
  }
  // Growth with the size: each 转换 against the one at 32 KiB, with the
  // budget of 512 KiB (16 times the text) at most 32 times the time.
  for (const auto& [size, ms] : converts) {
    for (const auto& [base, base_ms] : converts) {
      if (base == 32 * kKiB && size > base) {
        std::printf(" 转换 %s / 32 KiB: %.1f x (the size %.0f x)\n", SizeName(size).c_str(), ms / base_ms,
                    static_cast<double>(size) / static_cast<double>(base));
      }
    }
  }
  if (allocations) PrintAllocationRecord();
  return 0;
}

}  // namespace
}  // namespace quorbel::bench

int main(int argc, char** argv) { return quorbel::bench::Run(argc, argv); }
