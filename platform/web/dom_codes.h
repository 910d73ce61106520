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
enum class EventType { kNone, kClick, kClose, kInput };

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
    {"input", static_cast<int>(EventType::kInput)},
};

// The keys the keyboard rule is asked about, by their names in the DOM
// (KeyboardEvent.key); every other key stays the page's.
inline constexpr DomCode kKeyCodes[] = {
    {"Tab", static_cast<int>(Key::kTab)},
    {"Enter", static_cast<int>(Key::kEnter)},
    {"Escape", static_cast<int>(Key::kEscape)},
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
    {"icon", kIconCodes},        {"unit", kUnitCodes},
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
