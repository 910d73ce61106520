/*
 * Holds the main window as a constant table and works out from it where the focus goes and what a
 * key does. Start-up gets the table from MainWindowDescription, walks the controls backwards to
 * create them and forwards to stack them, so the order of the records matters. A key enters at
 * ApplyKeyboardRule: KeyboardRule picks an action from the table alone, and the platform then
 * moves the focus, clicks or closes. Events go the other way, from a unit's bindings to the
 * command handlers. No state is kept here between calls; whether a skin was on is learnt from the
 * platform.
 */
#include "shell/main_window.h"

#include <algorithm>

#include "platform/platform.h"
#include "shell/commands.h"

namespace quorbel {
namespace {

using namespace style;

constexpr std::uint32_t kWindowStyle = kCaption | kSysMenu | kMinimizeBox | kClipChildren;
// Multiline without the read-only bit is what makes ClaimsEnter true for both boxes, so Enter
// reaches them as a new line.
constexpr std::uint32_t kEditStyle = kChild | kClipSiblings | kTabStop | kEditMultiline |
                                     kEditAutoVScroll | kEditWantReturn;
constexpr std::uint32_t kFrameStyle = kChild | kClipSiblings | kButtonGroupBox | kButtonLeft;
// These are plain push buttons, not default ones, so DefaultPushButton finds none in this table
// and Enter on a focused button is swallowed.
constexpr std::uint32_t kButtonStyle = kChild | kClipSiblings | kTabStop | kButtonPush |
                                       kButtonMultiline | kButtonCenter | kButtonVCenter;

// RaiseEvent runs the first binding whose event matches. LoadStartupWindow raises this one after
// the controls exist and before it shows the window.
constexpr EventBinding kWindowEvents[] = {{kCreatedEvent, &WindowCreatedHandler}};
constexpr EventBinding kConvertEvents[] = {{kClickedEvent, &ConvertCommand}};
constexpr EventBinding kReverseEvents[] = {{kClickedEvent, &ReverseCommand}};
constexpr EventBinding kHomePageEvents[] = {{kClickedEvent, &HomePageCommand}};
constexpr EventBinding kExitEvents[] = {{kClickedEvent, &ExitCommand}};

// Captions in code page 936.
constexpr TextView kExitCaption = "\xCD\xCB\xB3\xF6";      // 退出
constexpr TextView kHomePageCaption = "\xB9\xD9\xCD\xF8";  // 官网
constexpr TextView kReverseCaption = "\xB7\xB4\xD7\xAA";   // 反转
constexpr TextView kConvertCaption = "\xD7\xAA\xBB\xBB";   // 转换

// Every record is visible and enabled and has the tab-order value 0.
constexpr UnitDescription kControls[] = {
    {Unit::按钮4, Kind::Button, Unit::window, 296, 304, 88, 24, kExitCaption, true, true, true, 0,
     kButtonStyle, 0, kExitEvents},
    {Unit::按钮3, Kind::Button, Unit::window, 203, 304, 88, 24, kHomePageCaption, true, true, true,
     0, kButtonStyle, 0, kHomePageEvents},
    {Unit::按钮2, Kind::Button, Unit::window, 107, 304, 88, 24, kReverseCaption, true, true, true, 0,
     kButtonStyle, 0, kReverseEvents},
    {Unit::按钮1, Kind::Button, Unit::window, 13, 304, 88, 24, kConvertCaption, true, true, true, 0,
     kButtonStyle, 0, kConvertEvents},
    {Unit::编辑框2, Kind::EditBox, Unit::分组框2, 3, 12, 376, 128, "", true, true, true, 0, kEditStyle,
     kExStaticEdge, {}},
    {Unit::分组框2, Kind::GroupBox, Unit::window, 3, 153, 389, 147, "Hex", true, true, false, 0,
     kFrameStyle, 0, {}},
    {Unit::编辑框1, Kind::EditBox, Unit::分组框1, 5, 13, 376, 128, "", true, true, true, 0, kEditStyle,
     kExStaticEdge, {}},
    {Unit::分组框1, Kind::GroupBox, Unit::window, 3, 4, 389, 148, "TEXT", true, true, false, 0,
     kFrameStyle, 0, {}},
};

// The stored left and top (50, 50) are not used: the window is centred.
constexpr WindowDescription kMainWindow = {
    kMainWindowId,
    {Unit::window, Kind::window, Unit::window, 50, 50, 400, 365, "Quorbel V1.0 - Falnor", true, true,
     false, 0, kWindowStyle, 0, kWindowEvents},
    kControls,
};

// Reads the record's tab_stop field, not the kTabStop bit in its style, so a changed record must
// keep the two in step.
bool InCycle(const UnitDescription& d) { return d.visible && d.enabled && d.tab_stop; }

bool ClaimsEnter(const UnitDescription& d) {
  return d.kind == Kind::EditBox && (d.style & kEditMultiline) != 0 &&
         (d.style & kEditReadOnly) == 0;
}

// The low four bits of a button style are its type, a number rather than separate flags, so they
// are masked out and compared whole; alignment and multiline bits lie above them.
bool IsEnabledDefaultButton(const UnitDescription& d) {
  return d.kind == Kind::Button && d.enabled && (d.style & 0xF) == kButtonDefPush;
}

}  // namespace

// The window's record is stored apart from the controls, so it is compared first. The pointer
// leads into the description itself and is null for a unit that has no record.
const UnitDescription* WindowDescription::Find(Unit unit) const {
  if (unit == window.unit) return &window;
  for (const UnitDescription& control : controls) {
    if (control.unit == unit) return &control;
  }
  return nullptr;
}

const WindowDescription& MainWindowDescription() { return kMainWindow; }

// With every tab_order 0 the sort changes nothing, and the cycle is the reversed table without the
// group boxes: 编辑框1, 编辑框2, 按钮1, 按钮2, 按钮3, 按钮4.
std::vector<Unit> TabCycle(const WindowDescription& description) {
  std::vector<const UnitDescription*> members;
  // Reverse table order first, so that a stable sort keeps it among equals.
  for (auto it = description.controls.rbegin(); it != description.controls.rend(); ++it) {
    if (InCycle(*it)) members.push_back(&*it);
  }
  std::stable_sort(members.begin(), members.end(),
                   [](const UnitDescription* a, const UnitDescription* b) {
                     return a->tab_order < b->tab_order;
                   });
  std::vector<Unit> cycle;
  for (const UnitDescription* d : members) cycle.push_back(d->unit);
  return cycle;
}

Unit NextInTabCycle(const WindowDescription& description, Unit from, bool forward) {
  const std::vector<Unit> cycle = TabCycle(description);
  // Without this exit, front() and back() would be called on an empty vector.
  if (cycle.empty()) return from;
  const auto at = std::find(cycle.begin(), cycle.end(), from);
  if (at == cycle.end()) return forward ? cycle.front() : cycle.back();
  const auto n = static_cast<std::ptrdiff_t>(cycle.size());
  const std::ptrdiff_t i = at - cycle.begin();
  // Stepping back adds n - 1 instead of subtracting 1, which keeps the left side of % from going
  // negative: from index 0 of 6, (0 + 5) % 6 gives 5, the last member.
  return cycle[static_cast<std::size_t>((i + (forward ? 1 : n - 1)) % n)];
}

Unit DefaultPushButton(const WindowDescription& description, Unit focused) {
  if (const UnitDescription* d = description.Find(focused); d && IsEnabledDefaultButton(*d)) {
    return focused;
  }
  for (const UnitDescription& control : description.controls) {
    if (IsEnabledDefaultButton(control)) return control.unit;
  }
  // Unit::window can stand for "none" because the window's own record is not of kind Button and so
  // cannot be a result above.
  return Unit::window;
}

KeyAction KeyboardRule(const WindowDescription& description, Unit focused, KeyPress press) {
  const bool shift_tab = press.key == Key::kTab && press.shift && !press.ctrl && !press.alt;
  // Shift+Tab is the one combination let through, so Ctrl+Tab, Shift+Enter and Alt+Esc all leave
  // here as kPass. In the switch below, press.shift can therefore be true only for Tab.
  if (!shift_tab && (press.shift || press.ctrl || press.alt)) return KeyAction::kPass;
  const UnitDescription* focus = description.Find(focused);
  switch (press.key) {
    case Key::kTab:
      return press.shift ? KeyAction::kFocusPrevious : KeyAction::kFocusNext;
    case Key::kEnter:
      // The edit box is asked before the default button; in the other order, a window with a
      // default button would click it instead of starting a new line. A unit without a record
      // claims nothing.
      if (focus != nullptr && ClaimsEnter(*focus)) return KeyAction::kPass;
      return DefaultPushButton(description, focused) == Unit::window ? KeyAction::kSwallow
                                                                     : KeyAction::kClickDefault;
    case Key::kEscape:
      return KeyAction::kClose;
    case Key::kOther:
      return KeyAction::kPass;
  }
  return KeyAction::kPass;
}

// The result tells the caller whether the key is used up: false lets it go on to the focused
// control, and kSwallow gives true although nothing is done.
bool ApplyKeyboardRule(Unit focused, KeyPress press) {
  const WindowDescription& description = MainWindowDescription();
  switch (KeyboardRule(description, focused, press)) {
    case KeyAction::kPass:
      return false;
    case KeyAction::kFocusNext:
      platform::FocusControl(NextInTabCycle(description, focused, true));
      return true;
    case KeyAction::kFocusPrevious:
      platform::FocusControl(NextInTabCycle(description, focused, false));
      return true;
    case KeyAction::kSwallow:
      return true;
    case KeyAction::kClickDefault:
      // Asks again with the same description and focus, so it gets the button that KeyboardRule
      // has just found.
      platform::ClickButton(DefaultPushButton(description, focused));
      return true;
    case KeyAction::kClose:
      platform::CloseMainWindow();
      return true;
  }
  return false;
}

std::int32_t SetSkinStyle(std::int32_t style) {
  // Off first, so that a new scheme replaces the old one.
  const bool was_on = platform::SkinOff();
  // The skin is already off here, so a value outside 1 to 3 needs no further step: 7 while a skin
  // is on removes it and gives 1.
  if (style >= 1 && style <= 3) {
    platform::SkinOn(style);
    return 1;
  }
  return was_on ? 1 : 0;
}

Rgb SkinMainColour(std::int32_t scheme) {
  switch (scheme) {
    case 2:
      return {164, 185, 127};
    case 3:
      return {198, 197, 215};
    // Scheme 1 and any value other than 2 and 3 share this colour.
    default:
      return {123, 158, 189};
  }
}

// An odd pixel left over goes to the right or the bottom: 768 - 365 = 403 leaves 201 above the
// window and 202 below.
Point CentredPlace(int screen_width, int screen_height, int window_width, int window_height) {
  // Signed division, truncating toward zero, as the start-up has always done;
  // a window larger than the screen gets a negative place.
  return {(screen_width - window_width) / 2, (screen_height - window_height) / 2};
}

}  // namespace quorbel
