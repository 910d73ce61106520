// The real main window under a high-contrast theme: the skin and the boxes
// take the system's colours, read back from the window's own drawing; with
// the theme off they keep the scheme's.  It changes the system's colours,
// so it runs in a Wine prefix of its own (tests/platform/win32/CMakeLists),
// and puts them back.  Wine 8 refuses SPI_SETHIGHCONTRAST: the theme is
// said to be on through SetHighContrastOverride.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/edit_box.h"
#include "platform/win32/high_contrast.h"
#include "platform/win32/skin.h"
#include "platform/win32/window_fixture.h"
#include "shell/box_ops.h"

namespace quorbel {
namespace {

using testing::Pump;

// The system colours the skin and the boxes read, each far from the
// others and from the scheme's, as a high-contrast theme sets them.
struct SystemColour {
  int element;
  COLORREF colour;
};
constexpr SystemColour kTheme[] = {
    {COLOR_BTNFACE, RGB(0, 0, 128)},     {COLOR_BTNTEXT, RGB(255, 255, 0)},
    {COLOR_GRAYTEXT, RGB(0, 160, 0)},    {COLOR_HIGHLIGHT, RGB(0, 255, 255)},
    {COLOR_HIGHLIGHTTEXT, RGB(128, 0, 0)}, {COLOR_WINDOW, RGB(16, 16, 16)},
    {COLOR_WINDOWTEXT, RGB(255, 128, 255)},
};

COLORREF ThemeColour(int element) {
  for (const SystemColour& c : kTheme) {
    if (c.element == element) return c.colour;
  }
  return CLR_INVALID;
}

// A window as it draws itself, frame and children included (WM_PRINT), in
// a bitmap to read pixels from.
class Printed {
 public:
  explicit Printed(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    width_ = rect.right - rect.left;
    height_ = rect.bottom - rect.top;
    const HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width_, height_);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc_),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  }
  ~Printed() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Printed(const Printed&) = delete;
  Printed& operator=(const Printed&) = delete;

  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // How many pixels of `rect` are exactly `colour`.
  int Count(RECT rect, COLORREF colour) const {
    int count = 0;
    for (int y = rect.top; y < rect.bottom && y < height_; ++y) {
      for (int x = rect.left; x < rect.right && x < width_; ++x) count += At(x, y) == colour ? 1 : 0;
    }
    return count;
  }
  RECT All() const { return {0, 0, width_, height_}; }

 private:
  int width_ = 0;
  int height_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

class HighContrastWindowTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::vector<int> elements;
    std::vector<COLORREF> colours;
    for (const SystemColour& c : kTheme) {
      elements.push_back(c.element);
      colours.push_back(c.colour);
      saved_.push_back(GetSysColor(c.element));
    }
    ASSERT_TRUE(SetSysColors(static_cast<int>(elements.size()), elements.data(), colours.data()));
    changed_ = true;
    Pump();
  }
  void TearDown() override {
    win32::SetHighContrastOverride(std::nullopt);
    if (changed_) {
      std::vector<int> elements;
      for (const SystemColour& c : kTheme) elements.push_back(c.element);
      SetSysColors(static_cast<int>(elements.size()), elements.data(), saved_.data());
    }
    SendMessageW(Control(Unit::按钮1), BM_SETSTATE, FALSE, 0);
    Pump();
  }
  // The theme said to be on or off, as a change of it tells the window.
  static void Theme(bool on) {
    win32::SetHighContrastOverride(on);
    SendMessageW(Window(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    Pump();
  }
  static HWND Box() { return Control(Unit::编辑框1); }
  // The box's first line of text, in the box's window coordinates.
  static RECT FirstLine() {
    RECT window, client;
    GetWindowRect(Box(), &window);
    GetClientRect(Box(), &client);
    POINT origin = {0, 0};
    ClientToScreen(Box(), &origin);
    const int left = origin.x - window.left;
    const int top = origin.y - window.top;
    const LRESULT end = SendMessageW(Box(), EM_POSFROMCHAR, 4, 0);
    const int line_height = static_cast<int>(HIWORD(SendMessageW(Box(), EM_POSFROMCHAR, 6, 0)));
    return {left, top, left + static_cast<short>(LOWORD(end)), top + line_height};
  }

  std::vector<COLORREF> saved_;
  bool changed_ = false;
};

TEST_F(HighContrastWindowTest, TheBoxesTakeTheSystemsColours) {
  Theme(true);
  SetBoxText(Unit::编辑框1, "WWWW\r\nWW");  // the second line gives the first one's height
  Pump();
  {
    const Printed box(Box());
    RECT window;
    GetWindowRect(Box(), &window);
    const int middle = (window.bottom - window.top) / 2;
    EXPECT_EQ(box.At(0, middle), ThemeColour(COLOR_WINDOWTEXT)) << "outer frame";
    EXPECT_EQ(box.At(1, middle), ThemeColour(COLOR_WINDOW)) << "inner frame";
    EXPECT_EQ(box.At(window.right - window.left - 6, middle), ThemeColour(COLOR_WINDOW)) << "background";
    EXPECT_GT(box.Count(FirstLine(), ThemeColour(COLOR_WINDOWTEXT)), 0) << "the text";
    EXPECT_EQ(box.Count(box.All(), RGB(0, 0, 0)), 0) << "nothing of the scheme's black";
    EXPECT_EQ(box.Count(box.All(), RGB(255, 255, 255)), 0) << "nothing of the scheme's white";
  }
  SetFocus(Box());
  SendMessageW(Box(), EM_SETSEL, 0, 4);
  Pump();
  const Printed selected(Box());
  EXPECT_GT(selected.Count(FirstLine(), ThemeColour(COLOR_HIGHLIGHT)), 0) << "the selection";
  EXPECT_GT(selected.Count(FirstLine(), ThemeColour(COLOR_HIGHLIGHTTEXT)), 0) << "the selected text";
  EXPECT_EQ(selected.Count(FirstLine(), ThemeColour(COLOR_WINDOWTEXT)), 0) << "all of the line is selected";
}

TEST_F(HighContrastWindowTest, TheButtonsAndFramesTakeTheSystemsColours) {
  Theme(true);
  const HWND button = Control(Unit::按钮1);
  RECT rect;
  GetClientRect(button, &rect);
  const RECT inside = {rect.left + 4, rect.top + 4, rect.right - 4, rect.bottom - 4};
  {
    const Printed face(button);
    EXPECT_EQ(face.At(rect.right / 2, 0), ThemeColour(COLOR_BTNTEXT)) << "the border";
    EXPECT_EQ(face.At(0, 0), ThemeColour(COLOR_BTNTEXT)) << "a corner, not softened";
    EXPECT_EQ(face.At(2, rect.bottom / 2), ThemeColour(COLOR_BTNFACE)) << "the face, flat";
    EXPECT_EQ(face.At(rect.right - 3, rect.bottom - 3), ThemeColour(COLOR_BTNFACE)) << "no gradient";
    EXPECT_GT(face.Count(inside, ThemeColour(COLOR_BTNTEXT)), 0) << "the caption";
  }
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  Pump();
  {
    const Printed pushed(button);
    EXPECT_EQ(pushed.At(2, rect.bottom / 2), ThemeColour(COLOR_HIGHLIGHT)) << "a pushed face";
    EXPECT_GT(pushed.Count(inside, ThemeColour(COLOR_HIGHLIGHTTEXT)), 0) << "its caption";
    EXPECT_EQ(pushed.Count(inside, ThemeColour(COLOR_BTNTEXT)), 0);
  }
  SendMessageW(button, BM_SETSTATE, FALSE, 0);
  SetFocus(button);
  Pump();
  {
    const Printed focused(button);
    EXPECT_EQ(focused.At(rect.right / 2, 3), ThemeColour(COLOR_BTNTEXT)) << "the focus rectangle";
  }
  const HWND frame = Control(Unit::分组框1);
  RECT frame_rect;
  GetClientRect(frame, &frame_rect);
  const Printed drawn(frame);
  EXPECT_EQ(drawn.At(0, frame_rect.bottom / 2), ThemeColour(COLOR_BTNTEXT)) << "the frame's line";
  EXPECT_GT(drawn.Count({8, 0, 40, 14}, ThemeColour(COLOR_BTNTEXT)), 0) << "its caption, in the line's gap";
  EXPECT_EQ(drawn.Count(drawn.All(), win32::SchemeMainColour(1)), 0) << "nothing of the scheme's colour";
}

// A change of the theme or of the system's colours has every control
// drawn again, the boxes' frames included.
TEST_F(HighContrastWindowTest, AChangeDrawsTheControlsAgain) {
  for (const UINT message : {UINT{WM_SYSCOLORCHANGE}, UINT{WM_SETTINGCHANGE}}) {
    SCOPED_TRACE(message);
    RedrawWindow(Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (const Unit unit : {Unit::编辑框1, Unit::编辑框2, Unit::按钮1, Unit::分组框1}) {
      ASSERT_FALSE(GetUpdateRect(Control(unit), nullptr, FALSE));
    }
    SendMessageW(Window(), message, message == WM_SETTINGCHANGE ? SPI_SETHIGHCONTRAST : 0, 0);
    for (const Unit unit : {Unit::编辑框1, Unit::编辑框2, Unit::按钮1, Unit::分组框1}) {
      EXPECT_TRUE(GetUpdateRect(Control(unit), nullptr, FALSE)) << static_cast<int>(unit);
    }
    Pump();
  }
}

// With the theme off, the scheme's colours, whatever the system's are.
TEST_F(HighContrastWindowTest, OffTheSchemesColoursStay) {
  Theme(true);
  Theme(false);
  SetBoxText(Unit::编辑框1, "WWWW\r\nWW");
  Pump();
  const COLORREF main = win32::SchemeMainColour(1);
  {
    const Printed box(Box());
    RECT window;
    GetWindowRect(Box(), &window);
    const int middle = (window.bottom - window.top) / 2;
    EXPECT_EQ(box.At(0, middle), main) << "outer frame";
    EXPECT_EQ(box.At(window.right - window.left - 6, middle), RGB(255, 255, 255)) << "background";
    EXPECT_GT(box.Count(FirstLine(), RGB(0, 0, 0)), 0) << "black text";
  }
  const HWND button = Control(Unit::按钮1);
  RECT rect;
  GetClientRect(button, &rect);
  const Printed face(button);
  EXPECT_EQ(face.At(rect.right / 2, 0), main) << "the border";
  EXPECT_NE(face.At(2, 2), face.At(2, rect.bottom - 3)) << "the gradient";
  EXPECT_EQ(face.Count(face.All(), ThemeColour(COLOR_BTNTEXT)), 0);
  const Printed frame(Control(Unit::分组框1));
  RECT frame_rect;
  GetClientRect(Control(Unit::分组框1), &frame_rect);
  EXPECT_EQ(frame.At(0, frame_rect.bottom / 2), main) << "the frame's line";
}

}  // namespace
}  // namespace quorbel
