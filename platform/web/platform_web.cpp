// The platform services in a browser, over the DOM (dom.js through dom.h).
//
// Provides:
//   - the edit boxes (BoxOf), whose model platform/box shares: bytes in
//     code page 936, lossless, in views of our own that draw only the
//     lines on screen (edit_box.h, box_view.h);
//   - message boxes as <dialog>s with the Win32 style's icon, buttons and
//     modality, which suspend the program until closed, as a modal loop
//     does on the desktop;
//   - the process: the C library's heap, which the page's address may limit
//     (main.cpp), and the end of the program, which the page shows;
//   - the window, its controls, the message loop, which waits for the user
//     without blocking the page, and the keyboard rule;
//   - the skin's colours, and a web address opened in a new tab.
// Leaves out: OLE, a program folder and a current folder, which a page does
// not have.  What the layer keeps while the program runs is in one World
// (world.h).
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "conversion/cp936.h"
#include "platform/box/edit_control.h"
#include "platform/platform.h"
#include "platform/web/dom.h"
#include "platform/web/edit_box.h"
#include "platform/web/heap_limit.h"
#include "platform/web/world.h"

namespace quorbel {
namespace web {
namespace {

// The label of the button of Win32 id `id`, as a Chinese Windows shows it.
const char16_t* LabelOf(std::int32_t id) {
  switch (id) {
    case platform::kIdCancel:
      return u"取消";
    case platform::kIdAbort:
      return u"中止";
    case platform::kIdRetry:
    case platform::kIdTryAgain:
      return u"重试";
    case platform::kIdIgnore:
      return u"忽略";
    case platform::kIdYes:
      return u"是";
    case platform::kIdNo:
      return u"否";
    case platform::kIdContinue:
      return u"继续";
    default:
      return u"确定";
  }
}

// The id Esc gives in a message box with these buttons, as on the desktop:
// Cancel's where there is one, OK's where OK is alone, and 0 otherwise.
std::int32_t EscapeIdOf(std::span<const std::int32_t> ids) {
  for (const std::int32_t id : ids) {
    if (id == platform::kIdCancel) return id;
  }
  return ids.size() == 1 ? ids.front() : 0;
}

// A text of the program as the page shows it: the lossless view, with CR LF
// as a line break.
std::u16string ViewOf(TextView text) { return cp936::BytesToView(text); }

// Does what one event of the queue says.
void Dispatch(const Event& event) {
  switch (event.type) {
    case EventType::kClick:
      RaiseEvent(kMainWindowId, event.unit, kClickedEvent);
      break;
    case EventType::kClose:
      // The window goes, as its last message says: the loop then ends with 0.
      if (TheWorld().window_exists) {
        TheWorld().window_exists = false;
        WindowDestroyed(kMainWindowId);
      }
      break;
    case EventType::kEdit:
      if (EditBox* box = FindEditBox(event.unit)) box->TakeEdit(DomCurrentEdit());
      break;
    case EventType::kNone:
      break;
  }
}

}  // namespace
}  // namespace web

namespace platform {

box::BoxModel* BoxOf(Unit unit) {
  web::EditBox* edit = web::FindEditBox(unit);
  return edit != nullptr ? &edit->Model() : nullptr;
}

std::int32_t ShowMessageBox(TextView text, TextView caption, std::uint32_t style) {
  // What the program changed shows before the box opens, as on the desktop.
  web::SyncEditBoxes();
  const std::span<const std::int32_t> ids = ButtonsOf(style);
  std::vector<web::DialogButton> buttons;
  for (const std::int32_t id : ids) buttons.push_back({web::LabelOf(id), id});
  const bool modal = (style & (kMbTaskModal | kMbSystemModal)) != 0;
  return web::DomMessageBox(web::ViewOf(text), web::ViewOf(caption), IconOf(style), buttons.data(),
                            buttons.size(), web::EscapeIdOf(ids), modal);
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
  web::TheWorld().window_exists = true;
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
    web::EditBox& box = web::MakeEditBox(control.unit, (control.style & style::kEditReadOnly) != 0);
    box.Model().SetText(control.caption);
  }
  return true;
}

void SetControlParent(Unit control, Unit parent) { web::DomSetParent(control, parent); }

void PlaceControl(Unit control, Unit above) { web::DomPlace(control, above); }

void ShowControl(Unit control, bool visible) { web::DomShowControl(control, visible); }

bool MainWindowExists() { return web::TheWorld().window_exists; }

void ShowMainWindow() {
  const std::vector<Unit> cycle = TabCycle(MainWindowDescription());
  web::SyncEditBoxes();
  web::DomShowWindow(cycle.empty() ? Unit::window : cycle.front());
}

void DispatchPendingMessages() {
  for (;;) {
    web::SyncEditBoxes();
    const web::Event event = web::DomNextEvent(false);
    if (event.type == web::EventType::kNone || web::TheWorld().loop.quit) return;
    web::Dispatch(event);
  }
}

std::int32_t RunMessageLoop() {
  web::World::Loop& loop = web::TheWorld().loop;
  while (!loop.quit) {
    // The boxes show what the handlers did before the program waits.
    web::SyncEditBoxes();
    web::Dispatch(web::DomNextEvent(true));
  }
  loop.quit = false;
  return loop.code;
}

void PostQuit(std::int32_t code) { web::TheWorld().loop = {.quit = true, .code = code}; }

void FocusControl(Unit control) { web::DomFocus(control); }

void ClickButton(Unit button) {
  // The click follows as the user's would: through the queue.  Anything but
  // a button ignores it, as BM_CLICK does.
  const UnitDescription* d = MainWindowDescription().Find(button);
  if (d != nullptr && d->kind == Kind::Button) web::DomPostClick(button);
}

void CloseMainWindow() { web::DomPostClose(); }

void SkinOn(std::int32_t scheme) {
  web::DomSkin(SkinMainColour(scheme), true);
  web::TheWorld().skin_on = true;
}

bool SkinOff() {
  web::DomSkin(Rgb{0, 0, 0}, false);
  return std::exchange(web::TheWorld().skin_on, false);
}

void OpenWebAddress(TextView address) { web::DomOpenInNewTab(address); }

}  // namespace platform
}  // namespace quorbel

// The page asks the keyboard rule about Tab, Enter and Esc before the
// control they are meant for sees them (dom.js); a key the rule takes goes
// no further.  What the rule does through the platform (focus, a click, the
// window closing) never waits, so the program may be asked while it waits
// for the user.
// `key` is a code of the group "key" (dom_codes.h).
extern "C" EMSCRIPTEN_KEEPALIVE int quorbel_key_down(int focused, int key, int shift, int ctrl, int alt) {
  const quorbel::KeyPress press{quorbel::web::KeyOfCode(key), shift != 0, ctrl != 0, alt != 0};
  return quorbel::ApplyKeyboardRule(static_cast<quorbel::Unit>(focused), press) ? 1 : 0;
}
