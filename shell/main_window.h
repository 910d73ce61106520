// The main window: its description, its handlers, and its keyboard.
//
// The description is a static table with one record for the window and one
// per control.  Start-up builds the window from it (shell/runtime.h), the
// platform draws what it says, and the tab cycle and the keyboard rule below
// are pure functions of it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "conversion/text.h"

namespace quorbel {

// The window and its eight controls, in the order of the window description.
enum class Unit : std::int32_t {
  window,
  按钮4,    // "退出"
  按钮3,    // "官网"
  按钮2,    // "反转"
  按钮1,    // "转换"
  编辑框2,  // the Hex box, inside 分组框2
  分组框2,  // frame "Hex"
  编辑框1,  // the text box, inside 分组框1
  分组框1,  // frame "TEXT"
};
inline constexpr int kUnitCount = 9;

enum class Kind { window, EditBox, GroupBox, Button };

using Handler = void (*)();

// The events a unit raises that can be bound: the window's "creation
// finished" and a button's "clicked" are both event 0.
inline constexpr std::int32_t kCreatedEvent = 0;
inline constexpr std::int32_t kClickedEvent = 0;

struct EventBinding {
  std::int32_t event;
  Handler handler;  // nullptr binds nothing
};

// Window styles, with their Win32 values.
namespace style {
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kDisabled = 0x08000000;
inline constexpr std::uint32_t kClipSiblings = 0x04000000;
inline constexpr std::uint32_t kClipChildren = 0x02000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kThickFrame = 0x00040000;
inline constexpr std::uint32_t kMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kTabStop = 0x00010000;
inline constexpr std::uint32_t kExStaticEdge = 0x00020000;
inline constexpr std::uint32_t kEditMultiline = 0x0004;
inline constexpr std::uint32_t kEditAutoVScroll = 0x0040;
inline constexpr std::uint32_t kEditAutoHScroll = 0x0080;
inline constexpr std::uint32_t kEditReadOnly = 0x0800;
inline constexpr std::uint32_t kEditWantReturn = 0x1000;
inline constexpr std::uint32_t kButtonPush = 0x0000;
inline constexpr std::uint32_t kButtonDefPush = 0x0001;
inline constexpr std::uint32_t kButtonGroupBox = 0x0007;
inline constexpr std::uint32_t kButtonLeft = 0x0100;
inline constexpr std::uint32_t kButtonCenter = 0x0300;
inline constexpr std::uint32_t kButtonVCenter = 0x0C00;
inline constexpr std::uint32_t kButtonMultiline = 0x2000;
}  // namespace style

// One record of the window description.  Rectangles are in pixels: for the
// window its outer rectangle, for a control its place in the client area of
// its parent.
struct UnitDescription {
  Unit unit;
  Kind kind;
  Unit parent;  // the window itself for the window
  int left, top, width, height;
  TextView caption;  // code page 936; the initial text of an edit box
  bool visible, enabled, tab_stop;
  std::int32_t tab_order;
  std::uint32_t style;     // the kind's own settings, as Win32 styles
  std::uint32_t ex_style;
  std::span<const EventBinding> events;
};

struct WindowDescription {
  std::int32_t id;
  UnitDescription window;
  std::span<const UnitDescription> controls;  // in table order

  const UnitDescription* Find(Unit unit) const;
};

inline constexpr std::int32_t kMainWindowId = 1;
const WindowDescription& MainWindowDescription();

// The tab cycle: the visible, enabled tab stops, by tab-order value, equal
// values in the reverse of the table order.  For this window: 编辑框1,
// 编辑框2, 按钮1, 按钮2, 按钮3, 按钮4.
std::vector<Unit> TabCycle(const WindowDescription& description);

// The member after (or before) `from`; the cycle wraps around.  A unit
// outside the cycle moves to its first (or last) member.
Unit NextInTabCycle(const WindowDescription& description, Unit from, bool forward);

// A key press as the keyboard rule sees it.
enum class Key { kTab, kEnter, kEscape, kOther };
struct KeyPress {
  Key key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

enum class KeyAction {
  kPass,           // the focused control takes the key as it is
  kFocusNext,      // Tab: the key goes no further
  kFocusPrevious,  // Shift+Tab
  kSwallow,        // Enter on a control that does not claim it, with no default button
  kClickDefault,   // Enter on a control that does not claim it: click the default button
  kClose,          // Esc: close the window
};

// What the window does with a key pressed while `focused` has the focus,
// before the control sees it.  Tab and Shift+Tab move along the tab cycle,
// Esc closes the window, Enter belongs to an edit box (a new line) and
// otherwise clicks the default push button, which this window does not have.
// Keys with Ctrl, Alt or Shift pass, except Shift+Tab.
KeyAction KeyboardRule(const WindowDescription& description, Unit focused, KeyPress press);

// Applies the keyboard rule to a key pressed while `focused` has the focus,
// before the control sees it, and does what it says through the platform:
// moves the focus along the tab cycle, clicks the default button, or closes
// the window.  Returns whether the key was taken (it then goes no further).
bool ApplyKeyboardRule(Unit focused, KeyPress press);

// The unit whose click Enter gives when no control claims it: the focused
// button if it is an enabled default push button, else the first enabled one
// in table order; Unit::window when there is none.
Unit DefaultPushButton(const WindowDescription& description, Unit focused);

// The skin's colour schemes 1 to 3 are made from one main colour each:
// grey-blue (123, 158, 189), olive green (164, 185, 127) and silver
// (198, 197, 215).  Any other scheme is the first.
struct Rgb {
  std::uint8_t r, g, b;
};
Rgb SkinMainColour(std::int32_t scheme);

// Where the window's outer rectangle starts when it is centred on a screen.
// (1024 x 768, 400 x 365) -> (312, 201).
struct Point {
  int x, y;
};
Point CentredPlace(int screen_width, int screen_height, int window_width, int window_height);

}  // namespace quorbel
