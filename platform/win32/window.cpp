// The main window on Win32: created from its description by the start-up
// steps, one handler per message, and the message loop with the keyboard
// rule in front of it.
#include "platform/win32/window.h"

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/dpi.h"
#include "platform/win32/edit_box.h"
#include "platform/win32/high_contrast.h"
#include "platform/win32/world.h"
#include "platform/win32/wide_text.h"

namespace quorbel {
namespace win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorbelMainWindow";
constexpr int kProgramIconId = 1;  // resources/quorbel.rc
// Control ids are the unit's number above this base.
constexpr int kControlIdBase = 100;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

const WindowDescription& Description() { return MainWindowDescription(); }

// Moves and sizes `window` to `place`, in its parent's client area (the
// screen for the main window), leaving its z-order and activation.
void MoveTo(HWND window, const RECT& place) {
  SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The program icon at `dpi` as the window's small and large icon.
void SetIcons(HWND window, int dpi) {
  const HICON icon = WindowIcon(dpi);
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

// --- Messages of the main window ------------------------------------------

// A control's notification: a button's click.  The boxes' notices (EN_CHANGE
// and the others) are for other programs; a box tells its model itself.
void OnCommand(WPARAM w_param, LPARAM l_param) {
  const HWND control = reinterpret_cast<HWND>(l_param);
  if (control == nullptr) return;
  if (HIWORD(w_param) != BN_CLICKED) return;
  const Unit unit = UnitOf(control);
  if (unit != Unit::window) RaiseEvent(kMainWindowId, unit, kClickedEvent);
}

// Boxes: black on white.  Frames and read-only boxes: black on button face;
// under a high-contrast theme, the face's own text colour (the boxes take
// the system's colours themselves then).
LRESULT OnControlColour(UINT message, WPARAM w_param) {
  const HDC dc = reinterpret_cast<HDC>(w_param);
  if (message != WM_CTLCOLOREDIT) {
    if (const std::optional<SkinColours> contrast = HighContrastColours()) {
      SetTextColor(dc, contrast->face_text);
      SetBkColor(dc, contrast->face);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  SetTextColor(dc, RGB(0, 0, 0));
  if (message == WM_CTLCOLOREDIT) {
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void OnActivate(WPARAM w_param) {
  if (LOWORD(w_param) != WA_INACTIVE) return;
  World& world = TheWorld();
  const HWND focus = GetFocus();
  if (focus != nullptr && IsChild(world.main, focus)) world.last_focus = focus;
}

// The window itself never keeps the focus: it goes back to the control that
// had it, or to the first member of the tab cycle.
void OnSetFocus() {
  const World& world = TheWorld();
  HWND target = world.last_focus;
  if (target == nullptr || !IsWindow(target) || !IsChild(world.main, target)) {
    const std::vector<Unit> cycle = TabCycle(Description());
    target = cycle.empty() ? nullptr : ControlWindow(cycle.front());
  }
  if (target != nullptr) SetFocus(target);
}

// The window moved to a screen of another DPI, or the screen's scale
// changed: the window takes the place Windows suggests, and every control
// its place and font at the new DPI.  The boxes keep their bytes, selection
// and caret, which a change of font does not touch, and their first
// visible line, which each view brings back to the top when it breaks its
// lines anew.
void OnDpiChanged(int dpi, const RECT& suggested) {
  World& world = TheWorld();
  FlushEditBoxes();
  MoveTo(world.main, suggested);
  for (const UnitDescription& control : Description().controls) {
    if (const HWND window = ControlWindow(control.unit)) MoveTo(window, ControlPlace(control, dpi));
  }
  world.font.SetOn(dpi, world.main, world.controls);
  SetIcons(world.main, dpi);
  RedrawWindow(world.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void OnNcDestroy() {
  World& world = TheWorld();
  world.main = nullptr;
  world.controls.fill(nullptr);
  world.last_focus = nullptr;
  world.font.Release();  // its controls are gone already
  WindowDestroyed(kMainWindowId);
}

LRESULT CALLBACK MainWindowProcedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  // The theme or the system's colours changed: the skinned controls and the
  // boxes draw again, frames included, in the colours read afresh.
  if (IsHighContrastChange(message, w_param)) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  switch (message) {
    case WM_COMMAND:
      OnCommand(w_param, l_param);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return OnControlColour(message, w_param);
    case WM_ACTIVATE:
      OnActivate(w_param);
      break;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_SETFONT:
      TheWorld().window_font = reinterpret_cast<HFONT>(w_param);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(TheWorld().window_font);
    case kDpiChangedMessage:
      OnDpiChanged(HIWORD(w_param), *reinterpret_cast<const RECT*>(l_param));
      return 0;
    case WM_NCDESTROY:
      OnNcDestroy();
      break;
  }
  return DefWindowProcW(window, message, w_param, l_param);
}

// A frame passes its boxes' colour requests on to the main window, so that
// one handler colours every control.
LRESULT CALLBACK FrameProcedure(HWND frame, UINT message, WPARAM w_param, LPARAM l_param) {
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    if (const HWND main = TheWorld().main) return SendMessageW(main, message, w_param, l_param);
  }
  return CallWindowProcW(TheWorld().frame_procedure, frame, message, w_param, l_param);
}

bool RegisterWindowClass() {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &MainWindowProcedure;
  window_class.hInstance = Instance();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

const wchar_t* ClassOf(Kind kind) { return kind == Kind::EditBox ? kBoxClass : L"BUTTON"; }

Key KeyOf(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_TAB:
      return Key::kTab;
    case VK_RETURN:
      return Key::kEnter;
    case VK_ESCAPE:
      return Key::kEscape;
    default:
      return Key::kOther;
  }
}

bool IsDown(int virtual_key) { return GetKeyState(virtual_key) < 0; }

}  // namespace

HWND MainWindow() { return TheWorld().main; }

HWND ControlWindow(Unit unit) {
  const auto& controls = TheWorld().controls;
  const auto index = static_cast<std::size_t>(unit);
  return index < controls.size() ? controls[index] : nullptr;
}

Unit UnitOf(HWND window) {
  if (window == nullptr) return Unit::window;
  const auto& controls = TheWorld().controls;
  for (std::size_t i = 1; i < controls.size(); ++i) {
    if (controls[i] == window) return static_cast<Unit>(i);
  }
  return Unit::window;
}

HICON WindowIcon(int dpi) {
  std::vector<std::pair<int, HICON>>& icons = TheWorld().icons;
  const int size = SystemMetric(SM_CXSMICON, dpi);
  for (const auto& [known, icon] : icons) {
    if (known == size) return icon;
  }
  const auto icon = static_cast<HICON>(
      LoadImageW(Instance(), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, size, size, 0));
  icons.emplace_back(size, icon);
  return icon;
}

bool PreTranslateMessage(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const HWND main = TheWorld().main;
  if (main == nullptr || (message.hwnd != main && !IsChild(main, message.hwnd))) {
    return false;
  }
  const KeyPress press = {KeyOf(message.wParam), IsDown(VK_SHIFT), IsDown(VK_CONTROL),
                          IsDown(VK_MENU) || (message.lParam & (1 << 29)) != 0};
  return ApplyKeyboardRule(UnitOf(GetFocus()), press);
}

void HandleMessage(const MSG& message) {
  if (PreTranslateMessage(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace win32

namespace platform {

using win32::TheWorld;

// The screen in 96-DPI units, the units of the window description, so that
// the shell centres the window as it is described.
int ScreenWidth() { return win32::Unscale(GetSystemMetrics(SM_CXSCREEN), win32::SystemDpi()); }

int ScreenHeight() { return win32::Unscale(GetSystemMetrics(SM_CYSCREEN), win32::SystemDpi()); }

bool CreateMainWindow(const UnitDescription& window, Point place) {
  // Visual styles for the boxes, their scroll bars and the message boxes:
  // the manifest asks for Common Controls 6, which this loads.
  const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (!win32::RegisterWindowClass() || !win32::RegisterBoxClass()) return false;
  // The description's place and size are at 96 DPI: the window keeps the
  // centre the shell gave it, and its client area grows with the DPI.
  const RECT outer = win32::WindowPlace(window, place, win32::SystemDpi());
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const HWND main = TheWorld().main =
      CreateWindowExW(window.ex_style, win32::kWindowClass, win32::ToWide(window.caption).c_str(),
                      window.style & ~style::kVisible, outer.left, outer.top, width, height, nullptr, nullptr,
                      win32::Instance(), nullptr);
  if (main == nullptr) return false;
  RECT placed;
  GetWindowRect(main, &placed);
  if (placed.right - placed.left != width || placed.bottom - placed.top != height) {
    MoveWindow(main, outer.left, outer.top, width, height, FALSE);
  }
  const int dpi = win32::DpiOf(main);
  win32::SetIcons(main, dpi);
  // The controls, made next, take the window's font.
  TheWorld().font.SetOn(dpi, main, {});
  return true;
}

bool CreateControl(const UnitDescription& control) {
  win32::World& world = TheWorld();
  if (world.main == nullptr) return false;
  DWORD window_style = (control.style | WS_CHILD) & ~WS_VISIBLE;
  if (!control.enabled) window_style |= WS_DISABLED;
  window_style = control.tab_stop ? window_style | WS_TABSTOP : window_style & ~WS_TABSTOP;
  // A box gets its text from the box that takes it over.
  const std::wstring caption =
      control.kind == Kind::EditBox ? std::wstring() : win32::ToWide(control.caption);
  const int id = win32::kControlIdBase + static_cast<int>(control.unit);
  const RECT place = win32::ControlPlace(control, win32::DpiOf(world.main));
  const HWND hwnd = CreateWindowExW(
      control.ex_style, win32::ClassOf(control.kind), caption.c_str(), window_style, place.left, place.top,
      place.right - place.left, place.bottom - place.top, world.main,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), win32::Instance(), nullptr);
  if (hwnd == nullptr) return false;
  world.controls[static_cast<std::size_t>(control.unit)] = hwnd;
  SendMessageW(hwnd, WM_SETFONT, SendMessageW(world.main, WM_GETFONT, 0, 0), FALSE);
  switch (control.kind) {
    case Kind::EditBox: {
      // No limit of our own: the largest text the control allows.
      SendMessageW(hwnd, EM_LIMITTEXT, 0, 0);
      win32::BoxView* box = win32::FindEditBox(hwnd);
      if (box == nullptr) return false;
      box->Model().SetText(control.caption);
      box->Flush();
      break;
    }
    case Kind::GroupBox:
      world.frame_procedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&win32::FrameProcedure)));
      break;
    default:
      break;
  }
  return true;
}

void SetControlParent(Unit control, Unit parent) {
  SetParent(win32::ControlWindow(control),
            parent == Unit::window ? win32::MainWindow() : win32::ControlWindow(parent));
}

void PlaceControl(Unit control, Unit above) {
  const HWND after = above == Unit::window ? HWND_TOP : win32::ControlWindow(above);
  SetWindowPos(win32::ControlWindow(control), after, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ShowControl(Unit control, bool visible) {
  ShowWindow(win32::ControlWindow(control), visible ? SW_SHOWNA : SW_HIDE);
}

bool MainWindowExists() {
  const HWND main = win32::MainWindow();
  return main != nullptr && IsWindow(main);
}

void ShowMainWindow() { ShowWindow(win32::MainWindow(), SW_SHOW); }

// Before each message is taken, the boxes show what the last handler left
// in them: once per handler, however many changes it made.
void DispatchPendingMessages() {
  MSG message;
  win32::FlushEditBoxes();
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Stop before it: the loop that follows is the one to see it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    win32::HandleMessage(message);
    win32::FlushEditBoxes();
  }
}

std::int32_t RunMessageLoop() {
  MSG message;
  BOOL got;
  win32::FlushEditBoxes();
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    win32::HandleMessage(message);
    win32::FlushEditBoxes();
  }
  return got == 0 ? static_cast<std::int32_t>(message.wParam) : 0;
}

void FocusControl(Unit control) {
  if (HWND window = win32::ControlWindow(control)) SetFocus(window);
}

void ClickButton(Unit button) {
  if (HWND window = win32::ControlWindow(button)) SendMessageW(window, BM_CLICK, 0, 0);
}

void CloseMainWindow() {
  if (HWND window = win32::MainWindow()) SendMessageW(window, WM_CLOSE, 0, 0);
}

void PostQuit(std::int32_t code) { PostQuitMessage(code); }

}  // namespace platform
}  // namespace quorbel
