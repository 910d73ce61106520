// The box view's keys and editing: caret moves by character, word, line,
// page and text, the edit keys and typing, undo and redo, the clipboard's
// text in and out, and the input methods (IMM32).
#include "platform/win32/box_view.h"

#include <imm.h>

#include <algorithm>
#include <string>

namespace quorbel::win32 {
namespace {

bool IsDown(int virtual_key) { return GetKeyState(virtual_key) < 0; }

// A letter or a digit as Windows sees it, or '_'.
bool IsWordUnit(char16_t unit) {
  return unit == u'_' || IsCharAlphaNumericW(static_cast<wchar_t>(unit)) != FALSE;
}

// The text for the word rules, a bounded piece at a time.
box::TextUnits UnitsOf(std::u16string_view text) {
  return [text](int from, int to) {
    return text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  };
}

// The clipboard's text, or nothing.
bool ClipboardText(HWND owner, std::wstring* text) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return false;
  bool found = false;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
      *text = std::wstring(chars, std::find(chars, chars + most, L'\0'));
      GlobalUnlock(data);
      found = true;
    }
  }
  CloseClipboard();
  return found;
}

}  // namespace

int BoxView::NextWord(int position) const {
  return box::WordForward(position, Length(), UnitsOf(Text()), IsWordUnit);
}

int BoxView::PreviousWord(int position) const {
  return box::WordBackward(position, Length(), UnitsOf(Text()), IsWordUnit);
}

box::TextSpan BoxView::WordAround(int position) const {
  return box::WordAt(position, Length(), UnitsOf(Text()), IsWordUnit);
}

bool BoxView::OnKeyDown(WPARAM key) {
  const bool shift = IsDown(VK_SHIFT);
  const bool ctrl = IsDown(VK_CONTROL);
  const int position = selection_.caret;
  const bool selecting = !selection_.Empty();
  const auto move = [&](int to, bool vertical = false) {
    if (!vertical) wanted_x_ = -1;
    MoveCaret(to, shift);
    return true;
  };
  switch (key) {
    case VK_RIGHT:
      if (ctrl) return move(NextWord(position));
      return move(selecting && !shift ? selection_.End() : NextCharacter(position));
    case VK_LEFT:
      if (ctrl) return move(PreviousWord(position));
      return move(selecting && !shift ? selection_.Start() : PreviousCharacter(position));
    case VK_DOWN:
      return move(VerticalMove(position, 1), true);
    case VK_UP:
      return move(VerticalMove(position, -1), true);
    case VK_NEXT:
    case VK_PRIOR: {
      const int lines = (key == VK_NEXT ? 1 : -1) * VisibleLines();
      const int to = VerticalMove(position, lines);
      ScrollLines(lines);
      return move(to, true);
    }
    case VK_HOME:
      if (ctrl) return move(0);
      return move(CaretLine().start);
    case VK_END: {
      if (ctrl) return move(Length());
      const box::BoxLines::Line line = CaretLine();
      const box::CaretPlace place = box::EndOfLine(line.start, line.end, HowLineEnds(line));
      wanted_x_ = -1;
      MoveCaret(place.position, shift, place.at_line_end);
      return true;
    }
    case VK_DELETE:
      if (shift && !ctrl) {
        Cut();
      } else {
        Delete(ctrl);
      }
      return true;
    case VK_INSERT:
      if (ctrl && !shift) Copy();
      if (shift && !ctrl) Paste();
      return true;
    default:
      return false;
  }
}

bool BoxView::OnChar(wchar_t ch) {
  switch (ch) {
    case 0x01:  // Ctrl+A
      SelectAll();
      return true;
    case 0x03:  // Ctrl+C
      Copy();
      return true;
    case 0x16:  // Ctrl+V
      Paste();
      return true;
    case 0x18:  // Ctrl+X
      Cut();
      return true;
    case 0x1A:  // Ctrl+Z, and with Shift the step back again
      StepHistory(/*back=*/!IsDown(VK_SHIFT));
      return true;
    case 0x19:  // Ctrl+Y
      StepHistory(/*back=*/false);
      return true;
    case L'\b':
      Backspace(false);
      return true;
    case 0x7F:  // Ctrl+Backspace
      Backspace(true);
      return true;
    case L'\r':
    case L'\n':
      // Shift+Enter and Ctrl+Enter too start a new line: a box knows no
      // other break.  A step of the undo history of its own, as on Linux.
      UserEdit(selection_.Start(), selection_.End(), u"\n", EditKind::kOther);
      return true;
    default:
      break;
  }
  if (ch < 0x20 && ch != L'\t') return false;
  const char16_t unit = static_cast<char16_t>(ch);
  Type(std::u16string_view(&unit, 1));
  return true;
}

void BoxView::Type(std::u16string_view text) {
  UserEdit(selection_.Start(), selection_.End(), text, EditKind::kTyping);
}

void BoxView::Backspace(bool word) {
  if (!selection_.Empty()) {
    UserEdit(selection_.Start(), selection_.End(), {}, EditKind::kOther);
    return;
  }
  const int to = selection_.caret;
  const int from = word ? PreviousWord(to) : PreviousCharacter(to);
  if (from < to) UserEdit(from, to, {}, EditKind::kOther);
}

void BoxView::Delete(bool word) {
  if (!selection_.Empty()) {
    UserEdit(selection_.Start(), selection_.End(), {}, EditKind::kOther);
    return;
  }
  const int from = selection_.caret;
  const int to = word ? NextWord(from) : NextCharacter(from);
  if (to > from) UserEdit(from, to, {}, EditKind::kOther);
}

void BoxView::SelectAll() {
  // The view stays where it is, as on Linux.
  Flush();
  selection_ = {0, Length()};
  line_end_caret_ = -1;
  wanted_x_ = -1;
  model_.SelectionMayHaveMoved();
  SelectionChanged();
}

void BoxView::Copy() {
  if (selection_.Empty()) return;
  // CF_UNICODETEXT, with CR LF for each line break.
  const std::u16string_view text = Text().substr(static_cast<std::size_t>(selection_.Start()),
                                                 static_cast<std::size_t>(selection_.End() - selection_.Start()));
  std::wstring out;
  out.reserve(text.size() + 1);
  for (char16_t ch : text) {
    if (ch == u'\n') out.push_back(L'\r');
    out.push_back(static_cast<wchar_t>(ch));
  }
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (out.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return;
  auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(out.c_str(), out.c_str() + out.size() + 1, chars);
  GlobalUnlock(memory);
  if (!OpenClipboard(window_)) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  CloseClipboard();
}

void BoxView::Cut() {
  if (read_only_ || selection_.Empty()) return;
  Copy();
  UserEdit(selection_.Start(), selection_.End(), {}, EditKind::kOther);
}

void BoxView::Clear() {
  if (read_only_ || selection_.Empty()) return;
  UserEdit(selection_.Start(), selection_.End(), {}, EditKind::kOther);
}

void BoxView::Paste() {
  if (read_only_) return;
  std::wstring text;
  if (!ClipboardText(window_, &text)) return;
  // A paste that would pass the box's limits is refused (UserEdit), as an
  // edit control takes no input beyond its limit.
  const box::ControlText units = WithLineBreaks(text);
  UserEdit(selection_.Start(), selection_.End(), std::u16string_view(units.data(), units.size()), EditKind::kOther);
}

// --- Input methods ----------------------------------------------------------------

void BoxView::PlaceComposition() {
  const HIMC context = ImmGetContext(window_);
  if (context == nullptr) return;
  const POINT at = PlaceOf(selection_.caret, CaretLine());
  COMPOSITIONFORM composition = {};
  composition.dwStyle = CFS_POINT | CFS_FORCE_POSITION;
  composition.ptCurrentPos = at;
  ImmSetCompositionWindow(context, &composition);
  CANDIDATEFORM candidate = {};
  candidate.dwIndex = 0;
  candidate.dwStyle = CFS_CANDIDATEPOS;
  candidate.ptCurrentPos = {at.x, at.y + LineHeight()};
  ImmSetCandidateWindow(context, &candidate);
  ImmReleaseContext(window_, context);
}

LRESULT BoxView::OnImeComposition(WPARAM w_param, LPARAM l_param) {
  if ((l_param & GCS_RESULTSTR) == 0) {
    PlaceComposition();
    return DefWindowProcW(window_, WM_IME_COMPOSITION, w_param, l_param);
  }
  const HIMC context = ImmGetContext(window_);
  if (context == nullptr) return DefWindowProcW(window_, WM_IME_COMPOSITION, w_param, l_param);
  const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  std::wstring result(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
  if (bytes > 0) ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
  ImmReleaseContext(window_, context);
  // The result is one edit, one step of the undo history; the box makes a
  // character outside its code page "?".
  if (!result.empty()) {
    const box::ControlText units = WithLineBreaks(result);
    UserEdit(selection_.Start(), selection_.End(), std::u16string_view(units.data(), units.size()), EditKind::kOther);
  }
  // What else the composition carries (its reading, say) the default
  // handling shows; the result is taken and goes no further as characters.
  if ((l_param & ~(GCS_RESULTSTR | GCS_RESULTCLAUSE | GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE)) != 0) {
    return DefWindowProcW(window_, WM_IME_COMPOSITION, w_param,
                          l_param & ~(GCS_RESULTSTR | GCS_RESULTCLAUSE | GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE));
  }
  return 0;
}

LRESULT BoxView::OnImeRequest(WPARAM w_param, LPARAM l_param) {
  if (w_param != IMR_RECONVERTSTRING) return DefWindowProcW(window_, WM_IME_REQUEST, w_param, l_param);
  // The caret's paragraph, at most a few hundred units around the
  // selection, with the selection as the part to convert again.
  const box::LineText::Paragraph paragraph = document_.ParagraphAt(selection_.caret);
  constexpr int kAround = 256;
  const int from = std::max(paragraph.position, selection_.Start() - kAround);
  const int to = std::min(paragraph.position + paragraph.length, selection_.End() + kAround);
  if (selection_.End() > to) return 0;
  const std::u16string_view text = Text().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  const std::size_t size = sizeof(RECONVERTSTRING) + (text.size() + 1) * sizeof(wchar_t);
  auto* reconvert = reinterpret_cast<RECONVERTSTRING*>(l_param);
  if (reconvert == nullptr) return static_cast<LRESULT>(size);
  if (reconvert->dwSize < size) return 0;
  reconvert->dwVersion = 0;
  reconvert->dwStrLen = static_cast<DWORD>(text.size());
  reconvert->dwStrOffset = sizeof(RECONVERTSTRING);
  reconvert->dwCompStrLen = static_cast<DWORD>(selection_.End() - selection_.Start());
  reconvert->dwCompStrOffset = static_cast<DWORD>((selection_.Start() - from) * sizeof(wchar_t));
  reconvert->dwTargetStrLen = reconvert->dwCompStrLen;
  reconvert->dwTargetStrOffset = reconvert->dwCompStrOffset;
  auto* chars = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(reconvert) + sizeof(RECONVERTSTRING));
  std::copy(text.begin(), text.end(), chars);
  chars[text.size()] = L'\0';
  return static_cast<LRESULT>(size);
}

}  // namespace quorbel::win32
