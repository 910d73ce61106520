// The C++ side of the page (dom.js): one function per thing the browser
// platform asks of the DOM.  Texts cross as UTF-16 in the program's memory,
// positions in a box as UTF-16 units of its text (a line break is one, '\n');
// controls are named by their unit of the window description (Unit::window
// is the window).  The numbers with a meaning of their own (kinds, events,
// keys, icons) are those of dom_codes.h.  A unit that names nothing the page
// made is a fault of the program: the page throws, except where a contract
// says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/box/box_model.h"
#include "platform/platform.h"
#include "platform/seam_types.h"
#include "platform/web/dom_codes.h"

namespace quorbel::web {

// Hands the page the table of codes (dom_codes.h); first, before any other
// call here.  A page that reads by other names throws, and the program does
// not start.
void DomStart();

// Makes the window, hidden: a panel with `title` in its title bar and as the
// page's title, its outer rectangle at (left, top) with the size given; a
// place left of or above the page is moved to its edge.  A second window
// replaces the first.
void DomCreateWindow(std::u16string_view title, int left, int top, int width, int height);
// Makes a control of the window, hidden, at its rectangle in the client
// area: a box (a <textarea> holding `caption`, read-only or not), a frame
// with `caption` as its legend, or a button.  A control that is no tab stop
// is left out of the browser's own Tab order.  After DomCreateWindow.
void DomCreateControl(Unit unit, ControlKind kind, std::u16string_view caption, int left, int top,
                      int width, int height, bool tab_stop, bool read_only);
// Moves `control` into `parent` (Unit::window: the client area); its
// rectangle then counts from the parent's corner.  A box moved into a frame
// takes the frame's caption as its name for screen readers.
void DomSetParent(Unit control, Unit parent);
// Stacks `control` directly below `above` among its siblings (later ones are
// drawn over earlier ones); on top of them when `above` is Unit::window, not
// made or not a sibling.
void DomPlace(Unit control, Unit above);
// Shows or hides the control.
void DomShowControl(Unit control, bool visible);
// Shows the window and gives the focus to `first_focus` (Unit::window: to
// nothing).
void DomShowWindow(Unit first_focus);
// Gives the focus to the control without scrolling the page; a unit not
// made is ignored.
void DomFocus(Unit control);
// Switches the skin on (in the colours made from `main`) or off, for the
// window and the message boxes opened after.  After DomCreateWindow.
void DomSkin(Rgb main, bool on);
// Opens the address (UTF-8) in a new tab that cannot reach back into the
// page; whether the browser opens it is not examined.
void DomOpenInNewTab(std::string_view address);
// The size of the page's visible area, in CSS pixels: the screen the
// window is centred on.
int DomScreenWidth();
int DomScreenHeight();

// An event of the queue the message loop waits on.
struct Event {
  EventType type = EventType::kNone;
  Unit unit = Unit::window;  // the window for a close
};
// Puts a click of the button, or the closing of the window, at the end of
// the queue, as the user's would be; it is handled when the loop comes to
// it.
void DomPostClick(Unit button);
void DomPostClose();
// Takes the next event off the queue: waits for one (suspending the program
// until the user does something) or, with `wait` false, gives kNone when
// none waits.  It becomes the current event, which DomCurrentInput reads.
Event DomNextEvent(bool wait);
// The change to a box's text that the current event, a kInput, carries:
// units [from, from + removed) replaced by `inserted`, leaving `units_now`
// units, with the caret at `caret`.  Only while the current event is one.
struct BoxInput {
  std::size_t from, removed, units_now, caret;
  box::ControlText inserted;
};
BoxInput DomCurrentInput();

// The text of the user's typing or paste that the page asks the program
// about (quorbel_box_has_room, platform_web.cpp) before the box takes it;
// empty at any other time.
box::ControlText DomAskedInput();

// A box's text, as the page shows it now.
box::ControlText DomBoxText(Unit box);
// A box's selection as (anchor, caret); the caret is before the anchor when
// the user selected backwards.
std::pair<std::size_t, std::size_t> DomBoxSelection(Unit box);
// Replaces a box's whole text, with the caret at the start.
void DomSetBoxText(Unit box, std::u16string_view text);
// Replaces units [from, to) of a box's text by `text`, with the caret after
// it; from <= to, and both past the end count as the end.
void DomChangeBoxText(Unit box, std::size_t from, std::size_t to, std::u16string_view text);
// Shows `text` in place of units [from, to), unless the box shows it
// already, with the caret at `caret` then: the box's part of the user's
// change.
void DomRepairBox(Unit box, std::size_t from, std::size_t to, std::u16string_view text,
                  std::size_t caret);
// Selects from `anchor` to `caret` (backwards when caret < anchor); both
// past the end count as the end.
void DomSelectInBox(Unit box, std::size_t anchor, std::size_t caret);
// Scrolls the box's caret into view when the page next draws; calls before
// then scroll once.
void DomScrollBoxToCaret(Unit box);

// A message box with `text`, `caption`, the icon and the buttons as (label,
// id), in their order, blocking the window if `modal`; suspends the program
// until a button closes it, and gives that button's id.  Esc closes it and
// gives `escape_id`.
struct DialogButton {
  std::u16string_view label;
  std::int32_t id;
};
std::int32_t DomMessageBox(std::u16string_view text, std::u16string_view caption,
                           platform::MessageBoxIcon icon, const DialogButton* buttons,
                           std::size_t button_count, std::int32_t escape_id, bool modal);

// The page shows that the program ended with `exit_code`, and the program
// is suspended for good: nothing of it runs again.
[[noreturn]] void DomEnd(std::int32_t exit_code);

}  // namespace quorbel::web
