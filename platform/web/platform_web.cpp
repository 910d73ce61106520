// The platform services in a browser, over the DOM (dom.js through dom.h).
//
// Provides:
//   - the edit-control primitives, over EditBox: bytes in code page 936,
//     lossless, in <textarea>s (edit_box.h);
//   - message boxes as <dialog>s with the Win32 style's icon, buttons and
//     modality, which suspend the program until closed, as a modal loop
//     does on the desktop;
//   - the process: the C library's heap, which the page's address may limit
//     (main.cpp), and the end of the program, which the page shows;
//   - the window, its controls, the message loop, which waits for the user
//     without blocking the page, and the keyboard rule;
//   - the skin's colours, and a web address opened in a new tab.
// Leaves out: OLE, a program folder and a current folder, which a page does
// not have.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "conversion/cp936.h"
#include "platform/platform.h"
#include "platform/web/dom.h"
#include "platform/web/edit_box.h"
#include "platform/web/heap_limit.h"

namespace quorbel {
namespace web {
namespace {

constexpr DialogButton kOk{u"确定", platform::kIdOk};
constexpr DialogButton kCancel{u"取消", platform::kIdCancel};
constexpr DialogButton kAbort{u"中止", platform::kIdAbort};
constexpr DialogButton kRetry{u"重试", platform::kIdRetry};
constexpr DialogButton kIgnore{u"忽略", platform::kIdIgnore};
constexpr DialogButton kYes{u"是", platform::kIdYes};
constexpr DialogButton kNo{u"否", platform::kIdNo};
constexpr DialogButton kTryAgain{u"重试", platform::kIdTryAgain};
constexpr DialogButton kContinue{u"继续", platform::kIdContinue};

// The buttons of each message-box type, in Win32 order.
std::vector<DialogButton> ButtonsOf(std::uint32_t type) {
  switch (type) {
    case platform::kMbOkCancel:
      return {kOk, kCancel};
    case platform::kMbAbortRetryIgnore:
      return {kAbort, kRetry, kIgnore};
    case platform::kMbYesNoCancel:
      return {kYes, kNo, kCancel};
    case platform::kMbYesNo:
      return {kYes, kNo};
    case platform::kMbRetryCancel:
      return {kRetry, kCancel};
    case platform::kMbCancelTryContinue:
      return {kCancel, kTryAgain, kContinue};
    default:
      return {kOk};
  }
}

const char* IconOf(std::uint32_t style) {
  switch (style & platform::kMbIconMask) {
    case platform::kMbIconError:
      return "error";
    case platform::kMbIconQuestion:
      return "question";
    case platform::kMbIconExclamation:
      return "warning";
    case platform::kMbIconInformation:
      return "information";
    default:
      return "none";
  }
}

// A text of the program as the page shows it: the lossless view, with CR LF
// as a line break.
std::u16string ViewOf(TextView text) { return cp936::BytesToView(text); }

struct Loop {
  bool quit = false;
  std::int32_t code = 0;
};
Loop g_loop;
bool g_window_exists = false;
bool g_skin_on = false;

// Does what one event of the queue says.
void Dispatch(const Event& event) {
  switch (event.type) {
    case EventType::kClick:
      RaiseEvent(kMainWindowId, event.unit, kClickedEvent);
      break;
    case EventType::kClose:
      // The window goes, as its last message says: the loop then ends with 0.
      if (g_window_exists) {
        g_window_exists = false;
        WindowDestroyed(kMainWindowId);
      }
      break;
    case EventType::kInput:
      if (EditBox* box = FindEditBox(event.unit)) box->TakeInput(DomCurrentInput());
      break;
    case EventType::kNone:
      break;
  }
}

}  // namespace
}  // namespace web

namespace platform {

// A unit that names no edit box behaves as an empty box that ignores changes,
// as the edit messages do when sent to a window that is not an edit control.

std::int32_t EditTextLength(Unit box) {
  web::EditBox* edit = web::FindEditBox(box);
  return edit != nullptr ? edit->Model().TextLength() : 0;
}

Text EditText(Unit box) {
  web::EditBox* edit = web::FindEditBox(box);
  return edit != nullptr ? edit->Model().Bytes() : Text();
}

bool EditSetText(Unit box, TextView text) {
  web::EditBox* edit = web::FindEditBox(box);
  return edit == nullptr || edit->Model().SetText(text);
}

std::size_t EditMaxLineBytes(Unit) { return web::MaxLineBytes(); }

void EditSetSelection(Unit box, std::int32_t start, std::int32_t end) {
  if (web::EditBox* edit = web::FindEditBox(box)) edit->Model().SetSelection(start, end);
}

void EditScrollCaret(Unit box) {
  if (web::EditBox* edit = web::FindEditBox(box)) edit->Model().ScrollCaret();
}

void EditReplaceSelection(Unit box, TextView text) {
  if (web::EditBox* edit = web::FindEditBox(box)) edit->Model().ReplaceSelection(text);
}

std::int32_t ShowMessageBox(TextView text, TextView caption, std::uint32_t style) {
  // What the program changed shows before the box opens, as on the desktop.
  web::SyncEditBoxes();
  const std::vector<web::DialogButton> buttons = web::ButtonsOf(style & kMbTypeMask);
  const bool modal = (style & (kMbTaskModal | kMbSystemModal)) != 0;
  return web::DomMessageBox(web::ViewOf(text), web::ViewOf(caption), web::IconOf(style),
                            buttons.data(), buttons.size(), modal);
}

HeapSource ProgramHeap() { return web::LimitedHeap(); }

void InitializeOle() {}

void UninitializeOle() {}

Text ProgramFolder() { return Text(); }

void SetCurrentFolder(TextView) {}

void ExitProcess(std::int32_t exit_code) { web::DomEnd(exit_code); }

int ScreenWidth() { return web::DomScreenWidth(); }

int ScreenHeight() { return web::DomScreenHeight(); }

bool CreateMainWindow(const UnitDescription& window, Point place) {
  web::DomCreateWindow(web::ViewOf(window.caption), place.x, place.y, window.width, window.height);
  web::g_window_exists = true;
  return true;
}

bool CreateControl(const UnitDescription& control) {
  web::ControlKind kind;
  switch (control.kind) {
    case Kind::EditBox:
      kind = web::ControlKind::kBox;
      break;
    case Kind::GroupBox:
      kind = web::ControlKind::kFrame;
      break;
    case Kind::Button:
      kind = web::ControlKind::kButton;
      break;
    default:
      return false;
  }
  web::DomCreateControl(control.unit, kind, web::ViewOf(control.caption), control.left, control.top,
                        control.width, control.height, control.tab_stop,
                        (control.style & style::kEditReadOnly) != 0);
  if (kind == web::ControlKind::kBox) {
    web::EditBox& box = web::MakeEditBox(control.unit);
    box.Model().SetText(control.caption);
  }
  return true;
}

void SetControlParent(Unit control, Unit parent) { web::DomSetParent(control, parent); }

void PlaceControl(Unit control, Unit above) { web::DomPlace(control, above); }

void ShowControl(Unit control, bool visible) { web::DomShowControl(control, visible); }

bool MainWindowExists() { return web::g_window_exists; }

void ShowMainWindow() {
  const std::vector<Unit> cycle = TabCycle(MainWindowDescription());
  web::SyncEditBoxes();
  web::DomShowWindow(cycle.empty() ? Unit::window : cycle.front());
}

void DispatchPendingMessages() {
  for (;;) {
    web::SyncEditBoxes();
    const web::Event event = web::DomNextEvent(false);
    if (event.type == web::EventType::kNone || web::g_loop.quit) return;
    web::Dispatch(event);
  }
}

std::int32_t RunMessageLoop() {
  while (!web::g_loop.quit) {
    // The boxes show what the handlers did before the program waits.
    web::SyncEditBoxes();
    web::Dispatch(web::DomNextEvent(true));
  }
  web::g_loop.quit = false;
  return web::g_loop.code;
}

void PostQuit(std::int32_t code) {
  web::g_loop.quit = true;
  web::g_loop.code = code;
}

void FocusControl(Unit control) { web::DomFocus(control); }

void ClickButton(Unit button) {
  // The click follows as the user's would: through the queue.  Anything but
  // a button ignores it, as BM_CLICK does.
  const UnitDescription* d = MainWindowDescription().Find(button);
  if (d != nullptr && d->kind == Kind::Button) web::DomPostClick(button);
}

void CloseMainWindow() { web::DomPostClose(); }

std::int32_t SetSkinStyle(std::int32_t style) {
  // Switching off first, as the skin always does, so that a new scheme
  // replaces the old one.
  const bool was_on = web::g_skin_on;
  web::DomSkin(Rgb{0, 0, 0}, false);
  web::g_skin_on = false;
  if (style >= 1 && style <= 3) {
    web::DomSkin(SkinMainColour(style), true);
    web::g_skin_on = true;
    return 1;
  }
  return was_on ? 1 : 0;
}

void OpenWebAddress(TextView address) { web::DomOpenInNewTab(address); }

}  // namespace platform
}  // namespace quorbel

// The page asks the keyboard rule about Tab, Enter and Esc before the
// control they are meant for sees them (dom.js); a key the rule takes goes
// no further.  What the rule does through the platform (focus, a click, the
// window closing) never waits, so the program may be asked while it waits
// for the user.
extern "C" EMSCRIPTEN_KEEPALIVE int quorbel_key_down(int focused, int key, int shift, int ctrl, int alt) {
  using quorbel::Key;
  static constexpr Key kKeys[] = {Key::kTab, Key::kEnter, Key::kEscape, Key::kOther};
  const quorbel::KeyPress press{kKeys[key >= 0 && key < 4 ? key : 3], shift != 0, ctrl != 0, alt != 0};
  return quorbel::ApplyKeyboardRule(static_cast<quorbel::Unit>(focused), press) ? 1 : 0;
}
