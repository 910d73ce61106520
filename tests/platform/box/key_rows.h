// The keys of every platform's box as one table of rows: the editor's
// tests run each row on a box in memory, and each platform's tests replay
// the rows of its platform through its real key events, so that a row
// cannot hold on one platform and be missing on another.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/box/box_editor.h"
#include "platform/box/box_keys.h"

namespace quorbel::box::testing {

// Each row: the box's text before (bytes), the selection before in the
// view's units, the keys in order, and the text and selection after.  A row
// holds on the platforms it names.  Rows marked `wraps` need the line cut
// where a box ten characters wide cuts it: only the box in memory is that
// wide (each platform's tests of a cut line hold the same rules).
struct KeyRowCase {
  const char* name;
  std::vector<Platform> platforms;
  const char* before;
  BoxEditor::Selection selection;
  std::vector<std::pair<BoxKey, Modifiers>> keys;
  const char* after;
  BoxEditor::Selection selection_after;
  bool wraps = false;
};

inline const std::vector<KeyRowCase>& KeyRowCases() {
  using enum BoxKey;
  using enum Platform;
  const std::vector<Platform> all = {kLinux, kWindows, kBrowser};
  const std::vector<Platform> linux_only = {kLinux};
  const std::vector<Platform> not_linux = {kWindows, kBrowser};
  const std::vector<Platform> not_windows = {kLinux, kBrowser};
  const std::vector<Platform> windows_only = {kWindows};
  // "ab cd ef" CR LF "gh": the line break is unit 8, "gh" units 9 and 10.
  const char* two_lines = "ab cd ef\r\ngh";
  static const std::vector<KeyRowCase> cases = {
      {"Right over a line break", all, two_lines, {8, 8}, {{kRight, 0}}, two_lines, {9, 9}},
      {"Ctrl+Right to the next word", all, two_lines, {0, 0}, {{kRight, kCtrl}}, two_lines, {3, 3}},
      {"Ctrl+Left to the word's start", all, two_lines, {5, 5}, {{kLeft, kCtrl}}, two_lines, {3, 3}},
      {"Ctrl+Shift+Right selects to the next word", all, two_lines, {0, 0}, {{kRight, kCtrl | kShift}}, two_lines,
       {0, 3}},
      {"Home", all, two_lines, {5, 5}, {{kHome, 0}}, two_lines, {0, 0}},
      {"Shift+End", all, two_lines, {1, 1}, {{kEnd, kShift}}, two_lines, {1, 8}},
      {"Ctrl+Shift+Home", all, two_lines, {10, 10}, {{kHome, kCtrl | kShift}}, two_lines, {10, 0}},
      {"Up keeps the column", all, two_lines, {10, 10}, {{kUp, 0}}, two_lines, {1, 1}},
      {"Down on the last line stays", all, two_lines, {10, 10}, {{kDown, 0}}, two_lines, {10, 10}},
      {"Page Down goes as far as there are lines", all, two_lines, {1, 1}, {{kPageDown, 0}}, two_lines, {10, 10}},
      {"Shift+Page Up", all, two_lines, {10, 10}, {{kPageUp, kShift}}, two_lines, {10, 1}},
      {"Delete removes the selection", all, two_lines, {2, 6}, {{kDelete, 0}}, "abef\r\ngh", {2, 2}},
      {"Ctrl+Backspace removes the word before", all, two_lines, {5, 5}, {{kBackspace, kCtrl}}, "ab  ef\r\ngh",
       {3, 3}},
      {"Ctrl+Delete removes to the next word", all, two_lines, {3, 3}, {{kDelete, kCtrl}}, "ab ef\r\ngh", {3, 3}},
      {"Right moves a character", all, "abc", {0, 0}, {{kRight, 0}}, "abc", {1, 1}},
      {"Left with a selection goes to its start", all, "abcdef", {1, 4}, {{kLeft, 0}}, "abcdef", {1, 1}},
      {"Shift+Right selects", all, "abc", {0, 0}, {{kRight, kShift}, {kRight, kShift}}, "abc", {0, 2}},
      {"Home and End on one line", all, "abc", {1, 1}, {{kEnd, 0}}, "abc", {3, 3}},
      // 15 x's: the view cuts the line after the tenth.
      {"End on a cut line stays on it", all, "xxxxxxxxxxxxxxx", {2, 2}, {{kEnd, 0}}, "xxxxxxxxxxxxxxx",
       {10, 10}, true},
      {"End after a space that hangs goes before it", all, "abcd efgh ijkl", {0, 0}, {{kEnd, 0}},
       "abcd efgh ijkl", {9, 9}, true},
      {"Down keeps the column", all, "abc\r\ndefgh", {2, 2}, {{kDown, 0}}, "abc\r\ndefgh", {6, 6}},
      {"Down on a cut line never lands at its end", all, "ab\r\nxxxxxxxxxxxxxxx", {2, 2},
       {{kEnd, 0}, {kDown, 0}}, "ab\r\nxxxxxxxxxxxxxxx", {5, 5}, true},
      {"Ctrl+End and Ctrl+Home", all, "ab\r\ncd", {1, 1}, {{kEnd, kCtrl}}, "ab\r\ncd", {5, 5}},
      {"Shift+Up on the first row selects to the start", not_windows, "abc", {2, 2}, {{kUp, kShift}}, "abc",
       {2, 0}},
      {"Shift+Down on the last row selects to the end", not_windows, "abc", {1, 1}, {{kDown, kShift}}, "abc",
       {1, 3}},
      {"Shift+Up on the first row stays", windows_only, "abc", {2, 2}, {{kUp, kShift}}, "abc", {2, 2}},
      {"Up on the first row stays", all, "abc", {2, 2}, {{kUp, 0}}, "abc", {2, 2}},
      {"Ctrl+Right skips punctuation", not_linux, "ab, cd", {0, 0}, {{kRight, kCtrl}}, "ab, cd", {4, 4}},
      {"Ctrl+Right stops at punctuation", linux_only, "ab, cd", {0, 0}, {{kRight, kCtrl}, {kRight, kCtrl}},
       "ab, cd", {4, 4}},
      {"Ctrl+Right stops at a paragraph's end", linux_only, "ab\r\ncd", {0, 0}, {{kRight, kCtrl}},
       "ab\r\ncd", {2, 2}},
      {"Ctrl+Left stops at punctuation", linux_only, "ab, cd", {6, 6}, {{kLeft, kCtrl}, {kLeft, kCtrl}},
       "ab, cd", {2, 2}},
      {"Backspace", all, "abc", {3, 3}, {{kBackspace, 0}}, "ab", {2, 2}},
      {"Backspace at a line's start joins the lines", all, "ab\r\ncd", {3, 3}, {{kBackspace, 0}}, "abcd",
       {2, 2}},
      {"Delete", all, "abc", {0, 0}, {{kDelete, 0}}, "bc", {0, 0}},
      {"Ctrl+Backspace deletes a word", all, "ab cd", {5, 5}, {{kBackspace, kCtrl}}, "ab ", {3, 3}},
      {"Ctrl+Backspace at a line's start only joins the lines", linux_only, "ab cd\r\nef", {6, 6},
       {{kBackspace, kCtrl}}, "ab cdef", {5, 5}},
      {"Ctrl+Delete deletes a word", all, "ab cd", {0, 0}, {{kDelete, kCtrl}}, "cd", {0, 0}},
      {"Ctrl+K deletes to the paragraph's end", linux_only, "abc\r\ndef", {1, 1}, {{kK, kCtrl}}, "a\r\ndef",
       {1, 1}},
      {"Enter is CR LF", all, "ab", {1, 1}, {{kEnter, 0}}, "a\r\nb", {2, 2}},
      {"Shift+Enter too", all, "ab", {1, 1}, {{kEnter, kShift}}, "a\r\nb", {2, 2}},
      {"Ctrl+A selects everything", all, "ab\r\ncd", {1, 1}, {{kA, kCtrl}}, "ab\r\ncd", {0, 5}},
      {"Shift+Delete cuts", all, "abc", {0, 2}, {{kDelete, kShift}, {kEnd, 0}, {kInsert, kShift}}, "cab",
       {3, 3}},
      {"Ctrl+X, Ctrl+V", all, "abc", {0, 1}, {{kX, kCtrl}, {kEnd, 0}, {kV, kCtrl}}, "bca", {3, 3}},
      {"Ctrl+Insert copies", all, "abc", {0, 1}, {{kInsert, kCtrl}, {kEnd, 0}, {kV, kCtrl}}, "abca", {4, 4}},
      {"Ctrl+Z, Ctrl+Y", all, "abc", {3, 3}, {{kBackspace, 0}, {kZ, kCtrl}, {kY, kCtrl}}, "ab", {2, 2}},
      {"Ctrl+Shift+Z redoes", all, "abc", {3, 3}, {{kBackspace, 0}, {kZ, kCtrl}, {kZ, kCtrl | kShift}}, "ab",
       {2, 2}},
      {"Alt+Backspace undoes", windows_only, "abc", {3, 3}, {{kBackspace, 0}, {kBackspace, kAlt}},
       "abc", {3, 3}},
  };
  return cases;
}

}  // namespace quorbel::box::testing
