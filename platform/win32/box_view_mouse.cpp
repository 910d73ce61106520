// The box view's mouse: clicks and drags that place the caret and select
// (scrolling while held above or below the box), double and triple clicks,
// dragging selected text within a box and between boxes, the wheel, and
// the context menu.
#include "platform/win32/box_view.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/win32/edit_box.h"

namespace quorbel::win32 {
namespace {

constexpr UINT_PTR kAutoScrollTimer = 1;
// While a drag that selects is held outside the box, the view scrolls a
// line this often, and a line more for every this many pixels away.
constexpr UINT kAutoScrollMs = 50;
constexpr int kAutoScrollPixelsPerLine = 20;

// The context menu's commands.
enum Command : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };

bool Near(POINT a, POINT b, int x_metric, int y_metric) {
  return std::abs(a.x - b.x) <= GetSystemMetrics(x_metric) / 2 && std::abs(a.y - b.y) <= GetSystemMetrics(y_metric) / 2;
}

}  // namespace

void BoxView::OnButtonDown(POINT point, WPARAM keys, bool twice) {
  if (GetFocus() != window_) SetFocus(window_);
  const int position = PositionAt(point);
  const bool shift = (keys & MK_SHIFT) != 0;
  press_point_ = point;
  if (twice) {
    // A double click selects the word at it (on no word, the character).
    const box::TextSpan word = WordAround(position);
    selection_ = {word.start, word.end};
    line_end_caret_ = -1;
    wanted_x_ = -1;
    model_.SelectionMayHaveMoved();
    SelectionChanged();
    double_click_time_ = GetMessageTime();
    double_click_point_ = point;
    return;
  }
  if (double_click_time_ != 0 &&
      static_cast<DWORD>(GetMessageTime()) - double_click_time_ <= GetDoubleClickTime() &&
      Near(point, double_click_point_, SM_CXDOUBLECLK, SM_CYDOUBLECLK)) {
    // A triple click: the paragraph with its line end.
    double_click_time_ = 0;
    const box::LineText::Paragraph paragraph = document_.ParagraphAt(position);
    selection_ = {paragraph.position, std::min(paragraph.position + paragraph.length + 1, Length())};
    line_end_caret_ = -1;
    wanted_x_ = -1;
    model_.SelectionMayHaveMoved();
    SelectionChanged();
    return;
  }
  double_click_time_ = 0;
  SetCapture(window_);
  if (!shift && !selection_.Empty() && position >= selection_.Start() && position < selection_.End()) {
    drag_pending_ = true;  // a drag of the selected text, or a click in it
    return;
  }
  selecting_ = true;
  wanted_x_ = -1;
  MoveCaret(position, shift);
}

void BoxView::OnMouseMove(POINT point) {
  if (drag_pending_) return;
  if (!selecting_ || GetCapture() != window_) return;
  RECT client;
  GetClientRect(window_, &client);
  if (point.y < 0 || point.y >= client.bottom) {
    // Held above or below the box: the timer scrolls on, even without moves.
    auto_scroll_point_ = point;
    if (!auto_scrolling_) auto_scrolling_ = SetTimer(window_, kAutoScrollTimer, kAutoScrollMs, nullptr) != 0;
  } else if (auto_scrolling_) {
    KillTimer(window_, kAutoScrollTimer);
    auto_scrolling_ = false;
  }
  MoveCaret(PositionAt(point), true);
}

void BoxView::AutoScrollStep() {
  if (!selecting_ || GetCapture() != window_) {
    KillTimer(window_, kAutoScrollTimer);
    auto_scrolling_ = false;
    return;
  }
  RECT client;
  GetClientRect(window_, &client);
  const int y = auto_scroll_point_.y;
  const int beyond = y < 0 ? -y : y - client.bottom + 1;
  const int lines = 1 + beyond / kAutoScrollPixelsPerLine;
  ScrollLines(y < 0 ? -lines : lines);
  // The selection reaches the line at the edge the mouse is past, at its x.
  const POINT edge = {auto_scroll_point_.x, y < 0 ? 0 : std::max<LONG>(0, client.bottom - 1)};
  selection_.caret = PositionAt(edge);
  model_.SelectionMayHaveMoved();
  SelectionChanged();
}

void BoxView::OnButtonUp(POINT point) {
  const bool was_pending = drag_pending_;
  drag_pending_ = false;
  selecting_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  if (!was_pending) return;
  POINT screen = point;
  ClientToScreen(window_, &screen);
  const bool moved_away = !Near(point, press_point_, SM_CXDRAG, SM_CYDRAG);
  BoxView* target = moved_away ? FindEditBox(WindowFromPoint(screen)) : nullptr;
  if (target == nullptr) {
    // A click inside the selection, not a drag: it puts the caret there.
    MoveCaret(PositionAt(point), false);
    return;
  }
  // The selected text dropped: moved, or copied with Ctrl held, as the
  // user's edits of each box.
  POINT at = screen;
  ScreenToClient(target->window_, &at);
  int drop = target->PositionAt(at);
  const int from = selection_.Start();
  const int to = selection_.End();
  if (target == this && drop >= from && drop <= to) return;  // dropped onto itself
  const box::ControlText text(Text().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
  const bool copy = (GetKeyState(VK_CONTROL) < 0) || read_only_;
  if (target->read_only_) return;
  const std::u16string_view moved(text.data(), text.size());
  if (target == this && !copy) {
    // Out of its place first, then in at the drop, as two steps; a drop the
    // box refuses (a line it would make too long) puts the text back.
    if (!UserEdit(from, to, {}, EditKind::kOther)) return;
    if (drop > to) drop -= to - from;
    selection_ = {drop, drop};
    if (!UserEdit(drop, drop, moved, EditKind::kOther) && StepHistory(/*back=*/true)) redo_.pop_back();
    return;
  }
  // In at the drop first: only text the target took leaves its place, so a
  // box that refuses it (its limit, its longest line) loses nothing.
  target->Flush();
  const Selection kept = target->selection_;
  target->selection_ = {drop, drop};
  if (!target->UserEdit(drop, drop, moved, EditKind::kOther)) {
    target->selection_ = kept;
    return;
  }
  if (!copy) UserEdit(from, to, {}, EditKind::kOther);
  if (target != this) SetFocus(target->window_);
}

void BoxView::OnWheel(int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  if (lines == WHEEL_PAGESCROLL) lines = static_cast<UINT>(VisibleLines());
  // A fine wheel sends steps smaller than a notch: what falls short of a
  // line is kept for the next one, and dropped when the wheel turns back.
  if ((delta < 0) != (wheel_remainder_ < 0)) wheel_remainder_ = 0;
  const int total = wheel_remainder_ + delta * static_cast<int>(lines);
  const int steps = total / WHEEL_DELTA;
  wheel_remainder_ = total % WHEEL_DELTA;
  if (steps != 0) ScrollLines(-steps);
}

HMENU BoxView::ContextMenu(LANGID language) {
  const MenuWords words = MenuWordsFor(language);
  const bool selected = !selection_.Empty();
  const HMENU menu = CreatePopupMenu();
  const auto add = [menu](UINT command, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, text);
  };
  add(kUndo, words.undo, !read_only_ && !undo_.empty());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kCut, words.cut, !read_only_ && selected);
  add(kCopy, words.copy, selected);
  add(kPaste, words.paste, !read_only_ && IsClipboardFormatAvailable(CF_UNICODETEXT));
  add(kDelete, words.remove, !read_only_ && selected);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kSelectAll, words.select_all, Length() > 0 && !(selection_.Start() == 0 && selection_.End() == Length()));
  return menu;
}

void BoxView::RunMenuCommand(UINT command) {
  switch (command) {
    case kUndo:
      StepHistory(/*back=*/true);
      break;
    case kCut:
      Cut();
      break;
    case kCopy:
      Copy();
      break;
    case kPaste:
      Paste();
      break;
    case kDelete:
      Clear();
      break;
    case kSelectAll:
      SelectAll();
      break;
    default:
      break;
  }
}

void BoxView::OnContextMenu(POINT screen) {
  if (GetFocus() != window_) SetFocus(window_);
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: at the caret.
    const RECT caret = ScreenRect(selection_.caret);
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
