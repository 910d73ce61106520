// An edit box, once for every platform: the box's bytes (BoxModel), the text
// its view shows (BoxDocument) and its editor (BoxEditor), and the glue
// between them.  The glue is the model's control (BoxControl): the model's
// changes reach the document as the program's, and the editor's edits reach
// the model as the user's, each with its repair.
//
// The view is brought up to date once, when control returns to the event
// loop, which the platform's view arranges when asked (ScheduleFlush), and
// before the user's input reaches the box: a handler that appends a million
// pieces changes the view once.
//
// A box holds lines of up to MaxLineBytes() bytes (kMaxLineBytes, or a
// platform's lower limit that its memory imposes) and a text of up to
// kMaxTextBytes.  Asked by the program to hold more, SetText changes
// nothing and says so, so that a command can warn and keep both boxes; a
// user's edit that would pass them is refused, as an edit control takes no
// input beyond its limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/box/box_document.h"
#include "platform/box/box_editor.h"
#include "platform/box/box_model.h"

namespace quorbel::box {

// What a platform's view adds to the editor's host: when to bring the
// view up to date.
class BoxHost : public EditorHost {
 public:
  // Flush must run once control returns to the event loop.
  virtual void ScheduleFlush() = 0;
};

// Makes every box take lines of at most `bytes` (kMaxLineBytes again for
// that), so that tests can reach the limit with short texts.
void SetMaxLineBytesForTesting(std::size_t bytes);

class EditBox final : private BoxControl, private EditTarget {
 public:
  // `host` outlives the box; `line_limit` is a platform's own longest line
  // when less than kMaxLineBytes.
  EditBox(BoxHost* host, Platform platform, std::size_t line_limit = kMaxLineBytes);
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  BoxModel& Model() { return model_; }
  const BoxModel& Model() const { return model_; }
  BoxEditor& Editor() { return editor_; }
  const BoxDocument& Document() const { return document_; }

  // Brings the view up to date with the bytes, selection and scrolling;
  // does nothing while it does that already.
  void Flush();
  bool IsCurrent() const { return model_.IsCurrent(); }
  // The longest line, in bytes, the box takes now.
  std::size_t MaxLineBytes() const override;

 private:
  // BoxControl.
  std::pair<std::size_t, std::size_t> SelectionUnits() override;
  void ScheduleFlush() override { host_->ScheduleFlush(); }
  void ShowText(std::u16string_view text) override;
  void ShowChange(std::size_t from, std::size_t to, std::u16string_view text) override;
  void Select(std::size_t anchor_unit, std::size_t caret_unit) override;
  void ScrollToCaret() override { editor_.ShowCaretLine(); }

  // EditTarget.
  void BringUpToDate() override;
  bool HasRoomFor(int from, int to, std::u16string_view text) override;
  std::optional<Repair> UserReplaced(int from, int removed, std::u16string_view inserted, int units_now) override;
  void TakeWholeText(std::u16string_view shown, int caret) override;
  void SelectionMoved() override { model_.SelectionMayHaveMoved(); }

  BoxHost* host_;
  std::size_t line_limit_;
  BoxDocument document_;
  BoxModel model_;
  BoxEditor editor_;
  bool applying_ = false;  // the change to the view is the model's
  // A stretch the room check reads in bytes, as the model reads the
  // selection.
  std::optional<std::pair<std::size_t, std::size_t>> asked_units_;
};

}  // namespace quorbel::box
