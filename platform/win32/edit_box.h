// An edit box on Win32: its text held as code page 936 bytes, shown by a
// Unicode EDIT control through the lossless view of conversion/cp936, so that
// the box holds and lists the same bytes on every Windows, whatever its ANSI
// code page.  The box model of platform/box (bytes, selection, the pending
// change, the room check, the user's edits back to bytes) and its glue to the
// control, where a line break is "\r\n", two units.
//
// The glue: the control is brought up to date once: when control returns to
// a message loop (ours flushes before it takes a message, and a posted
// message reaches any other loop), before the control handles any message of
// its own (the user's input, a paint, a question from elsewhere), and before
// a message box opens or the process ends (FlushEditBoxes).  One
// EM_REPLACESEL per appended piece would cost about a millisecond each under
// Wine; a handler that appends a million pieces updates the control once.
// Whatever the user does to the control (typing, pasting, cutting, undo, an
// input method) becomes bytes as it happens (EN_CHANGE, which tells only the
// control's new text).  The program's own changes cannot be undone.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "conversion/text.h"
#include "platform/box/box_model.h"

namespace quorbel::win32 {

// The most an edit box holds, in bytes: what an EDIT control holds when its
// limit is raised as far as it goes (EM_LIMITTEXT with 0).  The control shows
// a box's bytes in at most as many UTF-16 units.
inline constexpr std::size_t kMaxEditBytes = 0x7FFFFFFE;

class EditBox : private box::BoxControl {
 public:
  // The box of `edit`, a Unicode EDIT control; AttachEditBox makes one.
  explicit EditBox(HWND edit);
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  HWND Window() const { return edit_; }

  // The box's bytes, selection and the program's primitives on them (the
  // seam's edit calls reach them through platform::BoxOf).  A text longer
  // than kMaxEditBytes is refused by SetText and reported by
  // ReplaceSelection as an allocation that cannot be had (the failure
  // report).
  box::BoxModel& Model() { return model_; }
  const box::BoxModel& Model() const { return model_; }

  // Brings the control up to date with the bytes, selection and scrolling.
  void Flush();
  bool IsCurrent() const { return model_.IsCurrent(); }

 private:
  friend LRESULT CALLBACK EditBoxProcedure(HWND, UINT, WPARAM, LPARAM);
  friend EditBox* AttachEditBox(HWND edit);
  friend void OnEditChange(HWND edit);

  // box::BoxControl.
  std::size_t MaxLineBytes() const override { return kMaxEditBytes; }
  std::pair<std::size_t, std::size_t> SelectionUnits() override;
  void ScheduleFlush() override;
  void ShowText(std::u16string_view text) override;
  void ShowChange(std::size_t from, std::size_t to, std::u16string_view text) override;
  void Select(std::size_t anchor_unit, std::size_t caret_unit) override {
    SendMessageW(edit_, EM_SETSEL, anchor_unit, caret_unit);
  }
  void ScrollToCaret() override { SendMessageW(edit_, EM_SCROLLCARET, 0, 0); }

  // Subclasses the control (SetWindowLongPtrW) and takes its text.
  void Attach();
  LRESULT Handle(UINT message, WPARAM w_param, LPARAM l_param);
  void OnChange();
  // The control's changes are ours, not the user's.
  bool ChangingControl() const { return model_.Flushing() || repairing_; }

  HWND edit_;
  WNDPROC original_ = nullptr;
  box::BoxModel model_;
  bool flush_posted_ = false;
  bool repairing_ = false;
};

// Makes `edit`, a Unicode EDIT control, a box; it lives until the control
// is destroyed.
EditBox* AttachEditBox(HWND edit);
// The box of `edit`, or null.
EditBox* FindEditBox(HWND edit);
// Brings every box's control up to date.
void FlushEditBoxes();
// The control `edit` reports that its text has changed (EN_CHANGE, which goes
// to the window that was its parent when it was created).
void OnEditChange(HWND edit);

}  // namespace quorbel::win32
