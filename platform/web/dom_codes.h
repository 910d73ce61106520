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

#include "platform/platform.h"
#include "platform/seam_types.h"

namespace quorbel::web {

// What a control is in the page.
enum class ControlKind { kBox, kFrame, kButton };

// What the user did, as the message loop is told (DomNextEvent).
enum class EventType { kNone, kClick, kClose, kEdit };

// The keys a box's view handles itself (box_view.h), by their names in the
// DOM (KeyboardEvent.key, a letter in lower case); with Ctrl, "a" selects
// everything, "z" undoes and "y" redoes.
enum class BoxKey {
  kLeft, kRight, kUp, kDown, kHome, kEnd, kPageUp, kPageDown, kBackspace, kDelete, kEnter, kA, kY, kZ,
};

// What the mouse did in a box.
enum class MouseAction { kPress, kDoublePress, kDrag, kRelease };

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

inline constexpr DomCode kBoxKeyCodes[] = {
    {"ArrowLeft", static_cast<int>(BoxKey::kLeft)},     {"ArrowRight", static_cast<int>(BoxKey::kRight)},
    {"ArrowUp", static_cast<int>(BoxKey::kUp)},         {"ArrowDown", static_cast<int>(BoxKey::kDown)},
    {"Home", static_cast<int>(BoxKey::kHome)},          {"End", static_cast<int>(BoxKey::kEnd)},
    {"PageUp", static_cast<int>(BoxKey::kPageUp)},      {"PageDown", static_cast<int>(BoxKey::kPageDown)},
    {"Backspace", static_cast<int>(BoxKey::kBackspace)}, {"Delete", static_cast<int>(BoxKey::kDelete)},
    {"Enter", static_cast<int>(BoxKey::kEnter)},        {"a", static_cast<int>(BoxKey::kA)},
    {"y", static_cast<int>(BoxKey::kY)},                {"z", static_cast<int>(BoxKey::kZ)},
};

inline constexpr DomCode kMouseCodes[] = {
    {"press", static_cast<int>(MouseAction::kPress)},
    {"double", static_cast<int>(MouseAction::kDoublePress)},
    {"drag", static_cast<int>(MouseAction::kDrag)},
    {"release", static_cast<int>(MouseAction::kRelease)},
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

struct DomCodeGroup {
  const char* name;
  std::span<const DomCode> codes;
};

inline constexpr DomCodeGroup kDomCodes[] = {
    {"kind", kControlKindCodes}, {"event", kEventCodes}, {"key", kKeyCodes},
    {"boxKey", kBoxKeyCodes},    {"mouse", kMouseCodes}, {"icon", kIconCodes},
    {"unit", kUnitCodes},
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
