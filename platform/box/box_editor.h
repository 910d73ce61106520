// The editor of a box, written once for every platform's view: the
// selection and the caret (shown at a line's end after End on a line the
// view cut), the x that Up and Down keep, the first line shown and
// scrolling, the commands and the key table (box_keys.h), the one pipeline
// every edit of the user's goes through, the undo history, the mouse, the
// wheel, where a point is in the text, and the context menu's items.
//
// A view only paints and delivers input: it maps its native events to the
// calls below (a key to Key, typed or committed text to Type or Insert, the
// mouse to Press, Move and Release) and paints the rows from TopLine on, as
// the editor's lines (Lines()) break them, with the selection and the caret
// where the editor says.  What only a platform can do it gives through an
// EditorHost: the clipboard, a timer, the word-letter test, repainting,
// telling screen readers.
//
// Positions count UTF-16 units of the view's text (BoxDocument), a line
// break one unit ('\n').  Geometry is in the view's units (pixels), from the
// text's top left corner, inside any margin of the view's.
//
// Every edit of the user's, of any kind (typing, Enter, a deletion, a paste,
// a drop, an input method's result, another program's message), goes
// through one pipeline (Edit): the room check of the box, the document's
// replace, the bytes' side told (EditTarget::UserReplaced) and its repair
// applied as part of the same edit, one step of the undo history (typing
// and runs of deletions joined as each platform's editor joins them), and
// the view following the caret.  A change of the program's (ShowText,
// ShowChange) cannot be undone and empties the history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/box/box_document.h"
#include "platform/box/box_keys.h"
#include "platform/box/box_lines.h"
#include "platform/box/box_model.h"
#include "platform/box/caret_rules.h"

namespace quorbel::box {

// What kind of edit the pipeline is given: the undo history joins runs of
// typing and of deletions; a few kinds pass a check the others meet.
enum class EditKind {
  kTyping,
  kDeleteBack,
  kDeleteForward,
  kOther,    // Enter, a paste, a drop, an input method's result, a cut
  kMessage,  // another program's edit of the selection (EM_REPLACESEL): also in a read-only box
  kSetText,  // another program's new text (WM_SETTEXT): also in a read-only box, past the platform's limit
  kHistory,  // a step of undo or redo: what the box held before, so no check
};

// The bytes' side of the box, which the editor edits: box::EditBox.
class EditTarget {
 public:
  virtual ~EditTarget() = default;
  // Shows any change of the program's that waits, before the user's edit.
  virtual void BringUpToDate() = 0;
  // Whether [from, to) replaced by `text` keeps the box within its limits.
  virtual bool HasRoomFor(int from, int to, std::u16string_view text) = 0;
  // The user replaced [from, from + removed) by `inserted`, leaving
  // `units_now` units (BoxModel::UserReplaced).
  virtual std::optional<Repair> UserReplaced(int from, int removed, std::u16string_view inserted,
                                             int units_now) = 0;
  // The document's text as the box's whole text (BoxModel::TakeWholeText).
  virtual void TakeWholeText(std::u16string_view shown, int caret) = 0;
  // The user moved the selection.
  virtual void SelectionMoved() = 0;
};

// What only a platform can give.
// A word or what lies between words, as a platform's segmenter finds them:
// units [start, end) of the text it was given.
struct WordSegment {
  int start = 0;
  int end = 0;
  bool word = false;
  bool operator==(const WordSegment&) const = default;
};

class EditorHost {
 public:
  virtual ~EditorHost() = default;
  // A letter or a digit as the platform sees it, or '_'.
  virtual bool IsWordUnit(char16_t unit) = 0;
  // The platform's own word segments of `text`, a stretch of one paragraph
  // around the place asked about: in order, covering it, each marked
  // whether it is a word (a browser's segmenter finds 公园 in 我在公园里).
  // Nothing when the platform has no segmenter of its own, and then a word
  // is a run of IsWordUnit.
  virtual std::optional<std::vector<WordSegment>> WordSegments(std::u16string_view /*text*/) {
    return std::nullopt;
  }
  // The clipboard's text, line breaks as '\n'; nothing when it holds none.
  virtual std::optional<std::u16string> ClipboardText() = 0;
  virtual bool ClipboardHasText() = 0;
  virtual void SetClipboardText(std::u16string_view text) = 0;
  // The user made a selection (not empty), for a platform with a selection
  // clipboard (X11's primary selection), which reads the selected text when
  // it is asked for it rather than a copy of megabytes now.
  virtual void SelectionMade() {}
  // Starts or stops a timer that calls BoxEditor::AutoScrollTick every
  // kAutoScrollMs.
  virtual void SetAutoScrollTimer(bool on) = 0;
  // What the box shows changed: paint it again.
  virtual void Invalidate() = 0;
  // The text changed at `position`: `removed` became `inserted`, told once
  // for each edit of the user's (with the repair that is part of it) and
  // each change of the program's.  For screen readers and the platform's
  // notices; the views are valid during the call.
  virtual void TextChanged(int position, std::u16string_view removed, std::u16string_view inserted) = 0;
  // Whether TextChanged needs the text a change of the program's removed (a
  // screen reader listens); else it is told as empty, and a new text of
  // megabytes is not copied for nobody.
  virtual bool HearsRemovedText() { return true; }
  // The caret or the selection moved.
  virtual void SelectionChanged() = 0;
  // The first line shown changed: the caret's place on screen with it.
  virtual void Scrolled() {}
  // A change of kBusyUnits or more is under way (the wait cursor), or done.
  virtual void Busy(bool /*busy*/) {}
  // The text has long lines not measured yet: call BoxEditor::LayOutSome
  // when the platform is idle, until it returns false.  Without it, they
  // are measured when first shown.
  virtual void LayOutLater() {}
  // The user's edit was refused (a beep, where the platform's box beeps).
  virtual void Refused() {}
  // Whether the platform's own limit takes the edit (EDIT's EM_LIMITTEXT).
  virtual bool Accepts(int /*from*/, int /*to*/, std::u16string_view /*text*/, EditKind /*kind*/) { return true; }
  // The platform's double click: the most time and distance between its
  // presses; and how far the mouse moves before a press starts a drag.
  virtual int DoubleClickMs() { return 500; }
  virtual double DoubleClickDistance() { return 4; }
  virtual double DragDistance() { return 4; }
  // The lines a notch of the wheel scrolls (the user's setting).
  virtual int WheelLines() { return 3; }
};

// A change of this many units or more shows the wait cursor until the box
// has shown it; a smaller one leaves the cursor alone, so that a short
// command does not make it flicker.
inline constexpr std::size_t kBusyUnits = 256 * 1024;
// While a drag that selects is held outside the box, the view scrolls a
// line this often, and a line more for every this many pixels away.
inline constexpr int kAutoScrollMs = 50;
inline constexpr double kAutoScrollPixelsPerLine = 20;
// A notch of the wheel, in the units of its delta (WHEEL_DELTA, Qt's
// angleDelta).
inline constexpr int kWheelNotch = 120;

// The context menu's items, in order; kSeparator is a line between them.
enum class MenuItem { kUndo, kRedo, kCut, kCopy, kPaste, kDelete, kSelectAll, kSeparator };
struct MenuEntry {
  MenuItem item;
  bool enabled;
};

class BoxEditor {
 public:
  struct Selection {
    int anchor = 0;
    int caret = 0;
    int Start() const { return anchor < caret ? anchor : caret; }
    int End() const { return anchor < caret ? caret : anchor; }
    bool Empty() const { return anchor == caret; }
    bool operator==(const Selection&) const = default;
  };
  using Line = BoxLines::Line;

  // `document`, `target` and `host` outlive the editor.
  BoxEditor(BoxDocument* document, EditTarget* target, EditorHost* host, Platform platform);
  BoxEditor(const BoxEditor&) = delete;
  BoxEditor& operator=(const BoxEditor&) = delete;

  Platform OnPlatform() const { return platform_; }
  const BoxDocument& Document() const { return *document_; }
  // The whole text: the pieces joined, which costs the text's length once
  // after each change (BoxDocument::Text).
  std::u16string_view Text() const { return document_->Text(); }
  int Length() const { return document_->Length(); }
  // The lines as the view breaks them; the view sets their measure.
  BoxLines& Lines() { return lines_; }

  // The text's width, the box's height and a line's height: a new width
  // breaks the lines anew and brings the line the user scrolled to to the
  // top again.
  void SetGeometry(double width, double height, double line_height);
  double LineHeight() const { return line_height_; }
  // The whole rows the box shows, at least one.
  int VisibleRows() const;

  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only) { read_only_ = read_only; }

  // --- Where things are ------------------------------------------------------

  Selection CurrentSelection() const { return selection_; }
  std::u16string_view SelectedText() const;
  // The line the caret is shown on: after End on a line the view cut, that
  // line, though the caret's position starts the next one.
  Line CaretLine();
  // The caret's line when it is one of the rows shown (or the part row
  // below them), else nothing: found from the top line, so that a caret far
  // beyond the view (after Ctrl+A in a line of megabytes) costs no measure
  // of the text up to it.  What a view paints and where it says the caret is.
  std::optional<Line> ShownCaretLine();
  // The line that holds `position`.
  Line LineAt(int position);
  // The first line shown, made whole again after an edit.
  Line TopLine();
  // The row of `line` from the top line: -1 above it, VisibleRows() + 1
  // below, without walking further; and however far it is, above it
  // negative (a walk over the lines between).
  int RowOf(const Line& line);
  int SignedRowOf(const Line& line);
  // Where `position` is shown on `line` (the caret's line for the caret).
  struct Place {
    double x = 0;
    int row = 0;
  };
  Place PlaceOf(int position, const Line& line);
  // The caret's place; for a caret out of the view, row -1 above it or
  // VisibleRows() + 1 below it, at x 0.
  Place PlaceOfCaret();
  // The position a click at (x, y) puts the caret at: on the row there (the
  // first or last row above or below the text), nearest x; past the end of
  // a line the view broke, before its last character, which the next row's
  // start would show otherwise.
  int PositionAt(double x, double y);
  LineEnd HowLineEnds(const Line& line);

  // --- The program's side: never undone --------------------------------------

  void ShowText(std::u16string_view text);
  void ShowChange(int from, int to, std::u16string_view text);
  // The program's selection; the view stays where it is.
  void Select(int anchor, int caret);
  // Scrolls the least that shows the caret's line.
  void ShowCaretLine();
  // Scrolls the least that shows the line of `position`, or brings it to
  // the top (`at_top`) unless it shows already.
  void ShowLineOf(int position, bool at_top);

  // --- The user's side ---------------------------------------------------------

  // A key; false when no row of the platform's table holds it (typed text,
  // or the window's key).
  bool Key(BoxKey key, Modifiers modifiers);
  // A command, as a key or the menu gives it; `extend` keeps the anchor of
  // a move.  False when it did nothing.
  bool Run(Command command, bool extend = false);
  // Typed text over the selection: a run of typing is one undo step.
  bool Type(std::u16string_view text);
  // Pasted, dropped or committed text over the selection, one undo step.
  bool Insert(std::u16string_view text);
  // The pipeline: the user replaces [from, to) with `text`.  False when the
  // box takes no input (read-only), the edit changes nothing, or it would
  // pass a limit (the host is told; nothing changes).
  bool Edit(int from, int to, std::u16string_view text, EditKind kind);
  // Selects [anchor, caret) as the user would, and shows the caret.
  void SetSelection(int anchor, int caret);
  // The caret to `position`, the anchor with it unless `keep_anchor`.
  void MoveCaret(int position, bool keep_anchor, bool at_line_end = false);
  bool CanUndo() const { return !read_only_ && !undo_.empty(); }
  bool CanRedo() const { return !read_only_ && !redo_.empty(); }
  void ForgetHistory();
  std::vector<MenuEntry> MenuEntries();
  bool RunMenuItem(MenuItem item);

  // The mouse: a press with the left button at (x, y), its time in
  // milliseconds (the platform's event time); a second or third press soon
  // enough and near enough is a double or triple click.  `double_click`: the
  // platform says the press is a double click's second, at least.
  void Press(double x, double y, Modifiers modifiers, std::int64_t time_ms, bool double_click = false);
  // What a move with the button held asks of the view.
  enum class MoveResult { kNone, kStartDrag };
  MoveResult Move(double x, double y);
  // The button let go; true when it ends a press inside the selection that
  // moved as far as a drag (the view drops the selected text: DropSelection).
  bool Release(double x, double y);
  // The button's press is over without a release here (capture lost, a
  // drag the platform took over).
  void CancelMouse();
  void AutoScrollTick();
  // Moves or copies the selected text to `position` of `target` (this box
  // or another), as the user's edits of each: a move within a box is one
  // undo step; the target takes the text first, so a box that refuses it
  // loses nothing.  False when nothing changed.
  bool DropSelection(BoxEditor* target, int position, bool copy);
  // The wheel turned by `delta` (kWheelNotch a notch, positive away from
  // the user): what falls short of a line is kept for the next turn.
  void Wheel(int delta, Modifiers modifiers);
  // Scrolls by `lines` (down when positive), never past the last page.
  void ScrollLines(int lines);
  // Measures a step of the long lines not measured yet (see
  // EditorHost::LayOutLater); false when none is left.
  bool LayOutSome();

 private:
  struct Change {
    int at = 0;
    ControlText removed;
    ControlText inserted;
  };
  struct Step {
    std::vector<Change> changes;  // applied in order
    Selection before, after;
    EditKind kind = EditKind::kOther;
  };

  // The document's change, told to the lines; shifts the selection and the
  // top as an edit there shifts them (an insertion at the top shows at the
  // top).
  void Replace(int from, int to, std::u16string_view text);
  // The same, told to the host as a change of its own.
  void ReplaceTold(int from, int to, std::u16string_view text);
  void Record(Change change, const Selection& before, EditKind kind);
  // Tells the host of `change`, without the units it left as they were at
  // either end.
  void TellChange(const Change& change);
  bool StepHistory(bool back);
  void SetTop(int position, bool keep_anchor = false);
  void Selected(bool made_by_user = true);
  int NextCharacter(int position) const;
  int PreviousCharacter(int position) const;
  // The platform's word segments around `position`, within its paragraph:
  // positions [from, to) of the text, the segments relative to `from`.
  struct Segments {
    int from = 0;
    int to = 0;
    std::vector<WordSegment> segments;
  };
  std::optional<Segments> SegmentsAround(int position);
  int NextWord(int position);
  int PreviousWord(int position);
  TextSpan WordAround(int position);
  TextSpan ParagraphAround(int position);
  int VerticalMove(int position, int lines, bool extend);
  bool Move(Command command, bool extend);
  bool DeleteTo(int to, EditKind kind);
  void Copy();
  bool Cut();
  bool Paste();
  void SelectAll();
  // Extends a drag's selection to `position`, by words or paragraphs after
  // a double or triple click.
  void DragTo(int position);

  BoxDocument* document_;
  EditTarget* target_;
  EditorHost* host_;
  Platform platform_;
  BoxLines lines_;
  bool read_only_ = false;

  double width_ = 1;
  double height_ = 1;
  double line_height_ = 16;

  Selection selection_;
  // The caret's position while End has put it at the end of a line the view
  // cut there, which is also the next line's start; -1 otherwise.
  int line_end_caret_ = -1;
  double wanted_x_ = -1;  // the x that up and down keep; negative: the caret's
  // The first position shown (a line start once made whole), and the
  // position the user or the program scrolled to, which a new width brings
  // to the top again.
  int top_ = 0;
  int top_anchor_ = 0;

  std::vector<Step> undo_;
  std::vector<Step> redo_;
  bool grouping_ = false;  // the edits join the last step (a drag's move)

  // The mouse.
  enum class Drag { kNone, kSelecting, kPending, kText };
  Drag drag_ = Drag::kNone;
  int clicks_ = 0;  // 1, 2 or 3: the last press's count
  TextSpan dragged_unit_;  // the word or paragraph a double or triple click took
  double press_x_ = 0, press_y_ = 0;
  std::int64_t press_time_ = 0;
  double mouse_x_ = 0, mouse_y_ = 0;
  bool auto_scrolling_ = false;
  int wheel_remainder_ = 0;
};

}  // namespace quorbel::box
