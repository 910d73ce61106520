// The skin: push buttons, group boxes and edit boxes drawn in a colour
// scheme's colours.  It takes a control over by putting its own window
// procedure in front of the control's (subclassing, with SetWindowLongPtrW so
// that a Unicode control stays one), draws the control itself with the W
// functions, and hands every other message on.  A thread hook takes over the
// controls created while the skin is on, such as a message box's button.
#include "platform/win32/skin.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/dpi.h"
#include "platform/win32/high_contrast.h"
#include "platform/win32/world.h"

namespace quorbel {
namespace win32 {
namespace {

// The look of the current scheme, all derived from its main colour.
COLORREF Mix(COLORREF a, COLORREF b, int b_percent) {
  const auto mix = [&](int x, int y) { return (x * (100 - b_percent) + y * b_percent) / 100; };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
             mix(GetBValue(a), GetBValue(b)));
}

COLORREF MainColour() { return SchemeMainColour(TheWorld().skin_scheme); }

constexpr COLORREF kWhite = RGB(255, 255, 255);

SkinnedControl* Find(HWND window) {
  for (SkinnedControl& skinned : TheWorld().skinned) {
    if (skinned.window == window) return &skinned;
  }
  return nullptr;
}

// A border `width` pixels wide inside `rect`.
void Frame(HDC dc, RECT rect, COLORREF colour, int width) {
  const HBRUSH brush = CreateSolidBrush(colour);
  for (int i = 0; i < width; ++i) {
    FrameRect(dc, &rect, brush);
    InflateRect(&rect, -1, -1);
  }
  DeleteObject(brush);
}

void Fill(HDC dc, RECT rect, COLORREF colour) {
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// Top to bottom, from one colour to the other.
void FillGradient(HDC dc, RECT rect, COLORREF top, COLORREF bottom) {
  const int height = std::max(1L, rect.bottom - rect.top);
  for (int y = 0; y < height; ++y) {
    Fill(dc, {rect.left, rect.top + y, rect.right, rect.top + y + 1},
         Mix(top, bottom, y * 100 / height));
  }
}

// The caption as Windows holds it, in UTF-16: the skin draws it with the W
// functions, whatever the system's ANSI code page.
std::wstring CaptionOf(HWND window) {
  std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(
      std::max(0, GetWindowTextW(window, caption.data(), static_cast<int>(caption.size())))));
  return caption;
}

HGDIOBJ SelectControlFont(HWND window, HDC dc) {
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
  if (font == nullptr) font = GetStockObject(DEFAULT_GUI_FONT);
  return SelectObject(dc, font);
}

// --- Painting: one function per kind, for WM_PAINT and WM_PRINTCLIENT alike --

// Lines and gaps are given at 96 DPI and drawn at the control's DPI.  Under
// a high-contrast theme the button is flat in the system's colours, every
// line on it in the text colour of its face.
void PaintPushButton(HWND button, HDC dc) {
  RECT rect;
  GetClientRect(button, &rect);
  const int dpi = DpiOf(button);
  const int line = LineWidth(dpi);
  const bool enabled = IsWindowEnabled(button);
  const bool pressed = (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  const std::optional<SkinColours> contrast = HighContrastColours();
  const COLORREF face = contrast ? contrast->face : GetSysColor(COLOR_BTNFACE);
  const COLORREF main = MainColour();

  Fill(dc, rect, face);
  RECT inside = {rect.left + line, rect.top + line, rect.right - line, rect.bottom - line};
  COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
  if (contrast) {
    const COLORREF own_face = pressed && enabled ? contrast->pressed_face : face;
    const COLORREF lines = pressed && enabled ? contrast->pressed_text : contrast->face_text;
    Fill(dc, inside, own_face);
    Frame(dc, rect, lines, line);
    ink = !enabled ? contrast->disabled_text : lines;
  } else {
    if (!enabled) {
      Fill(dc, inside, face);
    } else if (pressed) {
      FillGradient(dc, inside, Mix(kWhite, main, 45), Mix(kWhite, main, 20));
    } else {
      FillGradient(dc, inside, Mix(kWhite, main, 5), Mix(kWhite, main, 35));
    }
    const COLORREF border = enabled ? main : Mix(main, face, 50);
    Frame(dc, rect, border, line);
    // Soften the corners.
    const COLORREF corner = Mix(border, face, 60);
    for (const POINT at : {POINT{rect.left, rect.top}, POINT{rect.right - line, rect.top},
                           POINT{rect.left, rect.bottom - line}, POINT{rect.right - line, rect.bottom - line}}) {
      Fill(dc, {at.x, at.y, at.x + line, at.y + line}, corner);
    }
  }

  const std::wstring caption = CaptionOf(button);
  const HGDIOBJ old_font = SelectControlFont(button, dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  // Centred across and down, over as many lines as the caption needs.
  RECT text = {rect.left + Scale(4, dpi), rect.top, rect.right - Scale(4, dpi), rect.bottom};
  RECT measure = text;
  DrawTextW(dc, caption.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  const int offset = pressed ? line : 0;
  text.top = rect.top + (rect.bottom - rect.top - (measure.bottom - measure.top)) / 2 + offset;
  text.left += offset;
  text.right += offset;
  DrawTextW(dc, caption.c_str(), -1, &text, DT_WORDBREAK | DT_CENTER);
  SelectObject(dc, old_font);

  if (GetFocus() == button) {
    const int gap = Scale(3, dpi);
    RECT focus = {rect.left + gap, rect.top + gap, rect.right - gap, rect.bottom - gap};
    if (contrast) {
      // DrawFocusRect inverts what is under it, which promises no contrast.
      Frame(dc, focus, ink, 1);
    } else {
      SetTextColor(dc, RGB(0, 0, 0));
      DrawFocusRect(dc, &focus);
    }
  }
}

void PaintGroupBox(HWND frame, HDC dc) {
  RECT rect;
  GetClientRect(frame, &rect);
  // The frame's children draw themselves; everything else of it is ours.
  for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT place;
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&place), 2);
    ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
  }
  const std::optional<SkinColours> contrast = HighContrastColours();
  const COLORREF face = contrast ? contrast->face : GetSysColor(COLOR_BTNFACE);
  Fill(dc, rect, face);

  const std::wstring caption = CaptionOf(frame);
  const HGDIOBJ old_font = SelectControlFont(frame, dc);
  SIZE text_size = {};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text_size);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const int dpi = DpiOf(frame);
  RECT border = rect;
  border.top += metrics.tmHeight / 2 - LineWidth(dpi);
  Frame(dc, border, contrast ? contrast->face_text : MainColour(), LineWidth(dpi));

  if (!caption.empty()) {
    // The gap in the top line: the caption with two pixels either side.
    RECT text = {rect.left + Scale(6, dpi), rect.top, rect.left + Scale(10, dpi) + text_size.cx,
                 rect.top + metrics.tmHeight};
    Fill(dc, text, face);
    SetBkMode(dc, TRANSPARENT);
    if (contrast) {
      SetTextColor(dc, IsWindowEnabled(frame) ? contrast->face_text : contrast->disabled_text);
    } else {
      SetTextColor(dc, IsWindowEnabled(frame) ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
    }
    TextOutW(dc, text.left + Scale(2, dpi), text.top, caption.c_str(), static_cast<int>(caption.size()));
  }
  SelectObject(dc, old_font);
}

// The edit box's border of two lines, in window coordinates: the main
// colour outside, the window colour (button face when the box takes no
// input) inside; under a high-contrast theme the box's text colour outside
// and its background inside.
void PaintEditFrame(HWND edit, HDC dc) {
  RECT outer;
  GetWindowRect(edit, &outer);
  OffsetRect(&outer, -outer.left, -outer.top);
  const int line = LineWidth(DpiOf(edit));
  const bool takes_input =
      IsWindowEnabled(edit) && (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) == 0;
  const std::optional<SkinColours> contrast = HighContrastColours();
  Frame(dc, outer, contrast ? contrast->box_text : MainColour(), line);
  const RECT inner = {line, line, outer.right - line, outer.bottom - line};
  Frame(dc, inner, contrast ? contrast->box : GetSysColor(takes_input ? COLOR_WINDOW : COLOR_BTNFACE), line);
}

void PaintNow(HWND window, SkinnedKind kind) {
  if (!IsWindowVisible(window)) return;
  const HDC dc = GetDC(window);
  if (kind == SkinnedKind::kPushButton) PaintPushButton(window, dc);
  if (kind == SkinnedKind::kGroupBox) PaintGroupBox(window, dc);
  ReleaseDC(window, dc);
}

void PaintClient(HWND window, SkinnedKind kind, HDC dc) {
  if (kind == SkinnedKind::kPushButton) PaintPushButton(window, dc);
  if (kind == SkinnedKind::kGroupBox) PaintGroupBox(window, dc);
}

// Messages after which the button class draws the control itself, straight
// onto the screen; the skin draws it again over that.
bool ButtonRedrawsAfter(UINT message) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_UPDATEUISTATE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CAPTURECHANGED:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_SETCHECK:
      return true;
    default:
      return false;
  }
}

LRESULT EditBoxMessage(const SkinnedControl& skinned, UINT message, WPARAM w_param, LPARAM l_param) {
  const HWND edit = skinned.window;
  switch (message) {
    case WM_NCCALCSIZE: {
      // Make the border two lines wide, whatever the box's own edge.
      RECT* rect = w_param ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(l_param)->rgrc[0]
                           : reinterpret_cast<RECT*>(l_param);
      const RECT window = *rect;
      const LRESULT result = CallWindowProcW(skinned.original, edit, message, w_param, l_param);
      const int extra = std::max(0L, 2L * LineWidth(DpiOf(edit)) - (rect->left - window.left));
      InflateRect(rect, -extra, -extra);
      return result;
    }
    case WM_NCPAINT: {
      CallWindowProcW(skinned.original, edit, message, w_param, l_param);
      const HDC dc = GetWindowDC(edit);
      PaintEditFrame(edit, dc);
      ReleaseDC(edit, dc);
      return 0;
    }
    case WM_PRINT: {
      if ((l_param & PRF_NONCLIENT) == 0) break;
      // Our border, then the box's own client drawing inside it.
      const HDC dc = reinterpret_cast<HDC>(w_param);
      PaintEditFrame(edit, dc);
      RECT outer, client;
      GetWindowRect(edit, &outer);
      GetClientRect(edit, &client);
      MapWindowPoints(edit, nullptr, reinterpret_cast<POINT*>(&client), 2);
      const int saved = SaveDC(dc);
      OffsetViewportOrgEx(dc, client.left - outer.left, client.top - outer.top, nullptr);
      IntersectClipRect(dc, 0, 0, client.right - client.left, client.bottom - client.top);
      CallWindowProcW(skinned.original, edit, message, w_param, l_param & ~PRF_NONCLIENT);
      RestoreDC(dc, saved);
      return 0;
    }
    case WM_ENABLE:
    case EM_SETREADONLY: {
      const LRESULT result = CallWindowProcW(skinned.original, edit, message, w_param, l_param);
      RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return result;
    }
    default:
      break;
  }
  return CallWindowProcW(skinned.original, edit, message, w_param, l_param);
}

LRESULT ButtonMessage(const SkinnedControl& skinned, UINT message, WPARAM w_param, LPARAM l_param) {
  const HWND button = skinned.window;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(button, &paint);
      PaintClient(button, skinned.kind, dc);
      EndPaint(button, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintClient(button, skinned.kind, reinterpret_cast<HDC>(w_param));
      return 0;
    default: {
      const LRESULT result = CallWindowProcW(skinned.original, button, message, w_param, l_param);
      if (ButtonRedrawsAfter(message)) PaintNow(button, skinned.kind);
      return result;
    }
  }
}

LRESULT CALLBACK SkinWindowProcedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  const SkinnedControl* found = Find(window);
  if (found == nullptr) return DefWindowProcW(window, message, w_param, l_param);
  const SkinnedControl skinned = *found;  // the record goes when the window does
  if (message == WM_NCDESTROY) {
    std::vector<SkinnedControl>& all = TheWorld().skinned;
    all.erase(all.begin() + (found - all.data()));
    return CallWindowProcW(skinned.original, window, message, w_param, l_param);
  }
  return skinned.kind == SkinnedKind::kEditBox
             ? EditBoxMessage(skinned, message, w_param, l_param)
             : ButtonMessage(skinned, message, w_param, l_param);
}

void Redraw(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void RecalculateFrame(HWND window) {
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TakeOver(HWND window) {
  const SkinnedKind kind = SkinnedKindOf(window);
  if (kind == SkinnedKind::kNone || Find(window) != nullptr) return;
  const auto original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinWindowProcedure)));
  TheWorld().skinned.push_back({window, original, kind});
  if (kind == SkinnedKind::kEditBox) RecalculateFrame(window);
  Redraw(window);
}

BOOL CALLBACK TakeOverChild(HWND window, LPARAM) {
  TakeOver(window);
  return TRUE;
}

BOOL CALLBACK TakeOverTopLevel(HWND window, LPARAM) {
  TakeOver(window);
  EnumChildWindows(window, &TakeOverChild, 0);  // every descendant
  return TRUE;
}

// Controls created on this thread while the skin is on are taken over as
// they receive WM_CREATE.
LRESULT CALLBACK CallWindowProcedureHook(int code, WPARAM w_param, LPARAM l_param) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(l_param);
    if (call->message == WM_CREATE) TakeOver(call->hwnd);
  }
  return CallNextHookEx(nullptr, code, w_param, l_param);
}

void SwitchOn(int scheme) {
  World& world = TheWorld();
  world.skin_scheme = scheme;
  EnumThreadWindows(GetCurrentThreadId(), &TakeOverTopLevel, 0);
  world.skin_hook = SetWindowsHookExW(WH_CALLWNDPROC, &CallWindowProcedureHook, nullptr,
                                      GetCurrentThreadId());
}

bool SwitchOff() {
  World& world = TheWorld();
  const std::vector<SkinnedControl> skinned = std::move(world.skinned);
  world.skinned.clear();
  for (const SkinnedControl& control : skinned) {
    SetWindowLongPtrW(control.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control.original));
    if (control.kind == SkinnedKind::kEditBox) RecalculateFrame(control.window);
    Redraw(control.window);
  }
  if (world.skin_hook == nullptr) return false;
  const BOOL removed = UnhookWindowsHookEx(world.skin_hook);
  world.skin_hook = nullptr;
  return removed != FALSE;
}

bool ClassIs(HWND window, const wchar_t* name) {
  wchar_t class_name[32] = {};
  GetClassNameW(window, class_name, static_cast<int>(std::size(class_name)));
  return lstrcmpiW(class_name, name) == 0;
}

}  // namespace

SkinnedKind SkinnedKindOf(HWND window) {
  if (window == nullptr) return SkinnedKind::kNone;
  const LONG window_style = GetWindowLongW(window, GWL_STYLE);
  if (ClassIs(window, L"Button")) {
    if ((window_style & (BS_BITMAP | BS_ICON)) != 0) return SkinnedKind::kNone;
    switch (window_style & BS_TYPEMASK) {
      case BS_PUSHBUTTON:
      case BS_DEFPUSHBUTTON:
        return SkinnedKind::kPushButton;
      case BS_GROUPBOX:
        return SkinnedKind::kGroupBox;
      default:
        return SkinnedKind::kNone;  // owner-drawn and the other kinds keep their look
    }
  }
  if (ClassIs(window, L"Edit") || ClassIs(window, kBoxClass)) {
    const HWND parent = GetParent(window);
    return parent != nullptr && ClassIs(parent, L"SysIPAddress32") ? SkinnedKind::kNone
                                                                   : SkinnedKind::kEditBox;
  }
  return SkinnedKind::kNone;
}

COLORREF SchemeMainColour(int scheme) {
  const Rgb main = SkinMainColour(scheme);
  return RGB(main.r, main.g, main.b);
}

bool IsSkinned(HWND window) { return Find(window) != nullptr; }

WNDPROC SkinProcedure() { return &SkinWindowProcedure; }

bool SkinHookInstalled() { return TheWorld().skin_hook != nullptr; }

}  // namespace win32

namespace platform {

void SkinOn(std::int32_t scheme) { win32::SwitchOn(scheme); }

bool SkinOff() { return win32::SwitchOff(); }

}  // namespace platform
}  // namespace quorbel
