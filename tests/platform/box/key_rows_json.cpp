// Prints the editor's key rows of one platform (linux, windows or browser)
// as JSON, for the tests that replay them outside C++ (the page's, in the
// browsers): each row's name, its text before (code page 936 bytes as
// latin-1 code points: every row is ASCII), the selection before and after,
// the text after, whether it needs a line cut ten characters in, and each
// key with its modifiers and the command the platform's table gives it.
#include <cstdio>
#include <cstring>
#include <string>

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

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else {
      out += ch;
    }
  }
  return out + "\"";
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
    std::fprintf(stderr, "usage: %s linux|windows|browser\n", argv[0]);
    return 2;
  }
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
      const auto [key, modifiers] = row.keys[i];
      const auto found = quorbel::box::KeysOf(platform).Find(key, modifiers);
      out += std::string(i ? ", " : "") + "{\"key\": \"" + KeyName(key) + "\", \"shift\": " +
             ((modifiers & quorbel::box::kShift) ? "true" : "false") +
             ", \"ctrl\": " + ((modifiers & quorbel::box::kCtrl) ? "true" : "false") +
             ", \"alt\": " + ((modifiers & quorbel::box::kAlt) ? "true" : "false") + ", \"clipboard\": \"" +
             (found ? ClipboardCommand(found->command) : "") + "\"}";
    }
    out += "]}";
  }
  out += "\n]\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
