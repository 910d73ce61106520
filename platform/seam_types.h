// The types that cross the seam (platform/platform.h) in both directions:
// the units of the window description and their records, the style bits,
// a key press, a point and a colour.  They sit at the bottom of the program,
// beside the seam, so that a platform needs nothing of the shell to read
// them; the shell's table of the main window (shell/main_window.cpp) is made
// of them.
#pragma once

#include <cstdint>
#include <span>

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

// The id of the main window: the one window of the program.
inline constexpr std::int32_t kMainWindowId = 1;

// A key press as the keyboard rule sees it.
enum class Key { kTab, kEnter, kEscape, kOther };
struct KeyPress {
  Key key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// A colour: a skin's main colour (SkinMainColour).
struct Rgb {
  std::uint8_t r, g, b;
};

// A place on the screen, in pixels.
struct Point {
  int x, y;
};

}  // namespace quorbel
