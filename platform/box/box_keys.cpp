/*
 * Joins each platform's key rows into a fixed array at compile time and looks keys up in them by a
 * plain scan. KeysOf picks the table for a platform, and Find on that table turns a key and its
 * modifiers into a command. The tables only view the arrays, which are constant and last as long
 * as the program, so lookups share no changing state.
 */
#include "platform/box/box_keys.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quorbel::box {
namespace {

using enum BoxKey;
using enum Command;

// The result's size is the sum of the parts' sizes: 30 common rows and 1 more give 31. The comma
// fold runs left to right, so each part lands after the one before it.
template <std::size_t... N>
constexpr auto Join(const std::array<KeyRow, N>&... parts) {
  std::array<KeyRow, (N + ...)> rows{};
  std::size_t next = 0;
  ((std::copy(parts.begin(), parts.end(), rows.begin() + next), next += parts.size()), ...);
  return rows;
}

// The moves and edits every platform's box has.
constexpr std::array<KeyRow, 30> kCommon = {{
    {kLeft, kNoModifier, kCharLeft},        {kRight, kNoModifier, kCharRight},
    {kLeft, kCtrl, kWordLeft},              {kRight, kCtrl, kWordRight},
    {kUp, kNoModifier, kLineUp},            {kDown, kNoModifier, kLineDown},
    {kPageUp, kNoModifier, kPageBack},      {kPageDown, kNoModifier, kPageForward},
    {kHome, kNoModifier, kLineStart},       {kEnd, kNoModifier, kLineEnd},
    {kHome, kCtrl, kTextStart},             {kEnd, kCtrl, kTextEnd},
    {kBackspace, kNoModifier, kDeleteBack}, {kBackspace, kShift, kDeleteBack},
    {kDelete, kNoModifier, kDeleteForward}, {kBackspace, kCtrl, kDeleteWordBack},
    {kDelete, kCtrl, kDeleteWordForward},   {kEnter, kNoModifier, kNewLine},
    {kEnter, kShift, kNewLine},             {kEnter, kCtrl, kNewLine},
    {kA, kCtrl, kSelectAll},                {kC, kCtrl, kCopy},
    {kInsert, kCtrl, kCopy},                {kX, kCtrl, kCut},
    {kDelete, kShift, kCut},                {kV, kCtrl, kPaste},
    {kInsert, kShift, kPaste},              {kZ, kCtrl, kUndo},
    {kZ, kCtrl | kShift, kRedo},            {kY, kCtrl, kRedo},
}};

// Qt's plain-text editor with its X11 bindings: Ctrl+K deletes to the
// paragraph's end.
constexpr auto kLinuxRows = Join(kCommon, std::array<KeyRow, 1>{{{kK, kCtrl, kDeleteToParagraphEnd}}});
// The EDIT control: Alt+Backspace undoes too.
constexpr auto kWindowsRows = Join(kCommon, std::array<KeyRow, 1>{{{kBackspace, kAlt, kUndo}}});

}  // namespace

std::optional<FoundCommand> BoxKeyTable::Find(BoxKey key, Modifiers modifiers) const {
  for (const KeyRow& row : rows_) {
    // Exact rows go first, so Shift+Delete cuts and Ctrl+Shift+Z redoes, neither with extend set.
    if (row.key == key && row.modifiers == modifiers) return FoundCommand{row.command, false};
  }
  if ((modifiers & kShift) != 0) {
    const auto without_shift = static_cast<Modifiers>(modifiers & ~kShift);
    for (const KeyRow& row : rows_) {
      // Only moves take an extra Shift: Shift+Home (1) becomes 0 and finds kLineStart, while
      // Ctrl+Shift+A meets the kSelectAll row and is passed over.
      if (row.key == key && row.modifiers == without_shift && IsMove(row.command)) {
        return FoundCommand{row.command, true};
      }
    }
  }
  return std::nullopt;
}

// The tables are static because callers get a reference to them.
const BoxKeyTable& KeysOf(Platform platform) {
  // A browser's textarea has the common rows alone.
  static constexpr BoxKeyTable kLinux{kLinuxRows};
  static constexpr BoxKeyTable kWindows{kWindowsRows};
  static constexpr BoxKeyTable kBrowser{kCommon};
  switch (platform) {
    case Platform::kWindows:
      return kWindows;
    case Platform::kBrowser:
      return kBrowser;
    // Linux shares the final return with any value outside the enumeration.
    case Platform::kLinux:
      break;
  }
  return kLinux;
}

}  // namespace quorbel::box
