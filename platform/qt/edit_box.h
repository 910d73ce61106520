// An edit box that holds its text as code page 936 bytes, as an ANSI edit
// control does, and shows it in a QPlainTextEdit.
//
// The bytes are the truth.  The primitives below change them at once and
// cost what they touch: the length is O(1), and an append at the end costs
// the appended piece.  The view is brought up to date once, when control
// returns to the event loop (or before the widget handles any event), so a
// handler that appends a million pieces lays the text out once.
//
// The view is lossless (platform/qt/cp936.h): every byte string set into a
// box reads back byte for byte, and survives the user's edits elsewhere in
// the box.  What the user types or pastes is turned into bytes as it arrives:
// Enter gives CR LF, a character outside the code page gives "?".
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <cstdint>

#include "conversion/text.h"

namespace quorbel::qt {

class EditBox : public QPlainTextEdit {
 public:
  explicit EditBox(QWidget* parent = nullptr);

  // The edit-control primitives; positions and lengths count bytes.
  std::int32_t TextLength() const;
  Text GetText() const;
  void SetText(TextView text);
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
};

}  // namespace quorbel::qt
