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
// With "mouse", the mouse rows (mouse_rows.h): the text, the selection
// before and after, and each gesture: its place ({"index", "where": "on",
// "pastRowEnd" or "belowText"}), its clicks, whether Shift is held, and for
// a drag the place it goes to.  With "wheel", the platform's wheel rows:
// the deltas in 120ths of a notch, the modifiers, and where the first line
// shown ends up ({"lines", "pages", "lastPage"}).
#include <cstdio>
#include <cstring>
#include <string>

#include "edit_rows.h"
#include "key_rows.h"
#include "mouse_rows.h"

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

std::string PlaceJson(const quorbel::box::testing::MousePlace& place) {
  using quorbel::box::testing::MousePlace;
  const char* where = place.where == MousePlace::kOn           ? "on"
                      : place.where == MousePlace::kPastRowEnd ? "pastRowEnd"
                                                               : "belowText";
  return "{\"index\": " + std::to_string(place.index) + ", \"where\": \"" + where + "\"}";
}

std::string MouseRows() {
  std::string out = "[";
  for (const quorbel::box::testing::MouseRowCase& row : quorbel::box::testing::MouseRowCases()) {
    if (out.size() > 1) out += ",";
    out += "\n {\"name\": " + Json(row.name) + ", \"text\": " + Json(row.text) + ", \"selection\": [" +
           std::to_string(row.selection.anchor) + ", " + std::to_string(row.selection.caret) +
           "], \"selectionAfter\": [" + std::to_string(row.selection_after.anchor) + ", " +
           std::to_string(row.selection_after.caret) + "], \"gestures\": [";
    for (std::size_t i = 0; i < row.gestures.size(); ++i) {
      const quorbel::box::testing::MouseGesture& gesture = row.gestures[i];
      out += std::string(i ? ", " : "") + "{\"from\": " + PlaceJson(gesture.from) +
             ", \"clicks\": " + std::to_string(gesture.clicks) +
             ", \"shift\": " + ((gesture.modifiers & quorbel::box::kShift) ? "true" : "false");
      if (gesture.drag) out += ", \"to\": " + PlaceJson(gesture.to);
      out += "}";
    }
    out += "]}";
  }
  return out + "\n]\n";
}

std::string WheelRows(Platform platform) {
  std::string out = "[";
  for (const quorbel::box::testing::WheelRowCase& row : quorbel::box::testing::WheelRowCases()) {
    bool on = false;
    for (const Platform p : row.platforms) on = on || p == platform;
    if (!on) continue;
    if (out.size() > 1) out += ",";
    out += "\n {\"name\": " + Json(row.name) + ", \"deltas\": [";
    for (std::size_t i = 0; i < row.deltas.size(); ++i) out += (i ? ", " : "") + std::to_string(row.deltas[i]);
    out += std::string("], \"shift\": ") + ((row.modifiers & quorbel::box::kShift) ? "true" : "false") +
           ", \"ctrl\": " + ((row.modifiers & quorbel::box::kCtrl) ? "true" : "false") +
           ", \"lines\": " + std::to_string(row.lines) + ", \"pages\": " + std::to_string(row.pages) +
           ", \"lastPage\": " + (row.last_page ? "true" : "false") + "}";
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
    std::fprintf(stderr, "usage: %s linux|windows|browser [edits|mouse|wheel]\n", argv[0]);
    return 2;
  }
  const std::string table = argc > 2 ? argv[2] : "";
  std::string out;
  if (table.empty()) {
    out = KeyRows(platform);
  } else if (table == "edits") {
    out = EditRows(platform);
  } else if (table == "mouse") {
    out = MouseRows();
  } else if (table == "wheel") {
    out = WheelRows(platform);
  } else {
    std::fprintf(stderr, "usage: %s linux|windows|browser [edits|mouse|wheel]\n", argv[0]);
    return 2;
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}
