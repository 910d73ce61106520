// The skin on the real controls: what it takes over, how it draws the
// frames, and switching schemes and off.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/main_window.h"
#include "platform/win32/skin.h"
#include "platform/win32/window_fixture.h"

namespace quorbel {
namespace {

using testing::PrintedPixel;

class SkinTest : public testing::WindowTest {
 protected:
  void TearDown() override { SetSkinStyle(1); }

  static std::vector<HWND> Controls() {
    std::vector<HWND> controls;
    for (Unit unit : {Unit::按钮4, Unit::按钮3, Unit::按钮2, Unit::按钮1, Unit::编辑框2, Unit::分组框2,
                      Unit::编辑框1, Unit::分组框1}) {
      controls.push_back(Control(unit));
    }
    return controls;
  }
  // The left edge of a box, halfway down: outer and inner frame.
  static COLORREF Edge(Unit box, int x) {
    RECT rect;
    GetWindowRect(Control(box), &rect);
    return PrintedPixel(Control(box), x, (rect.bottom - rect.top) / 2);
  }
};

TEST_F(SkinTest, IsOnBeforeTheWindowIsFirstShown) {
  EXPECT_TRUE(testing::g_skin_on_at_first_show);
}

TEST_F(SkinTest, TakesOverEveryControlButNotTheWindow) {
  for (HWND control : Controls()) {
    EXPECT_TRUE(win32::IsSkinned(control));
    EXPECT_EQ(GetWindowLongPtrW(control, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(win32::SkinProcedure()));
    // Subclassed with the A function, a control would take its text through
    // the system's ANSI code page.
    EXPECT_TRUE(IsWindowUnicode(control));
  }
  EXPECT_FALSE(win32::IsSkinned(Window()));
  EXPECT_TRUE(IsWindowUnicode(Window()));
  EXPECT_TRUE(win32::SkinHookInstalled());
}

TEST_F(SkinTest, FramesTheBoxesAndButtonsInTheMainColour) {
  for (Unit box : {Unit::编辑框1, Unit::编辑框2}) {
    SCOPED_TRACE(static_cast<int>(box));
    EXPECT_EQ(Edge(box, 0), RGB(123, 158, 189)) << "outer frame";
    EXPECT_EQ(Edge(box, 1), GetSysColor(COLOR_WINDOW)) << "inner frame";
    EXPECT_EQ(Edge(box, 4), RGB(255, 255, 255)) << "inside";
  }
  SendMessageA(Control(Unit::编辑框1), EM_SETREADONLY, TRUE, 0);
  EXPECT_EQ(Edge(Unit::编辑框1, 1), GetSysColor(COLOR_BTNFACE)) << "inner frame of a read-only box";
  SendMessageA(Control(Unit::编辑框1), EM_SETREADONLY, FALSE, 0);

  // A button's top edge, away from the rounded corners.
  EXPECT_EQ(PrintedPixel(Control(Unit::按钮1), 40, 0), RGB(123, 158, 189));
}

TEST_F(SkinTest, SwitchesSchemesAndOff) {
  EXPECT_EQ(SetSkinStyle(2), 1);
  EXPECT_EQ(Edge(Unit::编辑框1, 0), RGB(164, 185, 127));
  EXPECT_EQ(SetSkinStyle(3), 1);
  EXPECT_EQ(Edge(Unit::编辑框1, 0), RGB(198, 197, 215));

  EXPECT_NE(SetSkinStyle(0), 0) << "a skin was on and has been removed";
  for (HWND control : Controls()) {
    EXPECT_FALSE(win32::IsSkinned(control));
    EXPECT_NE(GetWindowLongPtrW(control, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(win32::SkinProcedure()))
        << "the control's own procedure is back";
    EXPECT_TRUE(IsWindowUnicode(control));
  }
  EXPECT_FALSE(win32::SkinHookInstalled());
  EXPECT_NE(Edge(Unit::编辑框1, 0), RGB(198, 197, 215));
  EXPECT_EQ(SetSkinStyle(7), 0) << "no skin was on";

  EXPECT_EQ(SetSkinStyle(1), 1);
  EXPECT_EQ(Edge(Unit::编辑框1, 0), RGB(123, 158, 189));
  for (HWND control : Controls()) EXPECT_TRUE(win32::IsSkinned(control));
}

TEST_F(SkinTest, TakesOverTheWarningsButtonThroughTheHook) {
  bool skinned = false;
  COLORREF border = 0;
  testing::MessageBoxWatcher watcher([&](const testing::SeenBox& box) {
    skinned = win32::IsSkinned(box.first_button);
    border = PrintedPixel(box.first_button, 20, 0);
  });
  Click(Unit::按钮1);  // the text box is empty: the warning opens
  ASSERT_EQ(watcher.boxes().size(), 1u);
  EXPECT_TRUE(skinned);
  EXPECT_EQ(border, RGB(123, 158, 189));
}

// The width, in pixels, of the darkest pixels (the cores of the text's
// strokes, whatever the background behind their smoothed edges) of a
// bitmap's rectangle; 0 or less when there are none.
int InkWidth(HDC dc, RECT inside) {
  int first = inside.right, last = inside.left - 1;
  for (int x = inside.left; x < inside.right; ++x) {
    for (int y = inside.top; y < inside.bottom; ++y) {
      const COLORREF pixel = GetPixel(dc, x, y);
      if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 40) {
        first = std::min(first, x);
        last = std::max(last, x);
        break;
      }
    }
  }
  return last - first + 1;
}

// How wide `draw` inks on a white bitmap of `width` x `height`.
int InkWidthOf(int width, int height, const std::function<void(HDC)>& draw) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  draw(dc);
  const int ink = InkWidth(dc, {3, 3, width - 3, height - 3});
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return ink;
}

// The skin draws each button's caption as the characters the button holds,
// with the W functions: as wide as the same characters drawn directly in the
// button's font.  Through the system's ANSI code page, "转换" would be "??"
// under a Western one.
TEST_F(SkinTest, DrawsTheButtonCaptionsAsUnicodeText) {
  for (Unit unit : {Unit::按钮1, Unit::按钮2, Unit::按钮3, Unit::按钮4}) {
    SCOPED_TRACE(static_cast<int>(unit));
    const HWND button = Control(unit);
    RECT rect;
    GetClientRect(button, &rect);
    const std::wstring caption = testing::WindowText(button);
    const int drawn = InkWidthOf(rect.right, rect.bottom, [button](HDC dc) {
      SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    const int expected = InkWidthOf(rect.right, rect.bottom, [&](HDC dc) {
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
      SetBkMode(dc, TRANSPARENT);
      TextOutW(dc, 4, 4, caption.c_str(), static_cast<int>(caption.size()));
    });
    EXPECT_GT(expected, 0);
    EXPECT_EQ(drawn, expected);
  }
}

TEST(SkinnedKindTest, ByClassAndStyle) {
  struct Case {
    const char* name;
    const char* window_class;
    DWORD window_style;
    win32::SkinnedKind kind;
  } cases[] = {
      {"push button", "BUTTON", BS_PUSHBUTTON, win32::SkinnedKind::kPushButton},
      {"default push button", "BUTTON", BS_DEFPUSHBUTTON, win32::SkinnedKind::kPushButton},
      {"group box", "BUTTON", BS_GROUPBOX, win32::SkinnedKind::kGroupBox},
      {"owner-drawn button", "BUTTON", BS_OWNERDRAW, win32::SkinnedKind::kNone},
      {"button with a picture", "BUTTON", BS_PUSHBUTTON | BS_BITMAP, win32::SkinnedKind::kNone},
      {"edit box", "EDIT", ES_MULTILINE, win32::SkinnedKind::kEditBox},
      {"the program's box", "QuorbelBox", ES_MULTILINE, win32::SkinnedKind::kEditBox},
      {"static text", "STATIC", 0, win32::SkinnedKind::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND window = CreateWindowExA(0, c.window_class, "", c.window_style | WS_POPUP, 0, 0, 10,
                                        10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(win32::SkinnedKindOf(window), c.kind);
    DestroyWindow(window);
  }
}

}  // namespace
}  // namespace quorbel
