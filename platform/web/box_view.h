// A box's view in the page, of our own: the text in a box::BoxDocument,
// broken into lines by the shared breaker (box::BoxLines) at the box's
// width with the page's font, and only the lines on screen in the DOM.
//
// A browser's <textarea> lays a whole paragraph out on every keystroke
// (Chromium: 16 s per key after 转换 of 10 MiB); this view measures each
// UTF-16 unit once, with a canvas in the box's font, and draws a few rows.
// It offers what the textarea gave: typing, Enter, Backspace and Delete (by
// word with Ctrl), the caret keys with Shift, Ctrl+A, the mouse (click,
// drag, Shift+click, double click a word), the wheel, the clipboard, an
// input method's composition shown at the caret, and the undo history of
// the user's edits (the program's own changes cannot be undone and empty
// it, as on the desktop).  No scroll bar; the view follows the caret.
//
// The page gives it the user's input through a focused hidden <textarea>
// kept at the caret (dom.js); for screen readers that textarea is the box:
// a multi-line textbox named by the box's frame, whose value is the text
// (for a long text the stretch around the caret: a textarea holding
// megabytes would lay them out again) with the caret and selection in it.
//
// Every edit of the user's is told (EditReport) as the exact change it made,
// for the model's UserReplaced, as it is made.
//
// The code is cut by job: box_view.cpp (the text, the lines, scrolling,
// drawing, the accessible textarea), box_view_input.cpp (keys, editing,
// the undo history, the clipboard, the input method, the mouse).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/box/box_document.h"
#include "platform/box/box_lines.h"
#include "platform/box/box_model.h"
#include "platform/box/caret_rules.h"
#include "platform/seam_types.h"
#include "platform/web/dom_codes.h"

namespace quorbel::web {

class BoxView {
 public:
  // Whether the user's insert of `text` over the selection fits the box.
  using RoomCheck = std::function<bool(std::u16string_view text)>;
  // The user replaced units [from, from + removed) by `inserted`, leaving
  // `units_now` units with the caret at `caret`: told as it happens.
  using EditReport = std::function<void(std::size_t from, std::size_t removed, std::u16string_view inserted,
                                        std::size_t units_now, std::size_t caret)>;

  BoxView(Unit unit, bool read_only, RoomCheck room, EditReport report);
  BoxView(const BoxView&) = delete;
  BoxView& operator=(const BoxView&) = delete;

  // The box's inner size and its line height, in CSS pixels, and the page's
  // advance of a unit in the box's font.
  void SetGeometry(double width, double height, double line_height);

  // The program's side: what the model's glue applies, never undone.

  std::u16string_view Text() const { return document_.Text(); }
  // (anchor, caret) in units.
  std::pair<std::size_t, std::size_t> Selection() const;
  void SetText(std::u16string_view text);
  void Change(std::size_t from, std::size_t to, std::u16string_view text);
  void Select(std::size_t anchor, std::size_t caret);
  void ScrollToCaret();
  // The box's part of the user's last change: shows `text` in place of
  // [from, to) unless it shows that, with the caret at `caret`; the undo
  // history keeps it as part of that change.
  void Repair(std::size_t from, std::size_t to, std::u16string_view text, std::size_t caret);

  // The user's side, from the page's events.

  // A key of the group "boxKey"; whether the box took it.
  bool Key(BoxKey key, bool shift, bool ctrl);
  // Typed, pasted or committed text, over the selection; refused (false)
  // when it does not fit or the box is read-only.
  bool Insert(std::u16string_view text, bool typed);
  // The input method's composition, shown at the caret; empty: none.
  void Compose(std::u16string_view text);
  void Mouse(MouseAction action, double x, double y, bool shift);
  // Scrolls by `lines` (negative: up).
  void Wheel(int lines);
  // The selection's text, for copy (and cut, which then deletes it).
  std::u16string Copy() const;
  void SelectAll();
  void Focus(bool focused);
  // Draws the rows on screen, and brings the accessible textarea up to date.
  void Paint();

 private:
  struct Step {
    int at = 0;
    std::u16string removed, inserted;
    int anchor_before = 0, caret_before = 0;
    bool typed = false;
  };

  // The user's edit: units [from, to) become `text`, the caret after it.
  void Edit(int from, int to, std::u16string_view text, bool typed, bool history = true);
  // The document's change, told to the breaker.
  void Replace(int from, int to, std::u16string_view text);
  // After the caret, the selection or the text changed: the view follows
  // the caret (unless `follow` is false), and is drawn again.
  void Changed(bool follow = true);
  void MoveCaret(int position, bool keep_anchor, bool at_line_end = false);
  void StepHistory(bool back);

  int Length() { return document_.Length(); }
  int SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  int NextCharacter(int position);
  int PreviousCharacter(int position);
  int NextWord(int position);
  int PreviousWord(int position);
  box::TextSpan WordAt(int position);
  bool IsWordUnit(char16_t unit);

  // Lines.
  box::BoxLines::Line CaretLine();
  box::BoxLines::Line TopLine();
  box::LineEnd EndOf(const box::BoxLines::Line& line);
  int ParagraphEnd(int position);
  int FullRows() const;
  int Rows() const;
  void ShowLine(const box::BoxLines::Line& line);
  void ScrollLines(int lines);
  int VerticalMove(int lines);
  // The position nearest (x, y) in the box.
  int PositionAt(double x, double y);

  void ScheduleBusy(std::size_t units);

  Unit unit_;
  bool read_only_;
  RoomCheck room_;
  EditReport report_;
  box::BoxDocument document_;
  box::BoxLines lines_{&document_};
  double width_ = 1, height_ = 1, line_height_ = 16;

  int anchor_ = 0, caret_ = 0;
  // The caret is shown at the end of the line that ends at it (End on a
  // line the view cut), not at the next line's start.
  bool at_line_end_ = false;
  int top_ = 0;  // the first line shown starts here, once made whole
  double wanted_x_ = -1;  // the x up and down keep; negative: the caret's
  bool focused_ = false;
  std::u16string composition_;
  bool selecting_ = false;  // the mouse button is held since a press in the box

  std::vector<Step> undo_, redo_;
  bool last_edit_undoable_ = false;  // a repair joins the last step

  std::vector<std::int8_t> word_units_ = std::vector<std::int8_t>(0x10000, -1);

  // The stretch of the text the accessible textarea holds, and whether the
  // text changed since it was given.
  int accessible_from_ = 0, accessible_to_ = -1;
  bool accessible_stale_ = true;
  bool paint_scheduled_ = false;
};

}  // namespace quorbel::web
