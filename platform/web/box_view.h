// A box's view in the page: the platform's side of the one editor of
// platform/box.  The editor (box::BoxEditor) keeps the text, the selection,
// the lines as the shared breaker cuts them at the box's width with the
// page's font, the first line shown, the undo history and the mouse's
// clicks and drags; this view paints the rows it hands over, only those on
// screen, and delivers the page's events to it.
//
// A browser's <textarea> lays a whole paragraph out on every keystroke
// (Chromium: 16 s per key after 转换 of 10 MiB); the view measures each
// UTF-16 unit once, with a canvas in the box's font, and draws a few rows.
// No scroll bar; the view follows the caret.
//
// The page gives it the user's input through a focused hidden <textarea>
// kept at the caret (dom.js); for screen readers that textarea is the box:
// a multi-line textbox named by the box's frame, whose value is the text
// (for a long text the stretch around the caret: a textarea holding
// megabytes would lay them out again) with the caret and selection in it.
//
// What the page hands over: a key as the shared table's key and modifiers
// (what it asks of the page back: KeyAction), an input method's composition,
// shown inline at the caret until committed, the mouse with each event's
// time (the editor counts double and triple clicks), the wheel, the focus.
// Edits come through the program's queue instead (EditBox::TakeEdit).
//
// The code is cut by job: box_view.cpp (painting the rows, the caret and
// the accessible textarea), box_view_input.cpp (the page's events to the
// editor, and the functions the page calls).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/box/box_editor.h"
#include "platform/seam_types.h"
#include "platform/web/dom_codes.h"

namespace quorbel::web {

// The lines a notch of the wheel scrolls: the desktops' default, since a
// page cannot read the user's setting; the browser's wheel comes in lines
// or pixels, which the view counts in notches for the editor.
inline constexpr int kWheelLines = 3;

class BoxView {
 public:
  // The view of the box `unit`, over `editor`, which outlives it; takes the
  // box's geometry and the page's measure of its font.
  BoxView(Unit unit, box::BoxEditor* editor);
  BoxView(const BoxView&) = delete;
  BoxView& operator=(const BoxView&) = delete;

  // The editor's notices: draw again once the page's script is done; the
  // text changed at `position`, `inserted` in place of what was there (the
  // count removed follows from the text's length before and after), so the
  // accessible textarea takes the change, or is made anew.
  void SchedulePaint();
  void TextChanged(int position, std::u16string_view inserted);

  // The page's events (box_view_input.cpp); none of them waits, and none
  // edits the text: an edit asks the page to queue it.

  // A key of the shared table with its modifiers.
  KeyAction Key(box::BoxKey key, box::Modifiers modifiers);
  // The input method's composition, shown in place of the selection (the
  // stretch it composes over: the textarea's selection as it began, which
  // the page gave the editor, Select); empty: none.
  void Compose(std::u16string_view text);
  // The platform moved the hidden textarea's caret or selection (a screen
  // reader, a phone keyboard's cursor control, the browser's own keys):
  // the editor's selection follows, in the box's units.
  void Select(int anchor, int caret);
  // The box's menu is asked for at (x, y), in the box's own pixels (a
  // right click, a long press): a point outside the selection takes the
  // caret, as a textarea's right click does; `word` (a long press) selects
  // the word there, as a double click.
  void MenuAt(double x, double y, bool word);
  // The left button pressed, moved or let go at (x, y), in the box's own
  // pixels from the text's corner; `time_ms` the event's time.
  MouseResult Mouse(MouseAction action, double x, double y, box::Modifiers modifiers, std::int64_t time_ms);
  // The wheel turned by `lines` (down when positive; a fraction from a
  // touchpad's pixels).
  void Wheel(double lines, box::Modifiers modifiers);
  void Focus(bool focused);
  // The page's find: the next (or, `backward`, the previous) place of
  // `needle` after the selection (before it), round the text's end, ASCII
  // letters of either case alike; selected and shown, marked even while
  // the find's own field has the focus.  Gives its ordinal, from 1, and
  // how many there are: {0, 0} for none.
  struct Found {
    int ordinal = 0, count = 0;
  };
  Found Find(std::u16string_view needle, bool backward);
  // Draws the rows on screen, and brings the accessible textarea up to date.
  void Paint();

 private:
  Unit unit_;
  box::BoxEditor* editor_;
  int rows_ = 1;  // the rows on screen, the last perhaps in part
  bool focused_ = false;
  bool found_ = false;  // the selection is the find's: marked while unfocused
  std::u16string composition_;
  // What falls short of the smallest step the editor's wheel takes.
  double wheel_remainder_ = 0;

  // The stretch of the text the accessible textarea holds, and whether the
  // text changed since it was given.
  int accessible_from_ = 0, accessible_to_ = -1;
  bool accessible_stale_ = true;
  // The changes since the textarea was last brought up to date, which it
  // takes in place (a textarea given a new value lays it all out again);
  // too many or too long ones make it anew instead.
  struct Change {
    int position = 0;
    int removed = 0;
    std::u16string inserted;
  };
  std::vector<Change> changes_;
  int known_length_ = 0;  // the text's length after the last change told
  bool paint_scheduled_ = false;

  // The changes given to the textarea in place; false when it must be
  // made anew.
  bool TakeChanges();
};

}  // namespace quorbel::web
