// The user's input to a box, delivered to its editor: keys as the editor's
// keys, typed characters, the input methods (IMM32), the mouse with
// dragging text to a box, and the context menu.
#include "platform/win32/box_view.h"

#include <imm.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "platform/win32/edit_box.h"

namespace quorbel::win32 {
namespace {

bool IsDown(int virtual_key) { return GetKeyState(virtual_key) < 0; }

box::Modifiers HeldModifiers() {
  return static_cast<box::Modifiers>((IsDown(VK_SHIFT) ? box::kShift : 0) | (IsDown(VK_CONTROL) ? box::kCtrl : 0) |
                                     (IsDown(VK_MENU) ? box::kAlt : 0));
}

std::optional<box::BoxKey> BoxKeyOf(WPARAM key) {
  using enum box::BoxKey;
  switch (key) {
    case VK_LEFT: return kLeft;
    case VK_RIGHT: return kRight;
    case VK_UP: return kUp;
    case VK_DOWN: return kDown;
    case VK_HOME: return kHome;
    case VK_END: return kEnd;
    case VK_PRIOR: return kPageUp;
    case VK_NEXT: return kPageDown;
    case VK_BACK: return kBackspace;
    case VK_DELETE: return kDelete;
    case VK_INSERT: return kInsert;
    case VK_RETURN: return kEnter;
    case 'A': return kA;
    case 'C': return kC;
    case 'K': return kK;
    case 'V': return kV;
    case 'X': return kX;
    case 'Y': return kY;
    case 'Z': return kZ;
    default: return std::nullopt;
  }
}

// The context menu's items, as EDIT numbers them.
struct MenuCommand {
  box::MenuItem item;
  UINT command;
};
constexpr MenuCommand kMenuCommands[] = {{box::MenuItem::kUndo, 1},  {box::MenuItem::kCut, 2},
                                         {box::MenuItem::kCopy, 3},  {box::MenuItem::kPaste, 4},
                                         {box::MenuItem::kDelete, 5}, {box::MenuItem::kSelectAll, 6}};

}  // namespace

// --- Keys and characters ------------------------------------------------------------

bool BoxView::OnKeyDown(WPARAM key) {
  const std::optional<box::BoxKey> box_key = BoxKeyOf(key);
  return box_key && editor_.Key(*box_key, HeldModifiers());
}

void BoxView::OnChar(wchar_t ch) {
  // A character outside the basic plane comes as two messages, its high
  // surrogate then its low one: typed together, as one character (which
  // the code page makes "?"); a half without the other is dropped.
  const wchar_t high = std::exchange(high_surrogate_, L'\0');
  if (ch >= 0xD800 && ch < 0xDC00) {
    high_surrogate_ = ch;
    return;
  }
  if (ch >= 0xDC00 && ch < 0xE000) {
    if (high != L'\0') {
      const char16_t pair[] = {static_cast<char16_t>(high), static_cast<char16_t>(ch)};
      editor_.Type(std::u16string_view(pair, 2));
    }
    return;
  }
  // The keys' own characters (Enter's CR, Backspace's BS, Ctrl+letters,
  // Ctrl+Backspace's DEL) did their work as keys.
  if ((ch < 0x20 && ch != L'\t') || ch == 0x7F) return;
  const char16_t unit = static_cast<char16_t>(ch);
  editor_.Type(std::u16string_view(&unit, 1));
}

// --- Input methods ----------------------------------------------------------------

void BoxView::PlaceComposition() {
  const HIMC context = ImmGetContext(window_);
  if (context == nullptr) return;
  // The composition window where the composition begins, for an input
  // method that draws its own; its candidates below the composition's
  // cursor, which the caret shows.
  const POINT start = PlaceOf(CurrentSelection().caret, editor_.CaretLine());
  COMPOSITIONFORM composition = {};
  composition.dwStyle = CFS_POINT | CFS_FORCE_POSITION;
  composition.ptCurrentPos = start;
  ImmSetCompositionWindow(context, &composition);
  const POINT cursor = CaretPlace();
  CANDIDATEFORM candidate = {};
  candidate.dwIndex = 0;
  candidate.dwStyle = CFS_CANDIDATEPOS;
  candidate.ptCurrentPos = {cursor.x, cursor.y + LineHeight()};
  ImmSetCandidateWindow(context, &candidate);
  ImmReleaseContext(window_, context);
}

std::optional<box::Composition> BoxView::Composed() {
  if (composed_.empty()) return std::nullopt;
  return box::Compose(editor_, composed_, composed_cursor_);
}

void BoxView::ShowComposition() {
  if (!composed_.empty()) {
    editor_.ShowCaretLine();
    // The composition's cursor may be rows below the caret's line: they
    // show too, as far as the caret's line stays in view.
    const box::Composition composition = *Composed();
    const int row = editor_.RowOf(editor_.LineAt(composition.from));
    const int over = row + composition.CursorRow() - (editor_.VisibleRows() - 1);
    if (over > 0) editor_.ScrollLines(std::min(over, row));
  }
  Invalidate();
  PlaceSystemCaret();
  PlaceComposition();
}

namespace {

std::wstring CompositionString(HIMC context, DWORD which) {
  const LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
  std::wstring text(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
  if (bytes > 0) ImmGetCompositionStringW(context, which, text.data(), static_cast<DWORD>(bytes));
  return text;
}

}  // namespace

LRESULT BoxView::OnImeComposition(WPARAM w_param, LPARAM l_param) {
  const HIMC context = ImmGetContext(window_);
  if (context == nullptr) return DefWindowProcW(window_, WM_IME_COMPOSITION, w_param, l_param);
  const std::wstring result = (l_param & GCS_RESULTSTR) != 0 ? CompositionString(context, GCS_RESULTSTR) : L"";
  // The text being composed is drawn here, at the caret, and nowhere else:
  // it goes no further, to the default handling that would show it again.
  if ((l_param & GCS_COMPSTR) != 0) {
    const std::wstring composed = CompositionString(context, GCS_COMPSTR);
    composed_.assign(composed.begin(), composed.end());
    composed_attributes_.assign(composed_.size(), ATTR_INPUT);
    if ((l_param & GCS_COMPATTR) != 0) {
      const LONG count = ImmGetCompositionStringW(context, GCS_COMPATTR, nullptr, 0);
      if (count > 0) {
        std::vector<BYTE> attributes(static_cast<std::size_t>(count));
        ImmGetCompositionStringW(context, GCS_COMPATTR, attributes.data(), static_cast<DWORD>(count));
        std::copy_n(attributes.begin(), std::min(attributes.size(), composed_attributes_.size()),
                    composed_attributes_.begin());
      }
    }
    composed_cursor_ = static_cast<int>(composed_.size());
  } else if ((l_param & GCS_RESULTSTR) != 0 || l_param == 0) {
    // A result alone, or nothing: the composition is over.
    composed_.clear();
    composed_attributes_.clear();
  }
  // The composition's own cursor, also when it moves alone.
  if ((l_param & GCS_CURSORPOS) != 0) composed_cursor_ = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
  composed_cursor_ = std::clamp<int>(composed_cursor_, 0, static_cast<int>(composed_.size()));
  ImmReleaseContext(window_, context);
  // The result is one edit, one step of the undo history; the box makes a
  // character outside its code page "?".
  if (!result.empty()) {
    const box::ControlText units = WithLineBreaks(result);
    editor_.Insert(std::u16string_view(units.data(), units.size()));
  }
  ShowComposition();
  return 0;
}

LRESULT BoxView::OnImeRequest(WPARAM w_param, LPARAM l_param) {
  if (w_param != IMR_RECONVERTSTRING && w_param != IMR_CONFIRMRECONVERTSTRING) {
    return DefWindowProcW(window_, WM_IME_REQUEST, w_param, l_param);
  }
  // The selection's paragraph, at most a few hundred units around the
  // selection, with the selection as the part to convert again; a selection
  // over a line break has nothing to convert again.
  const Selection selection = CurrentSelection();
  const box::BoxDocument& document = box_.Document();
  const int paragraph_start = document.ParagraphStart(document.ParagraphIndexAt(selection.Start()));
  const int paragraph_index = document.ParagraphIndexAt(selection.Start());
  const int paragraph_end = paragraph_index + 1 <= document.ParagraphIndexAt(Length())
                                ? document.ParagraphStart(paragraph_index + 1) - 1
                                : Length();
  if (selection.End() > paragraph_end) return 0;
  constexpr int kAround = 256;
  const int from = std::max(paragraph_start, selection.Start() - kAround);
  const int to = std::min(paragraph_end, selection.End() + kAround);
  const std::u16string_view text = box_.Document().Text(from, to);
  auto* reconvert = reinterpret_cast<RECONVERTSTRING*>(l_param);
  if (w_param == IMR_CONFIRMRECONVERTSTRING) {
    // The input method's choice of what to convert: taken, as the
    // selection its result replaces, when it lies within the string.
    if (reconvert == nullptr || reconvert->dwCompStrOffset % sizeof(wchar_t) != 0) return FALSE;
    const std::size_t offset = reconvert->dwCompStrOffset / sizeof(wchar_t);
    if (offset > text.size() || reconvert->dwCompStrLen > text.size() - offset) return FALSE;
    const int start = from + static_cast<int>(offset);
    SetSelection(start, start + static_cast<int>(reconvert->dwCompStrLen));
    return TRUE;
  }
  const std::size_t size = sizeof(RECONVERTSTRING) + (text.size() + 1) * sizeof(wchar_t);
  if (reconvert == nullptr) return static_cast<LRESULT>(size);
  if (reconvert->dwSize < size) return 0;
  reconvert->dwVersion = 0;
  reconvert->dwStrLen = static_cast<DWORD>(text.size());
  reconvert->dwStrOffset = sizeof(RECONVERTSTRING);
  reconvert->dwCompStrLen = static_cast<DWORD>(selection.End() - selection.Start());
  reconvert->dwCompStrOffset = static_cast<DWORD>((selection.Start() - from) * sizeof(wchar_t));
  reconvert->dwTargetStrLen = reconvert->dwCompStrLen;
  reconvert->dwTargetStrOffset = reconvert->dwCompStrOffset;
  auto* chars = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(reconvert) + sizeof(RECONVERTSTRING));
  std::copy(text.begin(), text.end(), chars);
  chars[text.size()] = L'\0';
  return static_cast<LRESULT>(size);
}

// --- The mouse ----------------------------------------------------------------------

void BoxView::OnButtonDown(POINT point, WPARAM keys, bool double_click) {
  if (GetFocus() != window_) SetFocus(window_);
  SetCapture(window_);
  // The editor counts the clicks by the system's double-click time and
  // distance, as Windows does for WM_LBUTTONDBLCLK.
  editor_.Press(point.x - margin_left_, point.y, (keys & MK_SHIFT) != 0 ? box::kShift : box::kNoModifier,
                static_cast<std::int64_t>(static_cast<DWORD>(GetMessageTime())), double_click);
}

void BoxView::OnMouseMove(POINT point) {
  if (GetCapture() != window_) return;
  // A drag of the selected text stays the box's until the button is let
  // go over a box (ours, within the program).
  editor_.Move(point.x - margin_left_, point.y);
}

void BoxView::OnButtonUp(POINT point) {
  const bool dragged_text = editor_.Release(point.x - margin_left_, point.y);
  if (GetCapture() == window_) ReleaseCapture();
  if (!dragged_text) return;
  POINT screen = point;
  ClientToScreen(window_, &screen);
  BoxView* target = FindEditBox(WindowFromPoint(screen));
  if (target == nullptr) return;
  // The selected text dropped: moved, or copied with Ctrl held.
  POINT at = screen;
  ScreenToClient(target->window_, &at);
  const bool copy = IsDown(VK_CONTROL);
  if (editor_.DropSelection(&target->editor_, target->PositionAt(at), copy) && target != this) {
    SetFocus(target->window_);
  }
}

// --- The context menu -------------------------------------------------------------

HMENU BoxView::ContextMenu(LANGID language) {
  const MenuWords words = MenuWordsFor(language);
  const HMENU menu = CreatePopupMenu();
  for (const box::MenuEntry& entry : editor_.MenuEntries()) {
    if (entry.item == box::MenuItem::kSeparator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const auto found = std::find_if(std::begin(kMenuCommands), std::end(kMenuCommands),
                                    [&](const MenuCommand& command) { return command.item == entry.item; });
    if (found == std::end(kMenuCommands)) continue;
    const wchar_t* text = nullptr;
    switch (entry.item) {
      case box::MenuItem::kUndo: text = words.undo; break;
      case box::MenuItem::kCut: text = words.cut; break;
      case box::MenuItem::kCopy: text = words.copy; break;
      case box::MenuItem::kPaste: text = words.paste; break;
      case box::MenuItem::kDelete: text = words.remove; break;
      default: text = words.select_all; break;
    }
    AppendMenuW(menu, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), found->command, text);
  }
  return menu;
}

void BoxView::RunMenuCommand(UINT command) {
  for (const MenuCommand& known : kMenuCommands) {
    if (known.command == command) editor_.RunMenuItem(known.item);
  }
}

void BoxView::OnContextMenu(POINT screen) {
  if (GetFocus() != window_) SetFocus(window_);
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: at the caret.
    const RECT caret = ScreenRect(CurrentSelection().caret);
    screen = {caret.left, caret.bottom};
  }
  const HMENU menu = ContextMenu(GetUserDefaultUILanguage());
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, 0,
                     window_, nullptr));
  DestroyMenu(menu);
  RunMenuCommand(command);
}

}  // namespace quorbel::win32
