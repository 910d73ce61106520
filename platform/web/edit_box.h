// An edit box in the page: the box model of platform/box (bytes in code page
// 936, the selection, the pending change, the room check, the user's edits
// back to bytes) and its glue to the box's view of our own (box_view.h).  A
// line break takes one unit of the view's text ('\n').
//
// The view is brought up to date once, when the program waits for the user
// again or before a message box opens: a handler that appends a million
// pieces changes the view once.  What the user does in the view reaches the
// model as the change it made to the text, in the order it happened.
//
// A box holds lines of up to kMaxLineBytes (64 MiB: the program's memory is
// at most 2 GiB, and a box's bytes, its view's text and a command's result
// share it).  Asked to hold more, SetText changes nothing
// and says so, so that a command can warn and keep both boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "conversion/text.h"
#include "platform/box/box_model.h"
#include "platform/web/box_view.h"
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
  EditBox(Unit unit, bool read_only);
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  box::BoxModel& Model() { return model_; }
  BoxView& View() { return view_; }

  // Brings the view up to date, if the model has a change for it.
  void Sync();
  // The user replaced units [from, from + removed) of the view's text by
  // `inserted`, leaving `units_now` units with the caret at `caret`.
  void TakeInput(std::size_t from, std::size_t removed, std::u16string_view inserted, std::size_t units_now,
                 std::size_t caret);
  // The user's edit in the view, in the program's turn.
  void TakeEdit(const BoxEdit& edit);
  // Whether the user's typing or paste of `text` (the view's units) over
  // the view's selection leaves every line within MaxLineBytes: a box
  // refuses what does not fit, as an edit control takes no input beyond its
  // limit.
  bool HasRoomForInput(std::u16string_view text);

 private:
  std::size_t MaxLineBytes() const override { return web::MaxLineBytes(); }
  std::pair<std::size_t, std::size_t> SelectionUnits() override { return view_.Selection(); }
  void ScheduleFlush() override {}
  void ShowText(std::u16string_view text) override { view_.SetText(text); }
  void ShowChange(std::size_t from, std::size_t to, std::u16string_view text) override {
    view_.Change(from, to, text);
  }
  void Select(std::size_t anchor_unit, std::size_t caret_unit) override {
    view_.Select(anchor_unit, caret_unit);
  }
  void ScrollToCaret() override { view_.ScrollToCaret(); }

  BoxView view_;
  box::BoxModel model_;
};

// The box of `unit`, made when its control is created; nullptr for any
// other unit.
EditBox* FindEditBox(Unit unit);
EditBox& MakeEditBox(Unit unit, bool read_only);
// Brings every box's view up to date.
void SyncEditBoxes();

}  // namespace quorbel::web
