// The main window as start-up built it: styles, places, stacking, keys,
// focus, and the runtime's handling of events and failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/heap.h"
#include "platform/platform.h"
#include "shell/runtime.h"
#include "platform/win32/window_fixture.h"

namespace quorbel {
namespace {

using testing::MessageBoxWatcher;
using testing::PressKey;
using testing::Pump;

class MainWindowTest : public testing::WindowTest {};

std::string ClassOf(HWND window) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// A window's caption as Windows holds it, read with the W function (UTF-8).
std::string CaptionOf(HWND window) { return testing::Utf8(testing::WindowText(window)); }

// The suite runs under each ANSI code page the program must not depend on;
// each run makes sure it has the one it was meant to have.
TEST(CodePageTest, TheSystemCodePageIsTheOneChosen) {
  EXPECT_EQ(GetACP(), testing::ExpectedCodePage()) << "see tests/win32/wine-locale";
}

TEST(StartUpTest, TheCurrentDirectoryIsTheProgramsFolder) {
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof program);
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof current, current);
  const std::string path(program);
  EXPECT_EQ(std::string(current), path.substr(0, path.rfind('\\')));
}

TEST_F(MainWindowTest, IsCentredFixedAndTitled) {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  RECT outer;
  GetWindowRect(Window(), &outer);
  EXPECT_EQ(outer.left, 312) << "(1024 - 400) / 2";
  EXPECT_EQ(outer.top, 201) << "(768 - 365) / 2";
  EXPECT_EQ(outer.right - outer.left, 400);
  EXPECT_EQ(outer.bottom - outer.top, 365);
  EXPECT_EQ(CaptionOf(Window()), "Quorbel V1.0 - Falnor");

  const LONG window_style = GetWindowLongA(Window(), GWL_STYLE);
  for (LONG bit : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_CLIPCHILDREN, WS_VISIBLE}) {
    EXPECT_EQ(window_style & bit, bit) << std::hex << bit;
  }
  for (LONG bit : {WS_THICKFRAME, WS_MAXIMIZEBOX, WS_CHILD, WS_DISABLED}) {
    EXPECT_EQ(window_style & bit, 0) << std::hex << bit;
  }
  EXPECT_EQ(GetWindowLongA(Window(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetWindow(Window(), GW_OWNER), nullptr);
  EXPECT_EQ(GetClassLongPtrA(Window(), GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_EQ(SendMessageA(Window(), WM_GETFONT, 0, 0),
            reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
  const HMENU system_menu = GetSystemMenu(Window(), FALSE);
  EXPECT_EQ(GetMenuState(system_menu, SC_MOVE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u)
      << "the window can be moved";
}

TEST_F(MainWindowTest, BothWindowIconsAreTheSixteenPixelImage) {
  for (WPARAM which : {ICON_SMALL, ICON_BIG}) {
    SCOPED_TRACE(which);
    const auto icon = reinterpret_cast<HICON>(SendMessageA(Window(), WM_GETICON, which, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour = {};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 16);
    EXPECT_EQ(colour.bmHeight, 16);
    EXPECT_EQ(colour.bmBitsPixel, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

TEST_F(MainWindowTest, ControlsAreCreatedAsTheDescriptionSays) {
  constexpr LONG kEdit = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                         ES_WANTRETURN | WS_VISIBLE;
  constexpr LONG kFrame = WS_CHILD | WS_CLIPSIBLINGS | BS_GROUPBOX | BS_LEFT | WS_VISIBLE;
  constexpr LONG kButton = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE |
                           BS_CENTER | BS_VCENTER | WS_VISIBLE;
  struct Case {
    Unit unit;
    const char* window_class;
    Unit parent;
    RECT place;  // in the parent's client area
    const char* caption;  // UTF-8
    LONG window_style;
    LONG ex_style;
  } cases[] = {
      {Unit::按钮4, "Button", Unit::window, {296, 304, 384, 328}, "退出", kButton, 0},
      {Unit::按钮3, "Button", Unit::window, {203, 304, 291, 328}, "官网", kButton, 0},
      {Unit::按钮2, "Button", Unit::window, {107, 304, 195, 328}, "反转", kButton, 0},
      {Unit::按钮1, "Button", Unit::window, {13, 304, 101, 328}, "转换", kButton, 0},
      {Unit::编辑框2, "QuorbelBox", Unit::分组框2, {3, 12, 379, 140}, "", kEdit, WS_EX_STATICEDGE},
      {Unit::分组框2, "Button", Unit::window, {3, 153, 392, 300}, "Hex", kFrame, 0},
      {Unit::编辑框1, "QuorbelBox", Unit::分组框1, {5, 13, 381, 141}, "", kEdit, WS_EX_STATICEDGE},
      {Unit::分组框1, "Button", Unit::window, {3, 4, 392, 152}, "TEXT", kFrame, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    const HWND control = Control(c.unit);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ClassOf(control), c.window_class);
    const HWND parent = c.parent == Unit::window ? Window() : Control(c.parent);
    EXPECT_EQ(GetParent(control), parent);
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.top, c.place.top);
    EXPECT_EQ(place.right, c.place.right);
    EXPECT_EQ(place.bottom, c.place.bottom);
    if (c.parent == Unit::window) {
      EXPECT_EQ(CaptionOf(control), c.caption);
    }
    EXPECT_EQ(GetWindowLongA(control, GWL_STYLE), c.window_style);
    EXPECT_EQ(GetWindowLongA(control, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, c.ex_style);
    EXPECT_EQ(SendMessageA(control, WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_TRUE(IsWindowVisible(control));
    EXPECT_TRUE(IsWindowEnabled(control));
  }
  for (Unit box : {Unit::编辑框1, Unit::编辑框2}) {
    // EM_LIMITTEXT 0 gives a multi-line box the largest limit there is.
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(Control(box), EM_GETLIMITTEXT, 0, 0)), 0xFFFFFFFFu);
  }
}

TEST_F(MainWindowTest, ChildrenAreStackedInTableOrder) {
  std::vector<Unit> top_to_bottom;
  for (HWND child = GetWindow(Window(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    top_to_bottom.push_back(win32::UnitOf(child));
  }
  const std::vector<Unit> expected = {Unit::按钮4, Unit::按钮3, Unit::按钮2,
                                      Unit::按钮1, Unit::分组框2, Unit::分组框1};
  EXPECT_EQ(top_to_bottom, expected);
}

TEST_F(MainWindowTest, TabAndShiftTabCycleWithoutTypingATab) {
  const std::vector<Unit> forward = {Unit::编辑框2, Unit::按钮1, Unit::按钮2,
                                     Unit::按钮3,   Unit::按钮4, Unit::编辑框1};
  for (Unit expected : forward) {
    PressKey(VK_TAB);
    EXPECT_EQ(Focused(), expected);
  }
  const std::vector<Unit> backward = {Unit::按钮4, Unit::按钮3, Unit::按钮2,
                                      Unit::按钮1, Unit::编辑框2, Unit::编辑框1};
  for (Unit expected : backward) {
    PressKey(VK_TAB, /*shift=*/true);
    EXPECT_EQ(Focused(), expected);
  }
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Hex(), "");
}

TEST_F(MainWindowTest, TabMovesTheFocusWithoutSelectingTheBoxText) {
  SetBoxText(Unit::编辑框2, "61 62 ");
  SendMessageA(Control(Unit::编辑框2), EM_SETSEL, 3, 3);
  PressKey(VK_TAB);
  ASSERT_EQ(Focused(), Unit::编辑框2);
  DWORD start = 0, end = 0;
  SendMessageA(Control(Unit::编辑框2), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);
}

TEST_F(MainWindowTest, EnterStartsALineInABoxAndDoesNothingOnAButton) {
  testing::Type("a");
  PressKey(VK_RETURN);
  testing::Type("b");
  EXPECT_EQ(Text(), "a\r\nb");

  for (Unit button : {Unit::按钮1, Unit::按钮2, Unit::按钮3, Unit::按钮4}) {
    SCOPED_TRACE(static_cast<int>(button));
    SetFocus(Control(button));
    PressKey(VK_RETURN);
    EXPECT_EQ(Hex(), "") << "Enter clicked a button";
    EXPECT_EQ(Text(), "a\r\nb");
    EXPECT_EQ(Focused(), button) << "Enter moved the focus";
  }
}

// Keeps the window open when something asks it to close, and counts the
// requests, so that Esc can be tested without losing the window.
class CloseCounter {
 public:
  CloseCounter() {
    counter_ = this;
    original_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        win32::MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  ~CloseCounter() {
    SetWindowLongPtrW(win32::MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    counter_ = nullptr;
  }
  int count = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    if (message == WM_CLOSE) {
      ++counter_->count;
      return 0;
    }
    return CallWindowProcW(counter_->original_, window, message, w_param, l_param);
  }
  static inline CloseCounter* counter_ = nullptr;
  WNDPROC original_;
};

TEST_F(MainWindowTest, EscClosesTheWindowFromEveryControl) {
  CloseCounter closes;
  int expected = 0;
  for (Unit unit : {Unit::编辑框1, Unit::编辑框2, Unit::按钮1, Unit::按钮2, Unit::按钮3, Unit::按钮4}) {
    SCOPED_TRACE(static_cast<int>(unit));
    SetFocus(Control(unit));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(closes.count, ++expected);
  }
}

TEST_F(MainWindowTest, FocusComesBackAfterAnotherWindowWasActive) {
  SetFocus(Control(Unit::按钮2));
  const HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                     100, 100, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  SetActiveWindow(other);
  Pump();
  EXPECT_NE(GetActiveWindow(), Window());
  SetForegroundWindow(Window());
  SetActiveWindow(Window());
  Pump();
  EXPECT_EQ(Focused(), Unit::按钮2);
  DestroyWindow(other);
}

TEST_F(MainWindowTest, BlockedEventsRunNoHandler) {
  SetBoxText(Unit::编辑框1, "a");
  ++TheRuntime().event_block_count;
  Click(Unit::按钮1);
  EXPECT_FALSE(RaiseEvent(kMainWindowId, Unit::按钮1, kClickedEvent));
  --TheRuntime().event_block_count;
  EXPECT_EQ(Hex(), "");
  EXPECT_TRUE(RaiseEvent(kMainWindowId, Unit::按钮1, kClickedEvent));
  EXPECT_EQ(Hex(), "61 ");
  EXPECT_FALSE(RaiseEvent(kMainWindowId, Unit::编辑框1, 0)) << "nothing is bound to a box";
}

TEST_F(MainWindowTest, ThreeQuickClicksConvertThreeTimesInTurn) {
  SetBoxText(Unit::编辑框1, "ab");
  // Queued before any is handled, as from a quick user.
  for (int i = 0; i < 3; ++i) {
    PostMessageA(Control(Unit::按钮1), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(Control(Unit::按钮1), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  int conversions = 0;
  // Each convert empties the Hex box first, then fills it: count the fills.
  // The boxes' own messages, which bring their controls up to date, come
  // between the clicks.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    win32::HandleMessage(message);
    if (message.message == WM_LBUTTONUP) {
      EXPECT_EQ(Hex(), "61 62 ") << "after click " << conversions + 1;
      ++conversions;
    }
  }
  EXPECT_EQ(conversions, 3);
}

// Records the report while it is open, clicks "反转" meanwhile, and prints
// what it saw (UTF-8, CR LF as "|") for the death test to match.
void WatchTheReport() {
  // Lives until the process ends with the report.
  new MessageBoxWatcher([](const testing::SeenBox& box) {
    SetAllocationFailureThresholdForTesting(SIZE_MAX);
    std::string text = box.text;
    for (char& c : text) c = (c == '\r' || c == '\n') ? '|' : c;
    std::fprintf(stderr, "caption=%s icon=%s buttons=%d main_enabled=%d text=[%s]\n",
                 box.caption.c_str(), box.icon.c_str(), box.buttons, box.main_window_enabled,
                 text.c_str());
    SetBoxText(Unit::编辑框2, "41 ");
    SendMessageA(win32::ControlWindow(Unit::按钮2), BM_CLICK, 0, 0);
    std::fprintf(stderr, "text box after click=[%s]\n", std::string(ReadBoxText(Unit::编辑框1)).c_str());
  });
}

TEST_F(MainWindowTest, FailedAllocationEndsInTheReport) {
  EXPECT_EXIT(
      {
        SetEndHook([] { ::ExitProcess(42); });  // must not run after a failure
        SetBoxText(Unit::编辑框1, std::string(5000, 'x'));
        WatchTheReport();
        SetAllocationFailureThresholdForTesting(5000);
        Click(Unit::按钮1);
      },
      ::testing::ExitedWithCode(-1),
      "caption=错误 icon=error buttons=1 main_enabled=1 "
      "text=\\[运行时出错!\\|\\|\\|\\|错误信息：分配 \\d+ 字节内存失败!\\|\\|\\]\n"
      "text box after click=\\[x+\\]\n");
}

TEST_F(MainWindowTest, UnknownWindowEndsInTheReport) {
  EXPECT_EXIT(
      {
        WatchTheReport();
        LoadStartupWindow(999);
      },
      ::testing::ExitedWithCode(-1), "text=\\[运行时出错!\\|\\|\\|\\|错误信息：载入启动窗口失败\\|\\|\\]");
}

// The shell opens an address with the program registered for its scheme.
// This test registers itself for a scheme of its own, so that what the shell
// receives can be seen.
class AddressRecorder {
 public:
  AddressRecorder() {
    char program[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    GetTempPathA(sizeof temp, temp);
    file_ = std::string(temp) + "quorbel-address.txt";
    DeleteFileA(file_.c_str());
    std::string command = "\"";
    command.append(program).append("\" --record-address \"").append(file_).append("\" \"%1\"");
    Set(kKey, "URL Protocol", "");
    Set(kKey, nullptr, "URL:quorbel test");
    Set(std::string(kKey) + "\\shell\\open\\command", nullptr, command);
  }
  ~AddressRecorder() { RegDeleteTreeA(HKEY_CLASSES_ROOT, kKey); }

  // What the handler was given, once it has run (waits up to a minute).
  std::string Address() const {
    for (int i = 0; i < 600; ++i) {
      if (std::FILE* file = std::fopen(file_.c_str(), "rb")) {
        char buffer[512] = {};
        const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
        std::fclose(file);
        if (n > 0) return std::string(buffer, n);
      }
      Sleep(100);
    }
    return "(the handler did not run)";
  }

 private:
  static constexpr char kKey[] = "quorbel-test";
  static void Set(const std::string& key, const char* name, const std::string& value) {
    HKEY handle;
    RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                    nullptr);
    RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
  }
  std::string file_;
};

TEST_F(MainWindowTest, OpenWebAddressHandsTheAddressToTheShell) {
  struct Case {
    const char* name;
    bool browser_window;  // a window titled "Microsoft Internet Explorer" exists
  } cases[] = {{"without a browser window", false}, {"with a browser window", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND browser = c.browser_window
                             ? CreateWindowExA(0, "STATIC", "Microsoft Internet Explorer", WS_POPUP,
                                               0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)
                             : nullptr;
    AddressRecorder recorder;
    platform::OpenWebAddress("quorbel-test:page?a=1&b=2");
    EXPECT_EQ(recorder.Address(), "quorbel-test:page?a=1&b=2");
    if (browser != nullptr) DestroyWindow(browser);
  }
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Hex(), "");
}

// The program file's resources, which window_tests carries too.
// Every size Windows asks for from 100 % to 200 % scaling, and 256 px for
// Explorer (0 in the entry stands for 256).
TEST(ResourcesTest, IconHasEverySizeWindowsAsksForInThirtyTwoBits) {
#pragma pack(push, 2)
  struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
  };
  struct GroupHeader {
    WORD reserved, type, count;
  };
#pragma pack(pop)
  const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_NE(found, nullptr);
  const auto* group = static_cast<const GroupHeader*>(LockResource(LoadResource(nullptr, found)));
  const int sizes[] = {0, 64, 48, 40, 32, 24, 20, 16};
  ASSERT_EQ(group->count, std::size(sizes));
  const auto* entries = reinterpret_cast<const GroupEntry*>(group + 1);
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE(sizes[i]);
    EXPECT_EQ(entries[i].width, sizes[i]);
    EXPECT_EQ(entries[i].height, sizes[i]);
    EXPECT_EQ(entries[i].bit_count, 32);
  }
}

TEST(ResourcesTest, VersionIsOne) {
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof program);
  std::vector<char> info(GetFileVersionInfoSizeA(program, nullptr));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoA(program, 0, static_cast<DWORD>(info.size()), info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1)) << "1.0";
  char* product = nullptr;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\080403a8\\ProductName",
                             reinterpret_cast<void**>(&product), &length));
  EXPECT_STREQ(product, "Quorbel");
}

}  // namespace
}  // namespace quorbel
