// High contrast on Windows: the colours the skin and the boxes take while a
// high-contrast theme is on.  It changes the system's colours, so it runs
// in a Wine prefix of its own, and puts them back.
#include "platform/win32/high_contrast.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace quorbel::win32 {
namespace {

// The system colours the skin reads, each set to a colour of its own for
// the test, and put back when it ends.
class DistinctSystemColours {
 public:
  static constexpr int kElements[] = {COLOR_BTNFACE, COLOR_BTNTEXT,  COLOR_GRAYTEXT,  COLOR_HIGHLIGHT,
                                      COLOR_HIGHLIGHTTEXT, COLOR_WINDOW, COLOR_WINDOWTEXT};
  static constexpr int kCount = static_cast<int>(std::size(kElements));

  DistinctSystemColours() {
    std::vector<COLORREF> distinct;
    for (const int element : kElements) {
      saved_.push_back(GetSysColor(element));
      distinct.push_back(Distinct(element));
    }
    changed_ = SetSysColors(kCount, kElements, distinct.data()) != FALSE;
  }
  ~DistinctSystemColours() {
    if (changed_) SetSysColors(kCount, kElements, saved_.data());
  }
  bool Changed() const { return changed_; }
  // A colour no other element of the test has, and no default has.
  static COLORREF Distinct(int element) { return RGB(10 + element, 100 + element, 200 - element); }

 private:
  std::vector<COLORREF> saved_;
  bool changed_ = false;
};

TEST(HighContrastTest, TheSkinsColoursAreTheSystemsInTheirRoles) {
  const DistinctSystemColours colours;
  ASSERT_TRUE(colours.Changed());
  const auto d = DistinctSystemColours::Distinct;
  const SkinColours expected = {
      .face = d(COLOR_BTNFACE),
      .face_text = d(COLOR_BTNTEXT),
      .disabled_text = d(COLOR_GRAYTEXT),
      .pressed_face = d(COLOR_HIGHLIGHT),
      .pressed_text = d(COLOR_HIGHLIGHTTEXT),
      .box = d(COLOR_WINDOW),
      .box_text = d(COLOR_WINDOWTEXT),
      .selection = d(COLOR_HIGHLIGHT),
      .selection_text = d(COLOR_HIGHLIGHTTEXT),
  };
  EXPECT_EQ(SystemSkinColours(), expected);
  const std::optional<SkinColours> on = HighContrastColours(true);
  ASSERT_TRUE(on.has_value());
  EXPECT_EQ(*on, expected);
  EXPECT_FALSE(HighContrastColours(false).has_value());
}

// The user's switch, turned on as the system's settings do it and put back.
// Wine 8 refuses SPI_SETHIGHCONTRAST (it is not implemented there); the
// roles are then held by the test above, with the switch passed in.
TEST(HighContrastTest, TheThemesSwitchGivesTheSystemsColours) {
  HIGHCONTRASTW saved = {};
  saved.cbSize = sizeof(saved);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(saved), &saved, 0));
  HIGHCONTRASTW on = saved;
  on.dwFlags |= HCF_HIGHCONTRASTON;
  if (!SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(on), &on, 0)) {
    EXPECT_EQ(HighContrastOn(), (saved.dwFlags & HCF_HIGHCONTRASTON) != 0);
    GTEST_SKIP() << "this system refuses SPI_SETHIGHCONTRAST (error " << GetLastError() << ")";
  }
  EXPECT_TRUE(HighContrastOn());
  const std::optional<SkinColours> colours = HighContrastColours();
  ASSERT_TRUE(colours.has_value());
  EXPECT_EQ(*colours, SystemSkinColours());

  HIGHCONTRASTW off = saved;
  off.dwFlags &= ~static_cast<DWORD>(HCF_HIGHCONTRASTON);
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(off), &off, 0));
  EXPECT_FALSE(HighContrastOn());
  EXPECT_FALSE(HighContrastColours().has_value());
  SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(saved), &saved, 0);
}

TEST(HighContrastTest, TheMessagesAfterWhichTheColoursAreReadAgain) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM w_param;
    bool change;
  } const cases[] = {
      {"the system's colours", WM_SYSCOLORCHANGE, 0, true},
      {"the theme", WM_THEMECHANGED, 0, true},
      {"the high-contrast setting", WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, true},
      {"another setting", WM_SETTINGCHANGE, SPI_SETWORKAREA, false},
      {"no change at all", WM_PAINT, 0, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(IsHighContrastChange(test.message, test.w_param), test.change);
  }
}

// SetSysColors tells every top-level window with WM_SYSCOLORCHANGE: the
// message the skin redraws on.
LRESULT CALLBACK CountColourChanges(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  if (IsHighContrastChange(message, w_param)) {
    auto* count = reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (count != nullptr) ++*count;
  }
  return DefWindowProcW(window, message, w_param, l_param);
}

TEST(HighContrastTest, AChangeOfTheSystemsColoursReachesTheWindows) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = CountColourChanges;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"QuorbelHighContrastTest";
  ASSERT_NE(RegisterClassW(&window_class), 0);
  const HWND window = CreateWindowExW(0, window_class.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                      nullptr, nullptr, window_class.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  int changes = 0;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&changes));
  {
    const DistinctSystemColours colours;
    ASSERT_TRUE(colours.Changed());
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  EXPECT_GE(changes, 1);
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}

}  // namespace
}  // namespace quorbel::win32
