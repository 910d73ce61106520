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
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/box/box_editor.h"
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
// none waits.  It becomes the current event, which DomCurrentEdit reads.
Event DomNextEvent(bool wait);
// What the user asked a box to edit, which the current event, a kEdit,
// carries: a key of the group "boxKey" with its modifiers (group
// "modifier"), a text typed, pasted or committed, a cut, or a drop of the
// selection at (x, y) of the box `target`, in its own pixels (copied with
// kCtrl in `modifiers`), [from, to) replaced by the text (an input
// method's commit over the stretch it composed on), or an item of the box's
// menu (box::MenuItem in `key`).  The box edits in the program's turn, where memory
// that cannot be had ends in the failure report.
struct BoxEdit {
  EditRequest request;
  int key;
  box::Modifiers modifiers;
  Unit target;
  double x, y;
  int from, to;
  box::ControlText text;
};
BoxEdit DomCurrentEdit();

// A box's view (box_view.h) and its elements in the page.

// The box's inner width and height and its line height, in CSS pixels.
struct BoxGeometry {
  double width, height, line_height;
};
BoxGeometry DomBoxGeometry(Unit box);
// The advance of `unit` in the box's font, from a canvas's measureText.
double DomMeasure(Unit box, char16_t unit);
// Whether the browser takes `unit` for a letter or a digit (Unicode's
// properties L and N), or it is '_'.
bool DomIsWordUnit(char16_t unit);
// The browser's own word segments of `text` (Intl.Segmenter by words; a
// segment is a word when the segmenter calls it word-like), in order and
// covering it; nothing when the browser has no segmenter.
std::optional<std::vector<box::WordSegment>> DomWordSegments(std::u16string_view text);
// Asks for the box's Paint once the page's script is done with the current
// event; calls before then ask once.
void DomSchedulePaint(Unit box);
// Row `row` of the box shows `text`, with [selection_from, selection_to)
// selected and [composed_from, composed_to) the input method's (empty
// stretches: none).
void DomBoxRow(Unit box, int row, std::u16string_view text, int selection_from, int selection_to,
               int composed_from, int composed_to);
// The box shows `rows` rows, the caret at `caret_x` on row `caret_row` (-1:
// not on screen).
void DomBoxRowsDone(Unit box, int rows, int caret_row, double caret_x);
// The accessible textarea holds `text`, units [from, from + text.size())
// of the box's text (a null `text`: as before), with the selection from
// `anchor` to `caret` in the box's units.
void DomBoxAccessible(Unit box, const char16_t* text, std::size_t units, std::size_t from,
                      std::size_t anchor, std::size_t caret);
// The accessible textarea's units [at, at + removed) are replaced by
// `inserted`, and it holds the box's units from `from` on.
void DomBoxAccessibleChange(Unit box, std::size_t at, std::size_t removed, std::u16string_view inserted,
                            std::size_t from);
// The page calls the box's quorbel_box_lay_out in a task of its own, and
// again while it gives 1, once the page has nothing else to do; calls
// before then ask once.
void DomLayOutLater(Unit box);
// The mouse shows the wait cursor until the page has drawn again.
void DomBusy();
// While on, the page calls the box's quorbel_box_auto_scroll every `ms`
// milliseconds (a timer of the page's, as its other events call in).
void DomAutoScroll(Unit box, bool on, int ms);
// Puts `text` on the clipboard, through the copy or cut event the page is
// handling: a page may write the clipboard only then.  Outside such an
// event it does nothing.
void DomSetClipboardText(std::u16string_view text);
// Hands `text` to the page, which was asking for it (its tests).
void DomGiveText(std::u16string_view text);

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
