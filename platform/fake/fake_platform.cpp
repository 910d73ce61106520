// The platform in memory (fake_platform.h says what it provides).
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/box/edit_control.h"
#include "platform/platform.h"

namespace quorbel {
namespace fake {
namespace {

constexpr std::size_t kDefaultMaxLineBytes = 48 * 1024 * 1024;

// All of the fake's state lives here, so Reset returns to a fresh start by assigning a new World.
// That restores the line limit, the focus and the scripted steps along with the records.
struct World {
  int screen_width = 1024;
  int screen_height = 768;
  std::vector<std::string> calls;
  bool window_alive = false;
  // A map, because each box gives its own address to its model and cannot be copied. Nodes stay
  // where they are while other boxes are added, so pointers from Box and BoxOf hold until Reset.
  std::map<Unit, EditBox> boxes;
  std::size_t max_line_bytes = kDefaultMaxLineBytes;
  std::vector<MessageBox> message_boxes;
  std::function<std::int32_t(const MessageBox&)> answer;
  int modal_boxes_open = 0;         // task-modal: the window takes no input
  // Indexes rather than pointers, since message_boxes may reallocate when another box opens on
  // top.
  std::vector<std::size_t> open_boxes;  // indexes of the boxes open now
  std::vector<std::function<void()>> loop_steps;
  bool quit_posted = false;
  std::int32_t quit_code = 0;
  Unit focus = Unit::window;
  bool skin_on = false;
  Text program_folder;
  Text current_folder;
};

World& TheWorld() {
  static World world;
  return world;
}

std::string NameOf(Unit unit) {
  // Indexed by the unit's numeric value, so the order here must be that of Unit's enumerators.
  static constexpr std::array<const char*, kUnitCount> kNames = {
      "window", "按钮4", "按钮3", "按钮2", "按钮1", "编辑框2", "分组框2", "编辑框1", "分组框1"};
  const auto i = static_cast<std::size_t>(unit);
  return i < kNames.size() ? kNames[i] : "?";
}

void Log(std::string call) { TheWorld().calls.push_back(std::move(call)); }

void* CAllocate(std::size_t n) noexcept { return std::malloc(n); }
void CRelease(void* block) noexcept { std::free(block); }

}  // namespace

void Reset(int screen_width, int screen_height) {
  World& w = TheWorld();
  // Destroys the boxes made so far; pointers earlier got from Box or BoxOf are dead after this.
  w = World();
  w.screen_width = screen_width;
  w.screen_height = screen_height;
}

const std::vector<std::string>& Calls() { return TheWorld().calls; }

EditBox* Box(Unit unit) {
  const auto it = TheWorld().boxes.find(unit);
  return it != TheWorld().boxes.end() ? &it->second : nullptr;
}

void SetMaxLineBytes(std::size_t bytes) { TheWorld().max_line_bytes = bytes; }

EditBox::EditBox() : model(this, box::Measures{}) {}

// Reads the world at each call, so SetMaxLineBytes also applies to boxes already made.
std::size_t EditBox::MaxLineBytes() const { return TheWorld().max_line_bytes; }

const std::vector<MessageBox>& MessageBoxes() { return TheWorld().message_boxes; }

void AnswerMessageBoxes(std::function<std::int32_t(const MessageBox&)> answer) {
  TheWorld().answer = std::move(answer);
}

void ScriptMessageLoop(std::vector<std::function<void()>> steps) {
  TheWorld().loop_steps = std::move(steps);
}

bool ClickAsUser(Unit button) {
  World& w = TheWorld();
  if (!w.window_alive || w.modal_boxes_open > 0) return false;
  const bool ran = RaiseEvent(kMainWindowId, button, kClickedEvent);
  if (ran) {
    // A message box opened by the handler has left open_boxes again by now, so only those that
    // were open around the click are marked. If box 0 is open without kMbTaskModal and the click's
    // handler shows box 1, only box 0 gets the mark.
    for (std::size_t open : w.open_boxes) w.message_boxes[open].window_took_input = true;
  }
  return ran;
}

void PressKey(KeyPress press) {
  World& w = TheWorld();
  if (!w.window_alive || w.modal_boxes_open > 0) return;
  if (ApplyKeyboardRule(w.focus, press)) return;
  // The focus is read again here, after the keyboard rule has run. Keys other than Enter change
  // nothing; text comes in through Type.
  if (press.key == Key::kEnter && Box(w.focus) != nullptr) Type("\r\n");
}

void Type(TextView text) {
  if (Box(TheWorld().focus) == nullptr) return;
  platform::EditReplaceSelection(TheWorld().focus, text);
}

Unit Focus() { return TheWorld().focus; }

bool MainWindowAlive() { return TheWorld().window_alive; }

void SetProgramFolder(TextView folder) { TheWorld().program_folder = Text(folder); }

const Text& CurrentFolder() { return TheWorld().current_folder; }

}  // namespace fake

namespace platform {

using fake::Log;
using fake::NameOf;
using fake::TheWorld;

box::BoxModel* BoxOf(Unit unit) {
  fake::EditBox* b = fake::Box(unit);
  return b != nullptr ? &b->model : nullptr;
}

std::int32_t ShowMessageBox(TextView text, TextView caption, std::uint32_t style) {
  fake::World& w = TheWorld();
  w.message_boxes.push_back({Text(text), Text(caption), style, false});
  const std::size_t index = w.message_boxes.size() - 1;
  const bool task_modal = (style & kMbTaskModal) != 0;
  w.open_boxes.push_back(index);
  // A count rather than a flag, because boxes nest: with two task-modal boxes it goes 1, 2, 1, 0,
  // and the window stays blocked until the outer one closes.
  if (task_modal) ++w.modal_boxes_open;
  // The answer runs with the box still counted as open, which is what lets it try ClickAsUser.
  // Without an answer function the result is kIdOk, whatever buttons the style has.
  const std::int32_t answer = w.answer ? w.answer(w.message_boxes[index]) : platform::kIdOk;
  if (task_modal) --w.modal_boxes_open;
  // Boxes close in the reverse of the order they opened, so the last entry is this box's own.
  w.open_boxes.pop_back();
  return answer;
}

HeapSource ProgramHeap() { return {&fake::CAllocate, &fake::CRelease}; }

void InitializeOle() { Log("InitializeOle"); }

void UninitializeOle() { Log("UninitializeOle"); }

Text ProgramFolder() { return TheWorld().program_folder; }

void SetCurrentFolder(TextView folder) {
  // Only recorded; the test process keeps its real working directory.
  TheWorld().current_folder = Text(folder);
  Log("SetCurrentFolder " + std::string(folder));
}

void ExitProcess(std::int32_t exit_code) {
  Log("ExitProcess " + std::to_string(exit_code));
  // Logged before the throw, so the record shows the exit. The throw also keeps the promise of
  // [[noreturn]].
  throw fake::ProcessEnded{exit_code};
}

int ScreenWidth() { return TheWorld().screen_width; }

int ScreenHeight() { return TheWorld().screen_height; }

bool CreateMainWindow(const UnitDescription&, Point place) {
  Log("CreateMainWindow " + std::to_string(place.x) + " " + std::to_string(place.y));
  TheWorld().window_alive = true;
  return true;
}

bool CreateControl(const UnitDescription& control) {
  Log("CreateControl " + NameOf(control.unit));
  // The lookup builds the box in place on first use; creating the same unit again reuses its box
  // and sets the text anew. Other kinds of control leave only their log line.
  if (control.kind == Kind::EditBox) TheWorld().boxes[control.unit].model.SetText(control.caption);
  return true;
}

void SetControlParent(Unit control, Unit parent) {
  Log("SetControlParent " + NameOf(control) + " " + NameOf(parent));
}

void PlaceControl(Unit control, Unit above) {
  // With Unit::window as `above`, the record reads "below window", which stands for the top of the
  // stack.
  Log("PlaceControl " + NameOf(control) + " below " + NameOf(above));
}

void ShowControl(Unit control, bool visible) {
  Log("ShowControl " + NameOf(control) + (visible ? " shown" : " hidden"));
}

bool MainWindowExists() { return TheWorld().window_alive; }

void ShowMainWindow() {
  Log("ShowMainWindow");
  const std::vector<Unit> cycle = TabCycle(MainWindowDescription());
  // Set directly, so no "FocusControl" line appears in the record. An empty cycle leaves the focus
  // as it was.
  if (!cycle.empty()) TheWorld().focus = cycle.front();
}

void DispatchPendingMessages() { Log("DispatchPendingMessages"); }

std::int32_t RunMessageLoop() {
  Log("RunMessageLoop");
  fake::World& w = TheWorld();
  // Taken out of the world first, so each script runs once and a step may call ScriptMessageLoop
  // for a later loop without disturbing this iteration.
  std::vector<std::function<void()>> steps = std::move(w.loop_steps);
  for (const auto& step : steps) {
    // Checked before each step: a quit posted by the second of three steps lets that step finish
    // and skips the third, and one posted before the loop starts runs none.
    if (w.quit_posted) break;
    step();
  }
  if (!w.quit_posted) Log("LoopRanDry");
  // The quit message is used up, so a later loop can run. The code stays, and is 0 if none was
  // posted since Reset.
  w.quit_posted = false;
  return w.quit_code;
}

void PostQuit(std::int32_t code) {
  Log("PostQuit " + std::to_string(code));
  TheWorld().quit_posted = true;
  TheWorld().quit_code = code;
}

void FocusControl(Unit control) {
  Log("FocusControl " + NameOf(control));
  TheWorld().focus = control;
}

void ClickButton(Unit button) {
  Log("ClickButton " + NameOf(button));
  RaiseEvent(kMainWindowId, button, kClickedEvent);
}

void CloseMainWindow() {
  Log("CloseMainWindow");
  fake::World& w = TheWorld();
  if (!w.window_alive) return;
  // Cleared before WindowDestroyed, so that the shell already finds the window gone during that
  // call, and a second close is only logged. The edit boxes stay, and their text can still be
  // read.
  w.window_alive = false;
  w.focus = Unit::window;
  WindowDestroyed(kMainWindowId);
}

void SkinOn(std::int32_t scheme) {
  Log("SkinOn " + std::to_string(scheme));
  TheWorld().skin_on = true;
}

bool SkinOff() {
  Log("SkinOff");
  return std::exchange(TheWorld().skin_on, false);
}

void OpenWebAddress(TextView address) { Log("OpenWebAddress " + std::string(address)); }

}  // namespace platform
}  // namespace quorbel
