// The messages of an EDIT control that other programs, screen readers and
// the seam send a box, answered in EDIT's own units, where a line break is
// "\r\n", two units.
#include "platform/win32/box_view.h"

#include <algorithm>
#include <string>

namespace quorbel::win32 {

std::size_t BoxView::EditUnitOf(int position) const {
  position = std::clamp(position, 0, Length());
  return static_cast<std::size_t>(position) + static_cast<std::size_t>(box_.Document().ParagraphIndexAt(position));
}

int BoxView::PositionOfEditUnit(std::size_t unit) const {
  const box::BoxDocument& document = box_.Document();
  const int paragraphs = document.ParagraphIndexAt(Length()) + 1;
  // The last paragraph whose EDIT start (its start plus the CR LFs before
  // it) is at or before `unit`.
  int low = 0;
  int high = paragraphs - 1;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (static_cast<std::size_t>(document.ParagraphStart(middle)) + static_cast<std::size_t>(middle) <= unit) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  const int end = low + 1 < paragraphs ? document.ParagraphStart(low + 1) - 1 : Length();
  // Between the CR and the LF of a break: before the break.
  return static_cast<int>(std::min<std::size_t>(unit - static_cast<std::size_t>(low), static_cast<std::size_t>(end)));
}

LRESULT BoxView::GetText(std::size_t size, wchar_t* buffer) {
  if (buffer == nullptr || size == 0) return 0;
  std::size_t copied = 0;
  for (char16_t ch : Text()) {
    if (ch == u'\n') {
      if (copied + 2 > size - 1) break;
      buffer[copied++] = L'\r';
      buffer[copied++] = L'\n';
    } else {
      if (copied + 1 > size - 1) break;
      buffer[copied++] = static_cast<wchar_t>(ch);
    }
  }
  buffer[copied] = L'\0';
  return static_cast<LRESULT>(copied);
}

void BoxView::SetSelectionFromEdit(std::int32_t start, std::int32_t end) {
  // As EM_SETSEL: start -1 removes the selection and keeps the caret; a
  // negative end is the text's end.  The view stays where it is.
  const Selection now = CurrentSelection();
  if (start == -1) {
    editor_.SetSelection(now.caret, now.caret);
    return;
  }
  const std::size_t length = EditLength();
  const std::size_t from = start < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(start), length);
  const std::size_t to = end < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(end), length);
  Flush();
  editor_.Select(PositionOfEditUnit(from), PositionOfEditUnit(to));
  Model().SelectionMayHaveMoved();
}

int BoxView::LineIndexOf(int position) {
  box::BoxLines& lines = editor_.Lines();
  const box::BoxLines::Line target = editor_.LineAt(position);
  box::BoxLines::Line line = lines.FirstLine();
  int index = 0;
  while (line.start < target.start && lines.NextLine(&line)) ++index;
  return index;
}

int BoxView::LineStartOfIndex(int index) {
  box::BoxLines& lines = editor_.Lines();
  box::BoxLines::Line line = lines.FirstLine();
  for (int i = 0; i < index; ++i) {
    if (!lines.NextLine(&line)) return -1;
  }
  return line.start;
}

bool BoxView::EditFromElsewhere(int from, int to, std::wstring_view text, box::EditKind kind) {
  const box::ControlText units = WithLineBreaks(text);
  return editor_.Edit(from, to, std::u16string_view(units.data(), units.size()), kind);
}

std::optional<LRESULT> BoxView::EditMessage(UINT message, WPARAM w_param, LPARAM l_param) {
  const Selection selection = CurrentSelection();
  switch (message) {
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(EditLength());
    case WM_GETTEXT:
      return GetText(static_cast<std::size_t>(w_param), reinterpret_cast<wchar_t*>(l_param));
    case WM_SETTEXT: {
      // A new text from elsewhere is taken as the user's.  EDIT's limit
      // does not hold it back, the box's longest line does: refused, it
      // changes nothing and says so.
      const auto* text = reinterpret_cast<const wchar_t*>(l_param);
      const std::wstring_view wide = text != nullptr ? std::wstring_view(text) : std::wstring_view();
      const bool taken = EditFromElsewhere(0, Length(), wide, box::EditKind::kSetText) ||
                         (wide.empty() && Length() == 0);
      if (!taken) return FALSE;
      modified_ = false;
      editor_.ForgetHistory();
      editor_.SetSelection(0, 0);
      return TRUE;
    }
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(EditUnitOf(selection.Start()));
      const auto end = static_cast<DWORD>(EditUnitOf(selection.End()));
      if (w_param != 0) *reinterpret_cast<DWORD*>(w_param) = start;
      if (l_param != 0) *reinterpret_cast<DWORD*>(l_param) = end;
      // Both ends in the words of the answer, or -1 when one does not fit.
      if (start > 0xFFFF || end > 0xFFFF) return -1;
      return MAKELRESULT(start, end);
    }
    case EM_SETSEL:
      SetSelectionFromEdit(static_cast<std::int32_t>(w_param), static_cast<std::int32_t>(l_param));
      return 0;
    case EM_REPLACESEL: {
      // Works on a read-only box too.
      const auto* text = reinterpret_cast<const wchar_t*>(l_param);
      EditFromElsewhere(selection.Start(), selection.End(), text != nullptr ? std::wstring_view(text) : std::wstring_view(),
                        box::EditKind::kMessage);
      if (w_param == FALSE) editor_.ForgetHistory();
      return 0;
    }
    case EM_UNDO:
    case WM_UNDO:
      // EDIT's undo takes back the last step, and again redoes it.
      return editor_.Run(editor_.CanUndo() ? box::Command::kUndo : box::Command::kRedo) ? TRUE : FALSE;
    case EM_CANUNDO:
      // Whether EM_UNDO would do anything: take back a step, or redo one.
      return editor_.CanUndo() || editor_.CanRedo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      editor_.ForgetHistory();
      return 0;
    case EM_SCROLLCARET:
      editor_.ShowCaretLine();
      PlaceSystemCaret();
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      return LineIndexOf(editor_.TopLine().start);
    case EM_LINESCROLL:
      editor_.ScrollLines(static_cast<int>(l_param));
      return TRUE;
    case EM_LINEINDEX: {
      const int index = static_cast<int>(w_param) < 0 ? LineIndexOf(selection.caret) : static_cast<int>(w_param);
      const int start = LineStartOfIndex(index);
      return start < 0 ? -1 : static_cast<LRESULT>(EditUnitOf(start));
    }
    case EM_LINEFROMCHAR: {
      const int position = static_cast<int>(w_param) < 0 ? selection.Start()
                                                          : PositionOfEditUnit(static_cast<std::size_t>(w_param));
      return LineIndexOf(position);
    }
    case EM_LINELENGTH: {
      const int position = static_cast<int>(w_param) < 0 ? selection.Start()
                                                          : PositionOfEditUnit(static_cast<std::size_t>(w_param));
      const box::BoxLines::Line line = editor_.LineAt(position);
      return static_cast<LRESULT>(EditUnitOf(line.end) - EditUnitOf(line.start));
    }
    case EM_GETLINE: {
      // The line's text, as many units as the buffer's first word says,
      // with no terminating zero; 0 for no such line.
      auto* buffer = reinterpret_cast<wchar_t*>(l_param);
      const auto index = static_cast<int>(w_param);
      if (buffer == nullptr || index < 0) return 0;
      const std::size_t size = *reinterpret_cast<const WORD*>(buffer);
      const int start = LineStartOfIndex(index);
      if (start < 0) return 0;
      const box::BoxLines::Line line = editor_.LineAt(start);
      const std::u16string_view text = box_.Document().Text(
          line.start, line.start + static_cast<int>(std::min(size, static_cast<std::size_t>(line.end - line.start))));
      std::copy(text.begin(), text.end(), buffer);
      return static_cast<LRESULT>(text.size());
    }
    case EM_GETLINECOUNT: {
      box::BoxLines& lines = editor_.Lines();
      box::BoxLines::Line line = lines.FirstLine();
      int count = 1;
      while (lines.NextLine(&line)) ++count;
      return count;
    }
    case EM_LIMITTEXT:  // EM_SETLIMITTEXT is the same message
      limit_ = w_param == 0 ? 0xFFFFFFFFu : static_cast<std::size_t>(w_param);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(static_cast<DWORD>(limit_));
    case EM_SETREADONLY: {
      editor_.SetReadOnly(w_param != 0);
      const LONG style = GetWindowLongW(window_, GWL_STYLE);
      SetWindowLongW(window_, GWL_STYLE, w_param != 0 ? style | ES_READONLY : style & ~ES_READONLY);
      Invalidate();
      return TRUE;
    }
    case EM_GETMODIFY:
      return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY:
      modified_ = w_param != 0;
      return 0;
    case EM_POSFROMCHAR: {
      // -1 for no character; else the place of its line however far from
      // the view, above it negative.
      if (w_param >= EditLength()) return -1;
      const int position = PositionOfEditUnit(static_cast<std::size_t>(w_param));
      const box::BoxLines::Line line = editor_.LineAt(position);
      const POINT point = PlaceOf(position, line);
      const int y = editor_.SignedRowOf(line) * LineHeight();
      return MAKELRESULT(static_cast<WORD>(point.x), static_cast<WORD>(y));
    }
    case EM_CHARFROMPOS: {
      // -1 outside the client area, as EDIT answers.
      const POINT point = {static_cast<short>(LOWORD(l_param)), static_cast<short>(HIWORD(l_param))};
      RECT client;
      GetClientRect(window_, &client);
      if (!PtInRect(&client, point)) return -1;
      const int position = PositionAt(point);
      return MAKELRESULT(static_cast<WORD>(EditUnitOf(position)), static_cast<WORD>(LineIndexOf(position)));
    }
    case EM_GETRECT:
      if (l_param != 0) *reinterpret_cast<RECT*>(l_param) = FormatRect();
      return 0;
    case EM_GETMARGINS:
      return MAKELRESULT(margin_left_, margin_right_);
    case EM_SETMARGINS:
      SetMargins(w_param, LOWORD(l_param), HIWORD(l_param));
      Invalidate();
      return 0;
    case WM_CUT:
      editor_.Run(box::Command::kCut);
      return 0;
    case WM_COPY:
      editor_.Run(box::Command::kCopy);
      return 0;
    case WM_PASTE:
      editor_.Run(box::Command::kPaste);
      return 0;
    case WM_CLEAR:
      editor_.RunMenuItem(box::MenuItem::kDelete);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace quorbel::win32
