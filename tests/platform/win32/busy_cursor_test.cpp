// The wait cursor while a box takes a long result, from the click until
// the box has painted it, and the cursor as it was afterwards; a short
// result leaves the cursor alone, so that it does not flicker.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/box_view.h"
#include "platform/win32/window_fixture.h"
#include "shell/box_ops.h"

namespace quorbel::testing {
namespace {

// The cursor at the moment the Hex box first paints after the click.
class CursorWhileShown {
 public:
  CursorWhileShown() : box_(WindowTest::Control(Unit::编辑框2)) {
    spy_ = this;
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  ~CursorWhileShown() {
    SetWindowLongPtrW(box_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    spy_ = nullptr;
  }
  CursorWhileShown(const CursorWhileShown&) = delete;
  CursorWhileShown& operator=(const CursorWhileShown&) = delete;

  HCURSOR seen() const { return seen_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    if (message == WM_PAINT && spy_->seen_ == nullptr) spy_->seen_ = GetCursor();
    return CallWindowProcW(spy_->original_, window, message, w_param, l_param);
  }
  static inline CursorWhileShown* spy_ = nullptr;
  HWND box_;
  WNDPROC original_ = nullptr;
  HCURSOR seen_ = nullptr;
};

static_assert(3 * 90000 >= box::kBusyUnits && 3 * 100 < box::kBusyUnits);

class BusyCursorTest : public WindowTest {};

TEST_F(BusyCursorTest, TheWaitCursorShowsOnlyWhileALongResultIsShown) {
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  struct Case {
    const char* name;
    std::size_t text_bytes;
    HCURSOR while_shown;
  } cases[] = {
      {"a short result", 100, arrow},
      // 90,000 bytes list as 270,000 units, past box::kBusyUnits.
      {"a long result", 90000, wait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, std::string(c.text_bytes, 'a'));
    SetBoxText(Unit::编辑框2, "");
    Pump();
    SetCursor(arrow);
    {
      CursorWhileShown spy;
      Click(Unit::按钮1);
      EXPECT_EQ(spy.seen(), c.while_shown);
    }
    EXPECT_EQ(Hex().size(), 3 * c.text_bytes);
    EXPECT_EQ(GetCursor(), arrow);
  }
}

}  // namespace
}  // namespace quorbel::testing
