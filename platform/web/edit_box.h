// An edit box in the page: the one box of platform/box (box::EditBox: the
// bytes in code page 936, the text its view shows, and the editor with its
// keys, selection, undo history, mouse and scrolling) on the page's
// services, and its view (box_view.h), which paints the rows the editor
// hands it and delivers the page's events to it.  A line break takes one
// unit of the view's text ('\n').
//
// This glue is the editor's host: what only the page can give (the word
// letters as the browser reads them, the clipboard through the browser's
// copy, cut and paste events, a timer for the drag that scrolls, the wait
// cursor) and where the editor's notices go (the view paints again, the
// accessible textarea is made anew).
//
// The view is brought up to date once, when the program waits for the user
// again or before a message box opens: a handler that appends a million
// pieces changes the view once.  What the user does reaches the editor in
// the order it happened: the edits through the program's queue (TakeEdit),
// the rest at once (box_view.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/box/edit_box.h"
#include "platform/web/box_view.h"
#include "platform/web/dom.h"

namespace quorbel::web {

// The longest line a box of the page takes: less than the desktop's
// (box::kMaxLineBytes), because the page's memory is at most 2 GiB and a
// box's bytes, its view's text and a command's result share it.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024 * 1024;
// Makes every box made after it take lines of at most `bytes` when that is
// less than kMaxLineBytes (0 changes nothing): the page's address may ask
// for it.
void LowerMaxLineBytes(std::size_t bytes);
// The longest line a box takes.
std::size_t MaxLineBytes();

class EditBox final : private box::BoxHost {
 public:
  EditBox(Unit unit, bool read_only);
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  box::BoxModel& Model() { return box_.Model(); }
  box::BoxEditor& Editor() { return box_.Editor(); }
  BoxView& View() { return view_; }

  // Brings the view up to date, if the model has a change for it.
  void Sync() { box_.Flush(); }
  // The user's edit that the page queued, in the program's turn.
  void TakeEdit(const BoxEdit& edit);
  // Puts the selection on the clipboard, in the copy or cut event the page
  // is handling; false when there is nothing to put there (no selection, or
  // a cut in a read-only box).
  bool Copy(bool for_cut);

 private:
  // box::BoxHost.
  bool IsWordUnit(char16_t unit) override;
  // The browser's word segmenter (Intl.Segmenter), where it has one: it
  // finds the words of Chinese text as a textarea's double click does.
  std::optional<std::vector<box::WordSegment>> WordSegments(std::u16string_view text) override {
    return DomWordSegments(text);
  }
  std::optional<std::u16string> ClipboardText() override { return pasted_; }
  // A page may read the clipboard only in a paste event: the menu's Paste
  // is offered whenever the box takes input, as a textarea's is; it brings
  // what the clipboard holds, or nothing.
  bool ClipboardHasText() override { return true; }
  void SetClipboardText(std::u16string_view text) override { DomSetClipboardText(text); }
  void SetAutoScrollTimer(bool on) override { DomAutoScroll(unit_, on, box::kAutoScrollMs); }
  void Invalidate() override { view_.SchedulePaint(); }
  void TextChanged(int position, std::u16string_view removed, std::u16string_view inserted) override;
  // The page's reader reads the hidden textarea, given anew: no change's
  // text is needed.
  bool HearsRemovedText() override { return false; }
  void SelectionChanged() override { view_.SchedulePaint(); }
  void Busy(bool busy) override;
  // A long text's lines are measured ahead, a step in each of the page's
  // idle turns (DomLayOutLater, quorbel_box_lay_out).
  void LayOutLater() override { DomLayOutLater(unit_); }
  // A page cannot read the desktop's double-click time or distance: those
  // of the desktops' defaults.
  int DoubleClickMs() override { return 500; }
  double DoubleClickDistance() override { return 4; }
  double DragDistance() override { return 4; }
  int WheelLines() override { return kWheelLines; }
  // The program's loop brings every box up to date before it waits
  // (SyncEditBoxes): nothing to arrange.
  void ScheduleFlush() override {}

  Unit unit_;
  box::EditBox box_;
  BoxView view_;
  // The text of the browser's paste event while the editor pastes it: a
  // page can read the clipboard only there.
  std::optional<std::u16string> pasted_;
};

// The box of `unit`, made when its control is created; nullptr for any
// other unit.
EditBox* FindEditBox(Unit unit);
EditBox& MakeEditBox(Unit unit, bool read_only);
// Brings every box's view up to date.
void SyncEditBoxes();

}  // namespace quorbel::web
