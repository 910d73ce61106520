// The user's edits of every platform's box as one table of rows: the
// longest line a box takes, held over every kind of edit, and undo with the
// runs it takes back at once.  The editor's tests run each row on a box in
// memory, and each platform's tests replay them through its real key
// events, typing and clipboard, as key_rows.h does for the moves.
#pragma once

#include <string>
#include <vector>

#include "platform/box/box_editor.h"
#include "platform/box/box_keys.h"

namespace quorbel::box::testing {

// One thing the user does: a key with its modifiers, text typed one
// character at a time, or text put on the clipboard and pasted with Ctrl+V.
struct EditStep {
  enum Kind { kKey, kType, kPaste };
  Kind kind;
  BoxKey key = BoxKey::kLeft;
  Modifiers modifiers = 0;
  std::u16string text;

  static EditStep Key(BoxKey key, Modifiers modifiers = 0) { return {kKey, key, modifiers, {}}; }
  static EditStep Type(std::u16string text) { return {kType, BoxKey::kLeft, 0, std::move(text)}; }
  static EditStep Paste(std::u16string text) { return {kPaste, BoxKey::kLeft, 0, std::move(text)}; }
};

// Each row: the longest line in bytes (0: the box's own), the text before
// (bytes) and the caret or selection, the steps, then Ctrl+Z as often as
// `undos` says, and the text after.  Every row holds on every platform.
struct EditRowCase {
  const char* name;
  int max_line_bytes;
  const char* before;
  BoxEditor::Selection selection;
  std::vector<EditStep> steps;
  int undos;
  const char* after;
};

// Lines of at most 8 bytes: an edit that would pass the limit is refused
// and the box stays as it was.
inline constexpr int kRowsLineLimit = 8;

inline const std::vector<EditRowCase>& EditRowCases() {
  using enum BoxKey;
  using S = EditStep;
  constexpr int limit = kRowsLineLimit;
  static const std::vector<EditRowCase> cases = {
      // The longest line, over every kind of edit.
      {"typing past the limit", limit, "01234567", {8, 8}, {S::Type(u"x")}, 0, "01234567"},
      {"typing up to it", limit, "0123456", {7, 7}, {S::Type(u"x")}, 0, "0123456x"},
      {"a Chinese character counts two bytes", limit, "0123456", {7, 7}, {S::Type(u"中")}, 0, "0123456"},
      {"Backspace joining two lines", limit, "01234\r\n5678", {6, 6}, {S::Key(kBackspace)}, 0, "01234\r\n5678"},
      {"Delete joining two lines", limit, "01234\r\n5678", {5, 5}, {S::Key(kDelete)}, 0, "01234\r\n5678"},
      {"Backspace joining lines that fit", limit, "0123\r\n5678", {5, 5}, {S::Key(kBackspace)}, 0, "01235678"},
      {"Ctrl+Delete joining two lines", limit, "0123 \r\n45678", {5, 5}, {S::Key(kDelete, kCtrl)}, 0,
       "0123 \r\n45678"},
      {"a paste", limit, "0123", {4, 4}, {S::Paste(u"abcdefgh")}, 0, "0123"},
      {"a paste of lines that each fit", limit, "0123", {4, 4}, {S::Paste(u"4567\nabcdefgh")}, 0,
       "01234567\r\nabcdefgh"},
      {"Enter splits a line at the limit", limit, "01234567", {4, 4}, {S::Key(kEnter)}, 0, "0123\r\n4567"},
      // Undo: the runs the platform's editor takes back at once.
      {"a run of typing is one step", 0, "", {0, 0}, {S::Type(u"abc")}, 1, ""},
      {"typing after a move is a step of its own", 0, "", {0, 0},
       {S::Type(u"ab"), S::Key(kLeft), S::Type(u"c")}, 1, "ab"},
      {"three Backspaces are one step", 0, "abcd", {4, 4},
       {S::Key(kBackspace), S::Key(kBackspace), S::Key(kBackspace)}, 1, "abcd"},
      {"three Deletes are one step", 0, "abcd", {0, 0}, {S::Key(kDelete), S::Key(kDelete), S::Key(kDelete)}, 1,
       "abcd"},
      {"Backspace after typing is a step of its own", 0, "", {0, 0}, {S::Type(u"ab"), S::Key(kBackspace)}, 1,
       "ab"},
      {"Enter is a step of its own", 0, "", {0, 0}, {S::Type(u"ab"), S::Key(kEnter), S::Type(u"c")}, 2, "ab"},
      {"a paste is a step of its own", 0, "", {0, 0}, {S::Type(u"ab"), S::Paste(u"cd"), S::Type(u"e")}, 2,
       "ab"},
      {"a character the code page lacks is undone with its repair", 0, "", {0, 0}, {S::Type(u"a\u0E01b")}, 1,
       ""},
  };
  return cases;
}

}  // namespace quorbel::box::testing
