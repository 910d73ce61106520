// The box view's part as the editor's host (the clipboard, the scrolling
// timer, the notices to the parent and to screen readers, the wait cursor),
// and the window procedure, one short handler a message.
#include "platform/win32/box_view.h"

#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <string>

#include "platform/win32/accessibility.h"
#include "platform/win32/wide_text.h"

namespace quorbel::win32 {
namespace {

// Posted to a box to bring it up to date from whatever loop takes it: a
// message box's or another modal loop's as well as ours.
UINT FlushMessage() {
  static const UINT message = RegisterWindowMessageW(L"QuorbelBoxFlush");
  return message;
}

constexpr UINT_PTR kAutoScrollTimer = 1;
// Measures long lines ahead: a timer's message comes after the input and
// the painting, so a key waits for one turn at most.
constexpr UINT_PTR kLayOutTimer = 2;
constexpr LONGLONG kLayOutMsATurn = 8;

POINT PointOf(LPARAM l_param) { return {static_cast<short>(LOWORD(l_param)), static_cast<short>(HIWORD(l_param))}; }

}  // namespace

MenuWords MenuWordsFor(LANGID language) {
  if (PRIMARYLANGID(language) == LANG_CHINESE) {
    return {L"撤消(&U)", L"剪切(&T)", L"复制(&C)", L"粘贴(&P)", L"删除(&D)", L"全选(&A)"};
  }
  return {L"&Undo", L"Cu&t", L"&Copy", L"&Paste", L"&Delete", L"Select &All"};
}

BoxView::BoxView(HWND window, HWND notify)
    : window_(window), notify_(notify), box_(this, box::Platform::kWindows), editor_(box_.Editor()) {
  editor_.SetReadOnly((GetWindowLongW(window_, GWL_STYLE) & ES_READONLY) != 0);
  measure_dc_ = CreateCompatibleDC(nullptr);
  SetFont(nullptr, false);
}

BoxView::~BoxView() {
  ForgetUiaSource(window_);
  if (measure_dc_ != nullptr) {
    SelectObject(measure_dc_, measure_dc_font_);
    DeleteDC(measure_dc_);
  }
}

// --- The editor's host -----------------------------------------------------------

bool BoxView::IsWordUnit(char16_t unit) {
  return unit == u'_' || IsCharAlphaNumericW(static_cast<wchar_t>(unit)) != FALSE;
}

std::optional<std::u16string> BoxView::ClipboardText() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(window_)) return std::nullopt;
  std::optional<std::u16string> text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
      const box::ControlText units = WithLineBreaks(std::wstring_view(chars, std::find(chars, chars + most, L'\0') - chars));
      text.emplace(units.data(), units.size());
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool BoxView::ClipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

void BoxView::SetClipboardText(std::u16string_view text) {
  // CF_UNICODETEXT, with CR LF for each line break.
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

void BoxView::SetAutoScrollTimer(bool on) {
  if (on) {
    SetTimer(window_, kAutoScrollTimer, box::kAutoScrollMs, nullptr);
  } else {
    KillTimer(window_, kAutoScrollTimer);
  }
}

void BoxView::LayOutLater() {
  if (laying_out_ || window_ == nullptr) return;
  laying_out_ = SetTimer(window_, kLayOutTimer, USER_TIMER_MINIMUM, nullptr) != 0;
}

void BoxView::LayOutSome() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
  LARGE_INTEGER now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  bool more = true;
  do {
    more = editor_.LayOutSome();
    QueryPerformanceCounter(&now);
  } while (more && (now.QuadPart - start.QuadPart) * 1000 < kLayOutMsATurn * frequency.QuadPart);
  if (!more) {
    KillTimer(window_, kLayOutTimer);
    laying_out_ = false;
  }
}

void BoxView::Invalidate() { InvalidateRect(window_, nullptr, FALSE); }

void BoxView::TextChanged(int /*position*/, std::u16string_view /*removed*/, std::u16string_view /*inserted*/) {
  if (!box_.Model().Flushing()) modified_ = true;
  PlaceSystemCaret();
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window_, OBJID_CLIENT, CHILDID_SELF);
  RaiseUiaTextChanged(window_);
  RaiseUiaSelectionChanged(window_);
}

void BoxView::SelectionChanged() {
  PlaceSystemCaret();
  NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window_, OBJID_CLIENT, CHILDID_SELF);
  RaiseUiaSelectionChanged(window_);
}

void BoxView::Busy(bool busy) {
  if (busy) {
    busy_before_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return;
  }
  // Until the box shows the change.
  UpdateWindow(window_);
  SetCursor(busy_before_);
}

void BoxView::Refused() {
  const auto beep = [](void*) -> DWORD {
    MessageBeep(MB_OK);
    return 0;
  };
  if (!QueueUserWorkItem(beep, nullptr, WT_EXECUTEDEFAULT)) MessageBeep(MB_OK);
}

bool BoxView::Accepts(int from, int to, std::u16string_view text, box::EditKind kind) {
  // The box's limit, in EDIT's units, as EDIT refuses input beyond it (but
  // not a new text: WM_SETTEXT ignores it).
  if (kind == box::EditKind::kSetText) return true;
  std::size_t added = text.size();
  for (char16_t ch : text) added += ch == u'\n' ? 1 : 0;
  const std::size_t removed = EditUnitOf(to) - EditUnitOf(from);
  return added <= removed || EditLength() - removed + added <= limit_;
}

int BoxView::WheelLines() {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return lines == WHEEL_PAGESCROLL ? editor_.VisibleRows() : static_cast<int>(lines);
}

void BoxView::ScheduleFlush() {
  if (flush_posted_) return;
  flush_posted_ = PostMessageW(window_, FlushMessage(), 0, 0) != FALSE;
}

// --- The view's own ------------------------------------------------------------------

box::ControlText BoxView::WithLineBreaks(std::wstring_view text) {
  box::ControlText units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t ch = text[i];
    if (ch == L'\r') {
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      units.push_back(u'\n');
    } else {
      units.push_back(static_cast<char16_t>(ch));
    }
  }
  return units;
}

void BoxView::Notify(WORD code) {
  if (notify_ == nullptr || !IsWindow(notify_)) return;
  const auto id = static_cast<WORD>(GetDlgCtrlID(window_));
  SendMessageW(notify_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window_));
}

// --- The window procedure ------------------------------------------------------------

LRESULT BoxView::Handle(UINT message, WPARAM w_param, LPARAM l_param) {
  if (message == FlushMessage()) {
    flush_posted_ = false;
    Flush();
    return 0;
  }
  // Whatever the box is about to do (paint, take a key, answer a question),
  // it must show the current text.
  if (!box_.Model().Flushing() && !IsCurrent()) Flush();
  if (const std::optional<LRESULT> answer = EditMessage(message, w_param, l_param)) return *answer;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(w_param));
      return 0;
    case WM_SIZE:
      Relayout();
      return 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(w_param), LOWORD(l_param) != 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETFOCUS:
      PlaceSystemCaret();
      Invalidate();
      Notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (caret_created_) {
        DestroyCaret();
        caret_created_ = false;
      }
      Invalidate();
      Notify(EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Invalidate();
      return 0;
    case WM_STYLECHANGED:
      if (w_param == static_cast<WPARAM>(GWL_STYLE)) {
        editor_.SetReadOnly((reinterpret_cast<const STYLESTRUCT*>(l_param)->styleNew & ES_READONLY) != 0);
        Invalidate();
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKeyDown(w_param)) return 0;
      break;
    case WM_CHAR:
    case WM_IME_CHAR:
      OnChar(static_cast<wchar_t>(w_param));
      return 0;
    case WM_SYSCHAR:
      if (w_param == VK_BACK) return 0;  // Alt+Backspace undid already
      break;
    case WM_IME_SETCONTEXT:
      // The box draws the composition itself: the input method's own
      // window for it stays hidden, its candidate window does not.
      return DefWindowProcW(window_, message, w_param, l_param & ~static_cast<LPARAM>(ISC_SHOWUICOMPOSITIONWINDOW));
    case WM_IME_STARTCOMPOSITION:
      composing_ = true;
      PlaceComposition();
      return 0;
    case WM_IME_ENDCOMPOSITION:
      composing_ = false;
      composed_.clear();
      composed_attributes_.clear();
      composed_cursor_ = 0;
      ShowComposition();
      return 0;
    case WM_IME_COMPOSITION:
      return OnImeComposition(w_param, l_param);
    case WM_IME_REQUEST:
      return OnImeRequest(w_param, l_param);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(PointOf(l_param), w_param, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(l_param));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(PointOf(l_param));
      return 0;
    case WM_CAPTURECHANGED:
      editor_.CancelMouse();
      return 0;
    case WM_TIMER:
      if (w_param == kAutoScrollTimer) {
        editor_.AutoScrollTick();
        return 0;
      }
      if (w_param == kLayOutTimer) {
        LayOutSome();
        return 0;
      }
      break;
    case WM_MOUSEWHEEL: {
      const box::Modifiers modifiers = (GET_KEYSTATE_WPARAM(w_param) & MK_CONTROL ? box::kCtrl : 0) |
                                       (GET_KEYSTATE_WPARAM(w_param) & MK_SHIFT ? box::kShift : 0);
      editor_.Wheel(GET_WHEEL_DELTA_WPARAM(w_param), modifiers);
      return 0;
    }
    case WM_CONTEXTMENU:
      OnContextMenu(PointOf(l_param));
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(l_param) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
        return TRUE;
      }
      break;
    case WM_GETOBJECT:
      // UI Automation's request first; the rest is Active Accessibility's.
      if (const std::optional<LRESULT> answer = AnswerUiaObject(window_, w_param, l_param, &uia_source_)) {
        return *answer;
      }
      if (static_cast<LONG>(l_param) == OBJID_CLIENT) return AnswerBoxObject(window_, w_param);
      break;
    case WM_DESTROY:
      // What clients hold of the box answers that it is gone from now on.
      ForgetUiaSource(window_);
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w_param, l_param);
}

}  // namespace quorbel::win32
