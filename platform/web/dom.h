// The C++ side of the page (dom.js): one function per thing the browser
// platform asks of the DOM.  Texts cross as UTF-16 in the program's memory;
// units are those of the window description (Unit::window is the window).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/box/box_model.h"
#include "platform/seam_types.h"

namespace quorbel::web {

// What a control is in the page.
enum class ControlKind { kBox, kFrame, kButton };

void DomCreateWindow(std::u16string_view title, int left, int top, int width, int height);
void DomCreateControl(Unit unit, ControlKind kind, std::u16string_view caption, int left, int top,
                      int width, int height, bool tab_stop, bool read_only);
void DomSetParent(Unit control, Unit parent);
void DomPlace(Unit control, Unit above);
void DomShowControl(Unit control, bool visible);
void DomShowWindow(Unit first_focus);
void DomFocus(Unit control);
void DomSkin(Rgb main, bool on);
void DomOpenInNewTab(std::string_view address);
int DomScreenWidth();
int DomScreenHeight();

// An event of the queue the message loop waits on.
enum class EventType { kNone = 0, kClick = 1, kClose = 2, kInput = 3 };
struct Event {
  EventType type = EventType::kNone;
  Unit unit = Unit::window;
};
// Puts a click of the button, or the closing of the window, at the end of
// the queue, as the user's would be.
void DomPostClick(Unit button);
void DomPostClose();
// Waits for the next event (suspending the program until the user does
// something), or, with `wait` false, gives kNone when none waits.
Event DomNextEvent(bool wait);
// The change to a box's text that the current kInput event carries: units
// [from, from + removed) replaced by `inserted`, leaving `units_now` units,
// with the caret at `caret`.
struct BoxInput {
  std::size_t from, removed, units_now, caret;
  box::ControlText inserted;
};
BoxInput DomCurrentInput();

// A box's text and selection, as the page shows them.
box::ControlText DomBoxText(Unit box);
std::pair<std::size_t, std::size_t> DomBoxSelection(Unit box);
void DomSetBoxText(Unit box, std::u16string_view text);
void DomChangeBoxText(Unit box, std::size_t from, std::size_t to, std::u16string_view text);
// Shows `text` in place of units [from, to), unless the box shows it
// already, with the caret at `caret` then: the box's part of the user's
// change.
void DomRepairBox(Unit box, std::size_t from, std::size_t to, std::u16string_view text,
                  std::size_t caret);
void DomSelectInBox(Unit box, std::size_t anchor, std::size_t caret);
void DomScrollBoxToCaret(Unit box);

// A message box: the icon's name, the buttons as (label, id) and whether it
// blocks the window; suspends the program until a button closes it, and
// gives that button's id.
struct DialogButton {
  std::u16string_view label;
  std::int32_t id;
};
std::int32_t DomMessageBox(std::u16string_view text, std::u16string_view caption, const char* icon,
                           const DialogButton* buttons, std::size_t button_count, bool modal);

// The page shows that the program ended with `exit_code`, and the program
// is suspended for good: nothing of it runs again.
[[noreturn]] void DomEnd(std::int32_t exit_code);

}  // namespace quorbel::web
