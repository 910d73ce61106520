// An edit box that holds its text as code page 936 bytes, as an ANSI edit
// control does, and shows it in a BoxView: the box model of
// platform/box (bytes, selection, the pending change, the room check, the
// user's edits back to bytes) and its glue to the widget.  A line break takes
// one character of the view.
//
// The glue: the view is brought up to date once, when control returns to the
// event loop (or before the widget handles any event), so a handler that
// appends a million pieces lays the text out once; the document's
// contentsChange reports what the user did, as it happens.
//
// A box holds lines of up to kMaxLineBytes bytes (192 MiB, the listing of 64
// MiB of text, which bench/huge_inputs shows in 1.5 GB with every key under
// 25 ms, anywhere in the listing) and a text of up to kMaxTextBytes, since
// positions are 32-bit.  The view measures a line from its paragraph's start,
// and after an edit that shifts every later break (a run without spaces of
// characters of one width) it measures again as far as it shows, so the cost
// of the first jump far past such an edit grows with the longest line, which
// is why it has a limit at all.  Asked by the program to hold more, SetText
// changes nothing and says so, so that a command can warn and keep both
// boxes; ReplaceSelection, which the program only uses to append after a
// command has checked the room, reports the size of the text it was asked to
// hold as an allocation that cannot be had (ReportAllocationFailure,
// conversion/heap.h), which ends in the failure report.  A paste or drop
// that would pass the limit is refused, as an edit control takes no input
// beyond its limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "conversion/text.h"
#include "platform/box/box_model.h"
#include "platform/qt/box_view.h"

namespace quorbel::qt {

inline constexpr std::size_t kMaxLineBytes = box::kMaxLineBytes;
inline constexpr std::size_t kMaxTextBytes = 0x7FFFFFFE;

// Makes every box take lines of at most `bytes` (kMaxLineBytes again for
// kMaxLineBytes), so that tests can reach the limit with short texts.
void SetMaxLineBytesForTesting(std::size_t bytes);
// The longest line a box takes now: kMaxLineBytes, unless a test set another.
std::size_t MaxLineBytes();

class EditBox : public BoxView, private box::BoxControl {
 public:
  explicit EditBox(QWidget* parent = nullptr);

  // The box's bytes, selection and the program's primitives on them (the
  // seam's edit calls reach them through platform::BoxOf).
  box::BoxModel& Model() { return model_; }
  const box::BoxModel& Model() const { return model_; }

  // Brings the view up to date now.
  void SyncView();
  bool ViewIsCurrent() const { return model_.IsCurrent(); }

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // box::BoxControl.
  std::size_t MaxLineBytes() const override;
  std::pair<std::size_t, std::size_t> SelectionUnits() override;
  void ScheduleFlush() override;
  void ShowText(std::u16string_view text) override;
  void ShowChange(std::size_t from, std::size_t to, std::u16string_view text) override;
  void Select(std::size_t anchor_unit, std::size_t caret_unit) override;
  void ScrollToCaret() override { ensureCursorVisible(); }

  void HideSelectionWithoutFocus();
  void OnContentsChange(int pos, int removed, int added);
  int ViewLength() const;

  box::BoxModel model_;
  bool sync_posted_ = false;
  bool applying_ = false;  // the change to the view is ours, not the user's
};

}  // namespace quorbel::qt
