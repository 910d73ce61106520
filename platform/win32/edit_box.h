// An edit box on Win32: its text held as code page 936 bytes, shown by a
// Unicode EDIT control through the lossless view of conversion/cp936, so that
// the box holds and lists the same bytes on every Windows, whatever its ANSI
// code page.
//
// The bytes are the truth.  The primitives below change them at once and
// cost what they touch: the length is O(1), and an append at the end costs
// the appended piece.  The control is brought up to date once: when control
// returns to a message loop (ours flushes before it takes a message, and a
// posted message reaches any other loop), before the control handles any
// message of its own (the user's input, a paint, a question from elsewhere),
// and before a message box opens or the process ends (FlushEditBoxes).  One
// EM_REPLACESEL per appended piece would cost about a millisecond each under
// Wine; a handler that appends a million pieces updates the control once.
//
// The view is lossless: every byte string set into a box reads back byte for
// byte.  A CR LF is a line break ("\r\n" in the control); a lone CR, a lone
// LF and a byte that begins no character show as stand-ins that map back to
// the same bytes.  Whatever the user does to the control (typing, pasting,
// cutting, undo, an input method) becomes bytes as it happens (EN_CHANGE):
// Enter gives CR LF, a character outside the code page "?", which the
// control then shows too.  The program's own changes cannot be undone.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "conversion/text.h"

namespace quorbel::win32 {

class EditBox {
 public:
  // The box of `edit`, a Unicode EDIT control; AttachEditBox makes one.
  explicit EditBox(HWND edit);
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  HWND Window() const { return edit_; }

  // The edit-control primitives of platform/platform.h; positions and
  // lengths count bytes.
  std::int32_t TextLength() const;
  const Text& Bytes() const { return bytes_; }
  // Gives false, and changes nothing, when the text is longer than the
  // control holds (kMaxEditBytes).
  bool SetText(TextView text);
  void SetSelection(std::int32_t start, std::int32_t end);
  void ScrollCaret();
  // A text that would make the box longer than kMaxEditBytes is reported as
  // an allocation that cannot be had (the failure report).
  void ReplaceSelection(TextView text);

  // Brings the control up to date with the bytes, selection and scrolling.
  void Flush();
  bool IsCurrent() const { return pending_ == Pending::kNone && !selection_pending_ && !scroll_pending_; }

 private:
  friend LRESULT CALLBACK EditBoxProcedure(HWND, UINT, WPARAM, LPARAM);
  friend EditBox* AttachEditBox(HWND edit);
  friend void OnEditChange(HWND edit);

  // A place that is a character boundary both in the bytes and in the
  // control's text (UTF-16 units).
  struct Boundary {
    std::size_t byte = 0;
    std::size_t unit = 0;
  };
  struct Selection {
    std::size_t anchor = 0;
    std::size_t caret = 0;
  };
  enum class Pending { kNone, kAppend, kAll };

  // Subclasses the control (SetWindowLongPtrW) and takes its text.
  void Attach();
  LRESULT Handle(UINT message, WPARAM w_param, LPARAM l_param);
  void ScheduleFlush();
  void RebuildControl();
  void AppendToControl();
  void ApplySelection();
  Selection CurrentSelection() const;
  void OnChange();
  void TakeWholeText();

  std::size_t UnitOfByte(std::size_t byte) const;
  std::size_t ByteOfUnit(std::size_t unit) const;
  Boundary Tail();

  HWND edit_;
  WNDPROC original_ = nullptr;
  Text bytes_;

  // The selection in bytes, when the program set it since the control was
  // last brought up to date; else the control's selection is the one.
  bool selection_in_bytes_ = true;
  Selection selection_;

  Pending pending_ = Pending::kNone;
  std::size_t synced_bytes_ = 0;  // with kAppend: the bytes the control shows
  bool selection_pending_ = false;
  bool scroll_pending_ = false;
  bool flush_posted_ = false;
  bool changing_control_ = false;  // the control's change is ours, not the user's

  // What the control shows, when it is current: its length in units and the
  // start of its last character, which an append may join with.
  std::size_t control_units_ = 0;
  Boundary tail_;
  bool tail_known_ = true;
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
