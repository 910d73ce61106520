// Prints the editor's key rows of one platform (linux, windows or browser)
// as JSON, for the tests that replay them outside C++ (the page's, in the
// browsers): each row's name, its text before (code page 936 bytes as
// latin-1 code points: every row is ASCII), the selection before and after,
// the text after, whether it needs a line cut ten characters in, and each
// key with its modifiers and the command the platform's table gives it.
// With "edits" after the platform, the rows of the user's edits instead
// (edit_rows.h): the longest line (0: the box's own), the text and
// selection before, the steps (a key as above, {"type": text} or
// {"paste": text}), the number of Ctrl+Z after them, and the text after.
#include <cstdio>
#include <cstring>
#include <string>

#include "edit_rows.h"
#include "key_rows.h"

namespace {

using quorbel::box::BoxKey;
using quorbel::box::Command;
using quorbel::box::Platform;

const char* KeyName(BoxKey key) {
  using enum BoxKey;
  switch (key) {
    case kLeft: return "ArrowLeft";
    case kRight: return "ArrowRight";
    case kUp: return "ArrowUp";
    case kDown: return "ArrowDown";
    case kHome: return "Home";
    case kEnd: return "End";
    case kPageUp: return "PageUp";
    case kPageDown: return "PageDown";
    case kBackspace: return "Backspace";
    case kDelete: return "Delete";
    case kInsert: return "Insert";
    case kEnter: return "Enter";
    case kA: return "KeyA";
    case kC: return "KeyC";
    case kK: return "KeyK";
    case kV: return "KeyV";
    case kX: return "KeyX";
    case kY: return "KeyY";
    case kZ: return "KeyZ";
  }
  return "";
}

const char* ClipboardCommand(Command command) {
  switch (command) {
    case Command::kCut: return "Cut";
    case Command::kCopy: return "Copy";
    case Command::kPaste: return "Paste";
    default: return "";
  }
}

std::string Json(const std::u16string& text) {
  std::string out = "\"";
  for (const char16_t ch : text) {
    if (ch >= 0x80) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(ch));
      out += escaped;
    } else if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + "\"";
}

// The rows' bytes are ASCII.
std::string Json(const char* bytes) { return Json(std::u16string(bytes, bytes + std::strlen(bytes))); }

using quorbel::box::Modifiers;

std::string KeyJson(BoxKey key, Modifiers modifiers, Platform platform) {
  const auto found = quorbel::box::KeysOf(platform).Find(key, modifiers);
  return std::string("{\"key\": \"") + KeyName(key) + "\", \"shift\": " +
         ((modifiers & quorbel::box::kShift) ? "true" : "false") +
         ", \"ctrl\": " + ((modifiers & quorbel::box::kCtrl) ? "true" : "false") +
         ", \"alt\": " + ((modifiers & quorbel::box::kAlt) ? "true" : "false") + ", \"clipboard\": \"" +
         (found ? ClipboardCommand(found->command) : "") + "\"}";
}

std::string KeyRows(Platform platform) {
  std::string out = "[";
  for (const quorbel::box::testing::KeyRowCase& row : quorbel::box::testing::KeyRowCases()) {
    bool on = false;
    for (const Platform p : row.platforms) on = on || p == platform;
    if (!on) continue;
    if (out.size() > 1) out += ",";
    out += "\n {\"name\": " + Json(row.name) + ", \"before\": " + Json(row.before) + ", \"after\": " +
           Json(row.after) + ", \"selection\": [" + std::to_string(row.selection.anchor) + ", " +
           std::to_string(row.selection.caret) + "], \"selectionAfter\": [" +
           std::to_string(row.selection_after.anchor) + ", " + std::to_string(row.selection_after.caret) +
           "], \"wraps\": " + (row.wraps ? "true" : "false") + ", \"keys\": [";
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      out += std::string(i ? ", " : "") + KeyJson(row.keys[i].first, row.keys[i].second, platform);
    }
    out += "]}";
  }
  return out + "\n]\n";
}

std::string EditRows(Platform platform) {
  using quorbel::box::testing::EditStep;
  std::string out = "[";
  for (const quorbel::box::testing::EditRowCase& row : quorbel::box::testing::EditRowCases()) {
    if (out.size() > 1) out += ",";
    out += "\n {\"name\": " + Json(row.name) + ", \"maxLineBytes\": " + std::to_string(row.max_line_bytes) +
           ", \"before\": " + Json(row.before) + ", \"after\": " + Json(row.after) + ", \"selection\": [" +
           std::to_string(row.selection.anchor) + ", " + std::to_string(row.selection.caret) +
           "], \"undos\": " + std::to_string(row.undos) + ", \"steps\": [";
    for (std::size_t i = 0; i < row.steps.size(); ++i) {
      const EditStep& step = row.steps[i];
      out += i ? ", " : "";
      switch (step.kind) {
        case EditStep::kKey: out += KeyJson(step.key, step.modifiers, platform); break;
        case EditStep::kType: out += "{\"type\": " + Json(step.text) + "}"; break;
        case EditStep::kPaste: out += "{\"paste\": " + Json(step.text) + "}"; break;
      }
    }
    out += "]}";
  }
  return out + "\n]\n";
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "";
  Platform platform;
  if (std::strcmp(name, "linux") == 0) {
    platform = Platform::kLinux;
  } else if (std::strcmp(name, "windows") == 0) {
    platform = Platform::kWindows;
  } else if (std::strcmp(name, "browser") == 0) {
    platform = Platform::kBrowser;
  } else {
    std::fprintf(stderr, "usage: %s linux|windows|browser [edits]\n", argv[0]);
    return 2;
  }
  const bool edits = argc > 2 && std::strcmp(argv[2], "edits") == 0;
  const std::string out = edits ? EditRows(platform) : KeyRows(platform);
  std::fputs(out.c_str(), stdout);
  return 0;
}
