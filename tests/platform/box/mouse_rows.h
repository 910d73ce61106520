// The mouse on every platform's box as one table of rows: clicks, Shift
// and repeated clicks, drags by characters and by words, and the wheel.  A
// place is named by the character it points at, not by pixels, so that
// each platform's tests replay a row through its real mouse events at the
// place its own view draws that character; the editor's tests run them on
// a box in memory.
#pragma once

#include <vector>

#include "platform/box/box_editor.h"
#include "platform/box/box_keys.h"

namespace quorbel::box::testing {

// Where the mouse points: on the left half of character `index` (so that
// the place is before it), to the right of the end of the row that holds
// it, or below the last row at its x.
struct MousePlace {
  enum Where { kOn, kPastRowEnd, kBelowText };
  int index;
  Where where = kOn;
};

// One gesture: `clicks` presses in quick succession at `from` (the last one
// held), with `modifiers`; then, for a drag, the mouse moves to `to` with
// the button held; then it is let go (where it last was).
struct MouseGesture {
  MousePlace from;
  int clicks = 1;
  Modifiers modifiers = 0;
  bool drag = false;
  MousePlace to{0};

  static MouseGesture Click(MousePlace at, Modifiers modifiers = 0) { return {at, 1, modifiers}; }
  static MouseGesture Clicks(int count, MousePlace at) { return {at, count}; }
  static MouseGesture Drag(MousePlace from, MousePlace to, int clicks = 1) {
    return {from, clicks, 0, true, to};
  }
};

// Each row: the text (bytes, one line each unless cut), the selection
// before, the gestures, the selection after.
struct MouseRowCase {
  const char* name;
  const char* text;
  BoxEditor::Selection selection;
  std::vector<MouseGesture> gestures;
  BoxEditor::Selection selection_after;
};

inline const std::vector<MouseRowCase>& MouseRowCases() {
  using G = MouseGesture;
  using P = MousePlace;
  // "abc" LF "def" in the view: the line break is unit 3, "def" units 4-6.
  static const std::vector<MouseRowCase> cases = {
      {"a click puts the caret", "abcdef", {0, 0}, {G::Click({2})}, {2, 2}},
      {"past a line's end, at its end", "abc\r\ndef", {0, 0}, {G::Click({1, P::kPastRowEnd})}, {3, 3}},
      {"below the text, on its last row at the click's x", "abc\r\ndef", {0, 0}, {G::Click({5, P::kBelowText})},
       {5, 5}},
      {"Shift+click extends", "abcdef", {0, 0}, {G::Click({1}), G::Click({4}, kShift)}, {1, 4}},
      {"a click inside the selection puts the caret", "abcdef", {0, 5}, {G::Click({2})}, {2, 2}},
      {"a double click selects a word", "abc def ghi", {0, 0}, {G::Clicks(2, {5})}, {4, 7}},
      {"a triple click selects the paragraph with its line break", "abc def ghi\r\nnext", {0, 0},
       {G::Clicks(3, {5})}, {0, 12}},
      {"a drag selects", "abc def", {0, 0}, {G::Drag({1}, {5})}, {1, 5}},
      {"a drag back across a line break", "abc\r\ndef", {0, 0}, {G::Drag({6}, {1})}, {6, 1}},
      {"a drag after a double click goes by words", "abc def ghi jkl", {0, 0}, {G::Drag({5}, {13}, 2)},
       {4, 15}},
      {"a drag after a double click goes back by words", "abc def ghi", {0, 0}, {G::Drag({9}, {1}, 2)},
       {11, 0}},
  };
  return cases;
}

// The wheel over fifty lines "line 0" to "line 49": each delta in
// 120ths of a notch, held with `modifiers`; the first line shown after, as
// `lines` lines and `pages` pages of the box's rows down, or the last page
// (the box full to its last line).
struct WheelRowCase {
  const char* name;
  std::vector<Platform> platforms;
  std::vector<int> deltas;
  Modifiers modifiers;
  int lines;
  int pages = 0;
  bool last_page = false;
};

inline const std::vector<WheelRowCase>& WheelRowCases() {
  using enum Platform;
  const std::vector<Platform> all = {kLinux, kWindows, kBrowser};
  static const std::vector<WheelRowCase> cases = {
      {"a notch down is three lines", all, {-120}, 0, 3},
      {"three fine steps make a notch", all, {-40, -40, -40}, 0, 3},
      {"a step short of a line waits", all, {-30}, 0, 0},
      {"turning back drops what was kept", all, {-30, 10, -30}, 0, 0},
      {"and back up", all, {-120, 120}, 0, 0},
      {"never past the last page", all, std::vector<int>(20, -120), 0, 0, 0, true},
      {"Ctrl+wheel scrolls a page", {kLinux}, {-120}, kCtrl, 0, 1},
      {"Shift+wheel scrolls a page", {kLinux}, {-120}, kShift, 0, 1},
  };
  return cases;
}

}  // namespace quorbel::box::testing
