// The model of an edit box, written once for every platform: the box's text
// as code page 936 bytes, its selection in bytes, the change that waits to
// reach the box's view, the room check, and the mapping of the user's edits
// back to bytes.
//
// The model's control is the text the box's view shows, reached through the
// glue (BoxControl below, which box::EditBox is, over the view's document
// and editor): how to read that text's selection, how to apply one change to
// it, and when to flush.  The model never touches a widget.
//
// The bytes are the truth.  The program's primitives change them at once and
// cost what they touch: the length is O(1), and an append at the end costs
// the appended piece.  What the control must show is kept as one pending
// change (nothing, an append at the end, or the whole text) and brought to
// the control by Flush, which the glue runs once control returns to the event
// loop: a handler that appends a million pieces changes the control once.
//
// The control shows the lossless view of conversion/cp936.h: every byte
// string set into a box reads back byte for byte.  Each character of the
// view takes one unit of the control's text; a line break, the bytes CR LF,
// is '\n'.  The editor reports each edit of the user's as it happens, as the
// units it replaced and those it put in their place (UserReplaced), which
// become bytes at once: Enter gives CR LF, a character outside the code page
// "?", which the control then shows too (the repair).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/heap.h"
#include "conversion/text.h"

namespace quorbel::box {

// What EM_SETSEL makes of (start, end) in a text of `length` bytes whose
// caret is at `caret`: start -1 removes the selection and keeps the caret,
// 0 and -1 select everything, other values are clamped to the text
// (negative ones read as very large).  SelectionOf(2, 100, 5, 0) -> {2, 5}.
struct ByteSelection {
  std::size_t anchor, caret;
};
ByteSelection SelectionOf(std::int32_t start, std::int32_t end, std::size_t length, std::size_t caret);

// The control's text, or a piece of it, in UTF-16 units.  Its blocks come
// from the program's heap outside the program's own account, as the copy of
// the text a view keeps to show it is no part of the program's data; a
// block that cannot be had still ends in the failure report.
using ControlText =
    std::basic_string<char16_t, std::char_traits<char16_t>, HeapAllocator<char16_t, Account::kOutside>>;

// The longest line, in bytes, that a desktop box takes (the text between two
// CR LF): the listing of 64 MiB of text.  The views of our own measure a line
// from its paragraph's start, and after an edit that shifts every later break
// (a run without spaces of characters of one width) they measure again as far
// as they show, so the first jump far past such an edit costs time that grows
// with the longest line, and so does its memory: that is why there is a limit
// at all.  Past it a command warns and a paste is refused.
inline constexpr std::size_t kMaxLineBytes = 192 * 1024 * 1024;

// The most bytes a box holds: positions are 32-bit, as an edit control's
// are when its limit is raised as far as it goes.
inline constexpr std::size_t kMaxTextBytes = 0x7FFFFFFE;

// The model's limits and how it keeps its places: every view of ours takes
// the defaults; a test may lower them.
struct Measures {
  // The most bytes a box holds: positions are 32-bit.
  std::size_t max_text_bytes = kMaxTextBytes;
  // How far apart the model notes places it has mapped (see marks_); a test
  // makes it short to see them in short texts.
  std::size_t mark_bytes = 64 * 1024;
  // A whole text is handed to the control in pieces of about this many
  // bytes, so that no copy of all of it in the control's units is held
  // beside the control's own; a test makes it short.
  std::size_t show_piece_bytes = 1024 * 1024;
};

// A place that is a character boundary both in the bytes and in the
// control's text.
struct Place {
  std::size_t byte = 0;
  std::size_t unit = 0;
};

// The glue (box::EditBox): what the model asks of the text the box's view
// shows.  The model calls the Show*, Select and Scroll functions only from
// Flush, and the glue applies them as the program's changes, which the user
// cannot undo.
class BoxControl {
 public:
  virtual ~BoxControl() = default;
  // The longest line, in bytes, the control can show; asked at every check,
  // so that a test may lower it.  A value of Measures::max_text_bytes or
  // more means no limit of its own per line.
  virtual std::size_t MaxLineBytes() const = 0;
  // The control's selection in its units, anchor first, then the caret.
  // Asked only while the control shows the model's text.
  virtual std::pair<std::size_t, std::size_t> SelectionUnits() = 0;
  // The model has something for the control: Flush must run once control
  // returns to the event loop (and, as the glue knows best, before the
  // control handles anything else).
  virtual void ScheduleFlush() = 0;
  // Shows `text` as the control's whole text.  Here and in ShowChange a
  // zero unit follows the text, so that a C string can take it.
  virtual void ShowText(std::u16string_view text) = 0;
  // Replaces units [from, to) of the control's text with `text`: an append
  // at the end, which redoes the last character the control showed.
  virtual void ShowChange(std::size_t from, std::size_t to, std::u16string_view text) = 0;
  virtual void Select(std::size_t anchor_unit, std::size_t caret_unit) = 0;
  virtual void ScrollToCaret() = 0;
};

// After a change of the user's, the control must show `text` (followed by a
// zero unit) in place of units [from, to) of what it shows now, unless it
// shows that already, to read as the bytes do; `caret` is the place after
// what the user inserted.  The editor applies it as part of the user's edit
// (undone with it).
struct Repair {
  std::size_t from = 0;
  std::size_t to = 0;
  ControlText text;
  std::size_t caret = 0;
};

class BoxModel {
 public:
  // `control` outlives the model.
  BoxModel(BoxControl* control, Measures measures);
  BoxModel(const BoxModel&) = delete;
  BoxModel& operator=(const BoxModel&) = delete;

  // The program's primitives, as the edit messages of platform/platform.h;
  // positions and lengths count bytes.

  // O(1); at most INT32_MAX.
  std::int32_t TextLength() const;
  // The longest line, in bytes, the box can show: its control's limit, or
  // the most it holds at all when that is less.
  std::size_t MaxLineBytes() const;
  const Text& Bytes() const { return bytes_; }
  // Replaces the text, up to its first zero byte, with the caret at the
  // start.  A text that the control cannot show (a line longer than
  // MaxLineBytes, a text longer than max_text_bytes) changes nothing and
  // gives false.
  bool SetText(TextView text);
  // As EM_SETSEL (SelectionOf).
  void SetSelection(std::int32_t start, std::int32_t end);
  void ScrollCaret();
  // Replaces the selection with `text` (up to its first zero byte) and puts
  // the caret after it; the control then scrolls the caret into view, as
  // EM_REPLACESEL does.  A change the control cannot show is reported as an
  // allocation of the size of the text the box was asked to hold, which
  // cannot be had (ReportAllocationFailure): the box is left as it was.
  void ReplaceSelection(TextView text);

  // The selection in bytes: from the program's last SetSelection or change,
  // or, once the control has shown that, from the control.
  ByteSelection Selection();
  // Whether the bytes [from, to) can be replaced by `text` within the
  // control's limits; costs `text` and, unless the change is an append, the
  // lines it touches.  For a paste, which a box refuses as an edit control
  // takes no input beyond its limit.
  bool HasRoomFor(std::size_t from, std::size_t to, TextView text);

  // Bringing the control up to date.

  // Whether the control shows the bytes, the selection and the scrolling.
  bool IsCurrent() const;
  // Applies the pending change through the glue, once; returns whether
  // there was one.  Does nothing while it runs already.
  bool Flush();
  bool Flushing() const { return flushing_; }
  // The units of the control's text, as it shows the bytes once current.
  std::size_t ControlUnits() const { return control_units_; }
  // From now on the control's selection is the truth, until the program
  // sets one: for glue that cannot see the user move the caret.
  void SelectionMayHaveMoved() { selection_in_bytes_ = false; }

  // The user's changes, which the glue reports as they happen.

  // The user replaced units [from, from + removed) of the control's text by
  // `inserted`, leaving `units_now` units in all, as the editor's pipeline
  // reports each edit.  Gives the repair the control needs; nothing when the
  // report does not add up, or came while a change of the program waited:
  // then the glue gives the control's whole text to TakeWholeText.
  std::optional<Repair> UserReplaced(std::size_t from, std::size_t removed, std::u16string_view inserted,
                                     std::size_t units_now);
  // Takes the control's text `shown` as the box's: the bytes it reads as,
  // shown anew if they read differently, with the caret near `caret_unit`.
  void TakeWholeText(std::u16string_view shown, std::size_t caret_unit);

  // The units of the control's text that `bytes` make: their view, a line
  // break one '\n'.
  ControlText ControlTextOf(TextView bytes) const;
  // Shows the whole text in the control, in pieces.
  void ShowWholeText();

 private:
  enum class Pending { kNone, kAppend, kAll };

  bool RoomFor(std::size_t from, std::size_t to, TextView text, std::optional<std::size_t>* last_line);
  void NoteLastLine(const std::optional<std::size_t>& last_line);
  std::size_t LastLineBytes();
  // Keeps the last line's length known across a change of bytes [from, to)
  // to `inserted`, made next.
  void NoteLastLineOfChange(std::size_t from, std::size_t to, TextView inserted);

  Place StartForUnit(std::size_t unit) const;
  Place StartForByte(std::size_t byte) const;
  // The start of the character that holds `unit` (the end of the text for
  // a unit beyond it), and the start of the one before it.
  Place PlaceOfUnit(std::size_t unit, Place* previous = nullptr) const;
  // The start of the character that holds `byte`.
  Place PlaceOfByte(std::size_t byte) const;
  std::size_t UnitOfByte(std::size_t byte) const;
  Place Tail();

  Repair ReplaceCharacters(Place start, Place stop, Place before, std::u16string_view inserted);

  BoxControl* control_;
  Measures measures_;
  Text bytes_;

  // The selection in bytes, when the program set it since the control last
  // showed it; else the control's selection is the one.
  bool selection_in_bytes_ = true;
  ByteSelection selection_{0, 0};

  Pending pending_ = Pending::kNone;
  std::size_t synced_bytes_ = 0;  // with kAppend: the bytes the control shows
  bool selection_pending_ = false;
  bool scroll_pending_ = false;
  bool flushing_ = false;

  // The units of the control's text, as it shows the bytes once current.
  std::size_t control_units_ = 0;
  // A place near the last change, so that mapping a position near it does
  // not walk the whole text.  Always a character boundary of the bytes.
  Place anchor_;
  // Places about every Measures::mark_bytes bytes, in order, noted by the
  // walks that pass them, so that mapping a position anywhere walks at most
  // that far from one.  A change drops those it may have moved, and shifts
  // those after it once the bytes read as before.
  mutable std::vector<Place> marks_;
  void NoteMark(Place at) const;
  // Notes the marks of a run of single-byte characters from `from` to `to`.
  void NoteMarksOfRun(Place from, Place to) const;
  void DropMarksFrom(std::size_t byte);
  // The start of the last character the control shows, which an append may
  // join with.
  Place tail_;
  bool tail_known_ = true;
  // The bytes after the last CR LF, kept across appends so that checking an
  // append's room costs the appended piece only.
  std::size_t last_line_bytes_ = 0;
  bool last_line_known_ = true;
};

}  // namespace quorbel::box
