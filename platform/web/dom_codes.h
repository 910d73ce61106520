// The numbers that cross between the program and its page (dom.js), each
// named once, here.  The program hands this table to the page as it starts
// (DomStart), and the page reads every number by its name, never by its
// place: dom.js lists the names it reads by (QuorbelDom.codeNames) and
// refuses to run with a table that lacks one of them, has one more, or
// gives two names of a group one number.  A change on one side that the
// other misses stops the program at its start, and so fails every test of
// the page.
//
// Example: the Escape key reaches the program as the number named "Escape"
// in the group "key", which is Key::kEscape here.
#pragma once

#include <span>

#include "platform/box/box_editor.h"
#include "platform/box/box_keys.h"
#include "platform/platform.h"
#include "platform/seam_types.h"

namespace quorbel::web {

// What a control is in the page.
enum class ControlKind { kBox, kFrame, kButton };

// What the user did, as the message loop is told (DomNextEvent).
enum class EventType { kNone, kClick, kClose, kEdit };

// What a box's key asks of the page (quorbel_box_key): the command the
// shared key table (platform/box/box_keys.h) gives it decides.
enum class KeyAction {
  kNone,   // no row of the table holds it: the browser's (typed text, the window's keys)
  kDone,   // the view did it (a move, Ctrl+A)
  kEdit,   // an edit: the page queues the key, and the box edits in the program's turn
  kCopy,   // the page has the browser copy: its copy event takes the selection
  kCut,    // likewise its cut event, which then queues the cut's edit
  kPaste,  // the browser's own paste brings the text, in its paste event
};

// What the user asked a box to edit, as the queue carries it (BoxEdit).
enum class EditRequest {
  kKey,     // a key of the group "boxKey" with its modifiers
  kType,    // typed text
  kInsert,  // text committed by an input method, or dropped from elsewhere
  kPaste,   // the text of the browser's paste event
  kCut,     // the selection, which the cut event put on the clipboard, cut
  kDrop,    // the selection dragged to a point of a box (this or the other)
  kReplace, // [from, to) of the box replaced by the text: an input method's commit where it composed
  kMenu,    // an item of the box's menu (box::MenuItem in `key`)
};

// What the left button does in a box, and what the page does after it.
enum class MouseAction { kPress, kMove, kRelease };
enum class MouseResult {
  kNone,
  kDrop,  // selected text dragged was let go: the page posts its drop (EditRequest::kDrop)
};

struct DomCode {
  const char* name;  // as dom.js reads it
  int value;
};

inline constexpr DomCode kControlKindCodes[] = {
    {"box", static_cast<int>(ControlKind::kBox)},
    {"frame", static_cast<int>(ControlKind::kFrame)},
    {"button", static_cast<int>(ControlKind::kButton)},
};

inline constexpr DomCode kEventCodes[] = {
    {"none", static_cast<int>(EventType::kNone)},
    {"click", static_cast<int>(EventType::kClick)},
    {"close", static_cast<int>(EventType::kClose)},
    {"edit", static_cast<int>(EventType::kEdit)},
};

// The keys the keyboard rule is asked about, by their names in the DOM
// (KeyboardEvent.key); every other key stays the page's.
inline constexpr DomCode kKeyCodes[] = {
    {"Tab", static_cast<int>(Key::kTab)},
    {"Enter", static_cast<int>(Key::kEnter)},
    {"Escape", static_cast<int>(Key::kEscape)},
};

// The keys of the shared key table (box::BoxKey), by their names in the DOM
// (KeyboardEvent.key, a letter in lower case).
inline constexpr DomCode kBoxKeyCodes[] = {
    {"ArrowLeft", static_cast<int>(box::BoxKey::kLeft)},     {"ArrowRight", static_cast<int>(box::BoxKey::kRight)},
    {"ArrowUp", static_cast<int>(box::BoxKey::kUp)},         {"ArrowDown", static_cast<int>(box::BoxKey::kDown)},
    {"Home", static_cast<int>(box::BoxKey::kHome)},          {"End", static_cast<int>(box::BoxKey::kEnd)},
    {"PageUp", static_cast<int>(box::BoxKey::kPageUp)},      {"PageDown", static_cast<int>(box::BoxKey::kPageDown)},
    {"Backspace", static_cast<int>(box::BoxKey::kBackspace)}, {"Delete", static_cast<int>(box::BoxKey::kDelete)},
    {"Insert", static_cast<int>(box::BoxKey::kInsert)},      {"Enter", static_cast<int>(box::BoxKey::kEnter)},
    {"a", static_cast<int>(box::BoxKey::kA)},                {"c", static_cast<int>(box::BoxKey::kC)},
    {"k", static_cast<int>(box::BoxKey::kK)},                {"v", static_cast<int>(box::BoxKey::kV)},
    {"x", static_cast<int>(box::BoxKey::kX)},                {"y", static_cast<int>(box::BoxKey::kY)},
    {"z", static_cast<int>(box::BoxKey::kZ)},
};

// The modifiers held with a box's key or a press, as bits (box::Modifier).
inline constexpr DomCode kModifierCodes[] = {
    {"shift", box::kShift},
    {"ctrl", box::kCtrl},
    {"alt", box::kAlt},
};

inline constexpr DomCode kKeyActionCodes[] = {
    {"none", static_cast<int>(KeyAction::kNone)},   {"done", static_cast<int>(KeyAction::kDone)},
    {"edit", static_cast<int>(KeyAction::kEdit)},   {"copy", static_cast<int>(KeyAction::kCopy)},
    {"cut", static_cast<int>(KeyAction::kCut)},     {"paste", static_cast<int>(KeyAction::kPaste)},
};

inline constexpr DomCode kEditRequestCodes[] = {
    {"key", static_cast<int>(EditRequest::kKey)},       {"type", static_cast<int>(EditRequest::kType)},
    {"insert", static_cast<int>(EditRequest::kInsert)}, {"paste", static_cast<int>(EditRequest::kPaste)},
    {"cut", static_cast<int>(EditRequest::kCut)},       {"drop", static_cast<int>(EditRequest::kDrop)},
    {"replace", static_cast<int>(EditRequest::kReplace)}, {"menu", static_cast<int>(EditRequest::kMenu)},
};

inline constexpr DomCode kMouseCodes[] = {
    {"press", static_cast<int>(MouseAction::kPress)},
    {"move", static_cast<int>(MouseAction::kMove)},
    {"release", static_cast<int>(MouseAction::kRelease)},
};

inline constexpr DomCode kMouseResultCodes[] = {
    {"none", static_cast<int>(MouseResult::kNone)},
    {"drop", static_cast<int>(MouseResult::kDrop)},
};

// A message box's icon; the name is also the class the page draws it by.
inline constexpr DomCode kIconCodes[] = {
    {"none", static_cast<int>(platform::MessageBoxIcon::kNone)},
    {"error", static_cast<int>(platform::MessageBoxIcon::kError)},
    {"question", static_cast<int>(platform::MessageBoxIcon::kQuestion)},
    {"warning", static_cast<int>(platform::MessageBoxIcon::kWarning)},
    {"information", static_cast<int>(platform::MessageBoxIcon::kInformation)},
};

// The units the page gives a meaning of its own; the others are only names
// of controls to it.
inline constexpr DomCode kUnitCodes[] = {
    {"window", static_cast<int>(Unit::window)},
};

// The items of a box's menu (box::MenuEntries), which the page shows.
inline constexpr DomCode kMenuItemCodes[] = {
    {"undo", static_cast<int>(box::MenuItem::kUndo)},
    {"redo", static_cast<int>(box::MenuItem::kRedo)},
    {"cut", static_cast<int>(box::MenuItem::kCut)},
    {"copy", static_cast<int>(box::MenuItem::kCopy)},
    {"paste", static_cast<int>(box::MenuItem::kPaste)},
    {"delete", static_cast<int>(box::MenuItem::kDelete)},
    {"selectAll", static_cast<int>(box::MenuItem::kSelectAll)},
    {"separator", static_cast<int>(box::MenuItem::kSeparator)},
};

struct DomCodeGroup {
  const char* name;
  std::span<const DomCode> codes;
};

inline constexpr DomCodeGroup kDomCodes[] = {
    {"kind", kControlKindCodes}, {"event", kEventCodes},       {"key", kKeyCodes},
    {"boxKey", kBoxKeyCodes},    {"modifier", kModifierCodes}, {"keyAction", kKeyActionCodes},
    {"edit", kEditRequestCodes}, {"mouse", kMouseCodes},       {"mouseResult", kMouseResultCodes},
    {"icon", kIconCodes},        {"unit", kUnitCodes},         {"menuItem", kMenuItemCodes},
};

// The key of code `code` of the group "key"; Key::kOther for any number the
// table does not name: KeyOfCode(2) -> Key::kEscape, KeyOfCode(-1) ->
// Key::kOther.
constexpr Key KeyOfCode(int code) {
  for (const DomCode& key : kKeyCodes) {
    if (key.value == code) return static_cast<Key>(code);
  }
  return Key::kOther;
}

}  // namespace quorbel::web
