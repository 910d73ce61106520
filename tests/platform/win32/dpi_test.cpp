// The window at the screen's DPI: every rectangle of the description (kept
// at 96 DPI) times DPI / 96, fonts made for that DPI, captions that fit,
// and a change of DPI while it runs that keeps what the boxes hold.  The
// same tests run at 96 DPI in every code page's prefix, and at 144 and 192
// DPI in prefixes of their own (Wine's LogPixels).
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/win32/dpi.h"
#include "platform/win32/window.h"
#include "shell/box_ops.h"
#include "shell/main_window.h"
#include "platform/win32/window_fixture.h"

namespace quorbel::testing {
namespace {

int ExpectedDpi() {
  const char* dpi = std::getenv("QUORBEL_WINE_DPI");
  return dpi != nullptr && *dpi != '\0' ? std::atoi(dpi) : 96;
}

// A rectangle of the description at `dpi`, as the layer makes it.
RECT Scaled(int left, int top, int width, int height, int dpi) {
  return {MulDiv(left, dpi, 96), MulDiv(top, dpi, 96), MulDiv(left + width, dpi, 96),
          MulDiv(top + height, dpi, 96)};
}

RECT PlaceInParent(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Each side within a pixel of the exact product: the layer rounds the
// width, the test the right edge.
void ExpectNear(const RECT& actual, const RECT& expected) {
  EXPECT_NEAR(actual.left, expected.left, 1);
  EXPECT_NEAR(actual.top, expected.top, 1);
  EXPECT_NEAR(actual.right, expected.right, 1);
  EXPECT_NEAR(actual.bottom, expected.bottom, 1);
}

// The client area of the window at 96 DPI: the description gives its
// outer size there, frame and caption as Windows draws them at 96 DPI.
SIZE BaseClient() {
  const UnitDescription& window = MainWindowDescription().window;
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust = reinterpret_cast<AdjustForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT frame = {0, 0, 0, 0};
  adjust(&frame, window.style & ~style::kVisible, FALSE, window.ex_style, 96);
  return {window.width - (frame.right - frame.left), window.height - (frame.bottom - frame.top)};
}

void ExpectControlsAt(int dpi) {
  for (const UnitDescription& control : MainWindowDescription().controls) {
    SCOPED_TRACE(static_cast<int>(control.unit));
    ExpectNear(PlaceInParent(WindowTest::Control(control.unit)),
               Scaled(control.left, control.top, control.width, control.height, dpi));
  }
}

// Sends the window WM_DPICHANGED for `dpi`, as Windows does when it moves to
// a screen of that DPI, with the rectangle Windows would suggest: where it
// is, at the size of the client area scaled.  Returns that rectangle.
RECT ChangeDpi(int dpi) {
  const HWND window = WindowTest::Window();
  RECT outer;
  GetWindowRect(window, &outer);
  const SIZE size = win32::OuterSize({MulDiv(BaseClient().cx, dpi, 96), MulDiv(BaseClient().cy, dpi, 96)},
                                     GetWindowLongW(window, GWL_STYLE), GetWindowLongW(window, GWL_EXSTYLE), dpi);
  RECT suggested = {outer.left, outer.top, outer.left + size.cx, outer.top + size.cy};
  SendMessageW(window, win32::kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  Pump();
  return suggested;
}

// The font a window shows, as it answers WM_GETFONT.
HGDIOBJ FontOf(HWND window) { return reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)); }

// While it lives, notes each message that reaches the main window or one of
// its controls while that window's font is one that has been deleted: a
// control lays out and paints with its font as messages come, so its font
// must be live whenever one does.
class DeletedFontWatch {
 public:
  DeletedFontWatch()
      : hook_(SetWindowsHookExW(WH_CALLWNDPROC, &Look, nullptr, GetCurrentThreadId())) {
    seen_.clear();
  }
  ~DeletedFontWatch() { UnhookWindowsHookEx(hook_); }
  DeletedFontWatch(const DeletedFontWatch&) = delete;
  DeletedFontWatch& operator=(const DeletedFontWatch&) = delete;

  bool Installed() const { return hook_ != nullptr; }
  // "message 0x5 to unit 7", one for each.
  static const std::vector<std::string>& Seen() { return seen_; }

 private:
  static LRESULT CALLBACK Look(int code, WPARAM w_param, LPARAM l_param) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(l_param);
    const HWND main = WindowTest::Window();
    // Asking for the font sends WM_GETFONT, which is not looked at again.
    if (code == HC_ACTION && call->message != WM_GETFONT &&
        (call->hwnd == main || IsChild(main, call->hwnd))) {
      const HGDIOBJ font = FontOf(call->hwnd);
      if (font != nullptr && GetObjectType(font) != OBJ_FONT) {
        char seen[64];
        std::snprintf(seen, sizeof seen, "message 0x%X to unit %d", call->message,
                      static_cast<int>(win32::UnitOf(call->hwnd)));
        seen_.push_back(seen);
      }
    }
    return CallNextHookEx(nullptr, code, w_param, l_param);
  }

  static inline std::vector<std::string> seen_;
  HHOOK hook_;
};

class DpiTest : public WindowTest {};

TEST_F(DpiTest, TheScreenHasTheDpiOfThePrefix) {
  EXPECT_EQ(win32::SystemDpi(), ExpectedDpi());
  EXPECT_EQ(win32::DpiOf(Window()), ExpectedDpi());
}

TEST_F(DpiTest, EveryRectangleIsTheDescriptionsTimesDpiOver96) {
  const int dpi = ExpectedDpi();
  RECT client;
  GetClientRect(Window(), &client);
  const SIZE base = BaseClient();
  EXPECT_NEAR(client.right, MulDiv(base.cx, dpi, 96), 1) << "at 96 DPI " << base.cx;
  EXPECT_NEAR(client.bottom, MulDiv(base.cy, dpi, 96), 1) << "at 96 DPI " << base.cy;
  ExpectControlsAt(dpi);
}

TEST_F(DpiTest, TheWindowIsCentredOnItsScreen) {
  RECT outer;
  GetWindowRect(Window(), &outer);
  EXPECT_NEAR(outer.left + outer.right, GetSystemMetrics(SM_CXSCREEN), 2);
  EXPECT_NEAR(outer.top + outer.bottom, GetSystemMetrics(SM_CYSCREEN), 2);
}

TEST_F(DpiTest, NoControlOverlapsAnother) {
  // Siblings only: a box lies inside its frame by design.
  const auto& controls = MainWindowDescription().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (controls[i].parent != controls[j].parent) continue;
      SCOPED_TRACE(std::to_string(static_cast<int>(controls[i].unit)) + " and " +
                   std::to_string(static_cast<int>(controls[j].unit)));
      const RECT a = PlaceInParent(Control(controls[i].unit));
      const RECT b = PlaceInParent(Control(controls[j].unit));
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &a, &b));
    }
  }
}

// A caption measured in its control's own font: a button's inside the
// button less the skin's margins, a frame's in the gap of its top line.
TEST_F(DpiTest, EveryCaptionFitsItsControl) {
  const int dpi = ExpectedDpi();
  for (const UnitDescription& control : MainWindowDescription().controls) {
    if (control.kind == Kind::EditBox) continue;
    SCOPED_TRACE(static_cast<int>(control.unit));
    const HWND window = Control(control.unit);
    const std::wstring caption = WindowText(window);
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE extent = {};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_LE(extent.cx + 2 * MulDiv(4, dpi, 96), client.right) << Utf8(caption);
    EXPECT_LE(metrics.tmHeight, client.bottom) << Utf8(caption);
    if (control.kind == Kind::GroupBox) {
      // The frame's box leaves the caption's letters above their baseline
      // uncovered.
      for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        EXPECT_GE(PlaceInParent(child).top, metrics.tmAscent) << Utf8(caption);
      }
    }
  }
}

// The fonts are the face the program uses at 96 DPI, at the same point
// size, made for the window's DPI.
TEST_F(DpiTest, FontsAreMadeForTheDpi) {
  LOGFONTW stock = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
  const int points_x10 = MulDiv(-stock.lfHeight, 720, win32::SystemDpi());
  for (const UnitDescription& control : MainWindowDescription().controls) {
    SCOPED_TRACE(static_cast<int>(control.unit));
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(Control(control.unit), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(stock.lfFaceName));
    EXPECT_NEAR(MulDiv(-font.lfHeight, 720, win32::DpiOf(Window())), points_x10, 5);
  }
}

TEST_F(DpiTest, TheWindowIconIsASmallIconAtTheDpi) {
  const int side = MulDiv(16, ExpectedDpi(), 96);
  for (WPARAM which : {ICON_SMALL, ICON_BIG}) {
    SCOPED_TRACE(which);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(SendMessageW(Window(), WM_GETICON, which, 0)), &info));
    BITMAP colour = {};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, side);
    EXPECT_EQ(colour.bmBitsPixel, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

// WM_DPICHANGED, as Windows sends it when the window moves to a screen of
// another DPI: the window takes the suggested place, everything in it the
// new DPI, and the boxes keep their bytes, selection and first line.
TEST_F(DpiTest, AChangeOfDpiRescalesAndKeepsTheBoxes) {
  const int start = win32::DpiOf(Window());
  std::string many_lines;
  for (int i = 0; i < 60; ++i) many_lines += "line " + std::to_string(i) + " \xD6\xD0\r\n";
  SetBoxText(Unit::编辑框1, many_lines);
  SetBoxText(Unit::编辑框2, "D6 D0 ");
  Pump();
  SendMessageW(Control(Unit::编辑框1), EM_SETSEL, 7, 40);
  SendMessageW(Control(Unit::编辑框1), EM_LINESCROLL, 0, 20);
  const LRESULT first_char = SendMessageW(
      Control(Unit::编辑框1), EM_LINEINDEX, SendMessageW(Control(Unit::编辑框1), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  ASSERT_GT(first_char, 0);

  // To a DPI whose window fits the 1024 x 768 screen, and back.
  for (const int dpi : {start == 96 ? 144 : 96, start}) {
    SCOPED_TRACE(dpi);
    const RECT suggested = ChangeDpi(dpi);
    RECT now;
    GetWindowRect(Window(), &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.right, suggested.right);
    EXPECT_EQ(now.bottom, suggested.bottom);
    ExpectControlsAt(dpi);
    EXPECT_EQ(Str(ReadBoxText(Unit::编辑框1)), many_lines);
    EXPECT_EQ(Hex(), "D6 D0 ");
    DWORD from = 0, to = 0;
    SendMessageW(Control(Unit::编辑框1), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 7u);
    EXPECT_EQ(to, 40u);
    const LRESULT first_line = SendMessageW(Control(Unit::编辑框1), EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_EQ(SendMessageW(Control(Unit::编辑框1), EM_LINEINDEX, first_line, 0), first_char);
  }
}

// A long listing wraps anew at every DPI; the Hex box keeps the line it was
// scrolled to by the character that begins it: at each DPI the first line
// shown holds that character, and back at the first DPI it begins there
// again, however often the lines were broken anew in between.
TEST_F(DpiTest, TheHexBoxKeepsItsFirstLineThroughChangesOfDpi) {
  const int start = win32::DpiOf(Window());
  const HWND hex = Control(Unit::编辑框2);
  std::string listing;
  for (int i = 0; i < 3000; ++i) listing += "D6 D0 ";
  SetBoxText(Unit::编辑框2, listing);
  Pump();
  SendMessageW(hex, EM_LINESCROLL, 0, 37);
  const LRESULT first_char = SendMessageW(hex, EM_LINEINDEX, SendMessageW(hex, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  ASSERT_GT(first_char, 0);
  for (const int dpi : {144, 192, 144, start}) {
    SCOPED_TRACE(dpi);
    ChangeDpi(dpi);
    const LRESULT first_line = SendMessageW(hex, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_LE(SendMessageW(hex, EM_LINEINDEX, first_line, 0), first_char);
    EXPECT_GT(SendMessageW(hex, EM_LINEINDEX, first_line + 1, 0), first_char);
    EXPECT_EQ(Hex(), listing);
  }
  EXPECT_EQ(SendMessageW(hex, EM_LINEINDEX, SendMessageW(hex, EM_GETFIRSTVISIBLELINE, 0, 0), 0), first_char);
}

// A change of DPI gives the window and every control the font made for the
// new DPI, and deletes the one made for the old only once none of them
// shows it: from one made font to another (144 -> 192 in a prefix of 96
// DPI), to the stock font of the system's DPI and back.
TEST_F(DpiTest, AChangeOfDpiKeepsEveryFontLive) {
  const int start = win32::DpiOf(Window());
  const HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
  LOGFONTW stock_font = {};
  GetObjectW(stock, sizeof stock_font, &stock_font);
  const int points_x10 = MulDiv(-stock_font.lfHeight, 720, win32::SystemDpi());
  std::vector<HWND> windows = {Window()};
  for (const UnitDescription& control : MainWindowDescription().controls) windows.push_back(Control(control.unit));

  HGDIOBJ before = FontOf(Window());
  for (const int dpi : {144, 192, 144, start}) {
    SCOPED_TRACE(dpi);
    {
      const DeletedFontWatch watch;
      ASSERT_TRUE(watch.Installed());
      ChangeDpi(dpi);
      EXPECT_EQ(DeletedFontWatch::Seen(), std::vector<std::string>()) << "windows with a deleted font";
    }
    const HGDIOBJ now = FontOf(Window());
    for (const HWND window : windows) {
      SCOPED_TRACE(static_cast<int>(win32::UnitOf(window)));
      ASSERT_EQ(FontOf(window), now) << "one font for the window and every control";
    }
    ASSERT_EQ(GetObjectType(now), static_cast<DWORD>(OBJ_FONT));
    LOGFONTW font = {};
    GetObjectW(now, sizeof font, &font);
    EXPECT_NEAR(MulDiv(-font.lfHeight, 720, dpi), points_x10, 5) << "made for the DPI";
    EXPECT_EQ(now == stock, dpi == win32::SystemDpi()) << "the stock font at the system's DPI only";
    if (before != stock && before != now) {
      EXPECT_EQ(GetObjectType(before), 0u) << "the font made for the DPI before is deleted";
    }
    before = now;
  }
}

// The manifest Windows reads: the program runs as its user, declares the
// Windows it knows, asks for Common Controls 6 and is aware of each
// monitor's DPI.
TEST(ManifestTest, IsEmbeddedAndAsksForStylesAndDpiAwareness) {
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(nullptr, found))),
                             SizeofResource(nullptr, found));
  for (const char* part : {"level=\"asInvoker\"", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           ">true/pm<", ">PerMonitorV2<", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

// The buttons are Common Controls 6 buttons: their class lives in the
// comctl32 of the Common Controls 6.0 assembly, which says so by its version
// (6 or later on Windows; Wine's says 5.81 of every comctl32 it has) or by
// the folder the assembly is kept in.  (The boxes are windows of the
// program's own class.)
TEST_F(DpiTest, TheButtonsComeFromCommonControlsSix) {
  HMODULE module = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(GetClassLongPtrW(Control(Unit::按钮1), GCLP_WNDPROC)), &module));
  const auto get_version = reinterpret_cast<DLLGETVERSIONPROC>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetVersion")));
  ASSERT_NE(get_version, nullptr) << "the Button class is not comctl32's";
  DLLVERSIONINFO version = {};
  version.cbSize = sizeof version;
  ASSERT_EQ(get_version(&version), S_OK);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring folder = path;
  for (wchar_t& c : folder) c = static_cast<wchar_t>(towlower(c));
  const bool assembly_six = folder.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::wstring::npos;
  EXPECT_TRUE(version.dwMajorVersion >= 6 || assembly_six)
      << Utf8(std::wstring(path)) << ", version " << version.dwMajorVersion << "." << version.dwMinorVersion;
}

}  // namespace
}  // namespace quorbel::testing
