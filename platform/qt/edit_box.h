// An edit box that holds its text as code page 936 bytes, as an ANSI edit
// control does, and shows it in a QPlainTextEdit.
//
// The bytes are the truth.  The primitives below change them at once and
// cost what they touch: the length is O(1), and an append at the end costs
// the appended piece.  The view is brought up to date once, when control
// returns to the event loop (or before the widget handles any event), so a
// handler that appends a million pieces lays the text out once.
//
// The view is lossless (conversion/cp936.h): every byte string set into a
// box reads back byte for byte, and survives the user's edits elsewhere in
// the box.  What the user types or pastes is turned into bytes as it arrives:
// Enter gives CR LF, a character outside the code page gives "?".
//
// A box holds as much text as its view can show.  Qt lays out each line of a
// QPlainTextEdit (a paragraph: the text between two CR LF) in one piece, and
// a line of much more than 64 million characters is beyond it: Qt 6.4 shows
// nothing of one of 70 million and overflows its own layout buffers (and
// crashes) on one of 200 million.  So no line of a box may pass kMaxLineBytes
// bytes (a line never has more characters than bytes), nor its whole text
// kMaxTextBytes, since positions are 32-bit.  Asked by the program to hold
// more, SetText changes nothing and says so, so that a command can warn and
// keep both boxes; ReplaceSelection, which the program only uses to append
// after a command has checked the room, reports the size of the text it was
// asked to hold as an allocation that cannot be had (ReportAllocationFailure,
// conversion/heap.h), which ends in the failure report.  A paste or drop
// that would pass the limit is refused, as an edit control takes no input
// beyond its limit.
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "conversion/text.h"

namespace quorbel::qt {

inline constexpr std::size_t kMaxLineBytes = 48 * 1024 * 1024;
inline constexpr std::size_t kMaxTextBytes = 0x7FFFFFFE;

// Makes every box take lines of at most `bytes` (kMaxLineBytes again for
// kMaxLineBytes), so that tests can reach the limit with short texts.
void SetMaxLineBytesForTesting(std::size_t bytes);
// The longest line a box takes now: kMaxLineBytes, unless a test set another.
std::size_t MaxLineBytes();

class EditBox : public QPlainTextEdit {
 public:
  explicit EditBox(QWidget* parent = nullptr);

  // The edit-control primitives; positions and lengths count bytes.
  std::int32_t TextLength() const;
  Text GetText() const;
  // Gives false, and changes nothing, when the box cannot hold the text.
  bool SetText(TextView text);
  void SetSelection(std::int32_t start, std::int32_t end);
  void ScrollCaret();
  void ReplaceSelection(TextView text);

  // The selection as byte offsets: where it started and where the caret is.
  std::size_t SelectionAnchor();
  std::size_t Caret();

  // Brings the view up to date now.
  void SyncView();
  bool ViewIsCurrent() const;

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // A place that is a character boundary both in the view and in the bytes.
  struct Boundary {
    int pos = 0;
    std::size_t byte = 0;
  };
  enum class Pending { kNone, kAppend, kAll };

  void ScheduleSync();
  void RebuildView();
  void AppendToView();
  void ApplySelectionToView();
  void TakeSelectionFromView();
  void OnContentsChange(int pos, int removed, int added);
  void RereadAllFromView();

  Boundary StartFor(int pos) const;
  Boundary StartForByte(std::size_t byte) const;
  Boundary WalkToPos(int pos, Boundary* previous = nullptr) const;
  Boundary WalkToByte(std::size_t byte) const;
  int PosOfByte(std::size_t byte) const;
  int ViewLength() const;

  // Whether the box can hold its text with bytes [from, to) replaced by
  // `text`: no line longer than kMaxLineBytes, no text longer than
  // kMaxTextBytes.  Costs `text` and, unless the change is an append, the
  // lines it touches.  `last_line` receives the length the last line will
  // have, when the change reaches it; NoteLastLine keeps it once the change
  // is made.
  bool HasRoomFor(std::size_t from, std::size_t to, TextView text, std::optional<std::size_t>* last_line);
  void NoteLastLine(const std::optional<std::size_t>& last_line);
  std::size_t LastLineBytes();

  Text bytes_;

  // The selection in bytes; authoritative unless the user has moved the
  // view's cursor since (selection_in_bytes_ false).
  bool selection_in_bytes_ = true;
  std::size_t sel_anchor_ = 0;
  std::size_t sel_caret_ = 0;

  Pending pending_ = Pending::kNone;
  std::size_t synced_length_ = 0;  // with kAppend: the bytes the view shows
  bool selection_pending_ = false;
  bool scroll_pending_ = false;
  bool sync_posted_ = false;
  bool syncing_ = false;
  bool applying_ = false;  // the change to the view is ours, not the user's
  int view_units_ = 0;     // characters in the view, kept to check Qt's reports

  // A boundary near the last edit, so that mapping a position near it does
  // not walk the whole text.  Always valid for the current bytes.
  Boundary anchor_;

  // The bytes after the last CR LF, kept across appends so that checking
  // an append's room costs the appended piece only.
  std::size_t last_line_bytes_ = 0;
  bool last_line_known_ = true;
};

}  // namespace quorbel::qt
