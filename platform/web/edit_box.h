// An edit box in the page: the box model of platform/box (bytes in code page
// 936, the selection, the pending change, the room check, the user's edits
// back to bytes) and its glue to a <textarea>.  A line break takes one unit
// of the textarea's value ('\n').
//
// The textarea is brought up to date once, when the program waits for the
// user again or before a message box opens: a handler that appends a million
// pieces sets the textarea's value once.  What the user does to the textarea
// reaches the model as the change it made to the text (dom.js finds it), in
// the order it happened.
//
// A box holds lines of up to kMaxLineBytes (64 MiB: a textarea of more makes
// the browser itself slow to the point of seeming stuck, and the program's
// memory is at most 2 GiB).  Asked to hold more, SetText changes nothing
// and says so, so that a command can warn and keep both boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "conversion/text.h"
#include "platform/box/box_model.h"
#include "platform/web/dom.h"

namespace quorbel::web {

inline constexpr std::size_t kMaxLineBytes = 64 * 1024 * 1024;
// Makes every box take lines of at most `bytes` when that is less than
// kMaxLineBytes (0 changes nothing): the page's address may ask for it.
void LowerMaxLineBytes(std::size_t bytes);
// The longest line a box takes now.
std::size_t MaxLineBytes();

class EditBox : private box::BoxControl {
 public:
  explicit EditBox(Unit unit);
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  box::BoxModel& Model() { return model_; }

  // Brings the textarea up to date, if the model has a change for it.
  void Sync();
  // The user changed the textarea's text as `input` says.
  void TakeInput(const BoxInput& input);
  // Whether the user's typing or paste of `text` (the textarea's units) over
  // the textarea's selection leaves every line within MaxLineBytes: a box
  // refuses what does not fit, as an edit control takes no input beyond its
  // limit.
  bool HasRoomForInput(std::u16string_view text);

 private:
  std::size_t MaxLineBytes() const override { return web::MaxLineBytes(); }
  std::pair<std::size_t, std::size_t> SelectionUnits() override { return DomBoxSelection(unit_); }
  void ScheduleFlush() override {}
  void ShowText(std::u16string_view text) override { DomSetBoxText(unit_, text); }
  void ShowChange(std::size_t from, std::size_t to, std::u16string_view text) override {
    DomChangeBoxText(unit_, from, to, text);
  }
  void Select(std::size_t anchor_unit, std::size_t caret_unit) override {
    DomSelectInBox(unit_, anchor_unit, caret_unit);
  }
  void ScrollToCaret() override { DomScrollBoxToCaret(unit_); }

  Unit unit_;
  box::BoxModel model_;
};

// The box of `unit`, made when its control is created; nullptr for any
// other unit.
EditBox* FindEditBox(Unit unit);
EditBox& MakeEditBox(Unit unit);
// Brings every box's textarea up to date.
void SyncEditBoxes();

}  // namespace quorbel::web
