// The keys a box takes, as data: a portable key with its modifiers, the
// command it gives, and each platform's habits as a set of rows (Linux as
// Qt's plain-text editor, Windows as the EDIT control, the browser as a
// textarea).  A view maps its native key to a BoxKey and hands it to the
// editor (box_editor.h), which looks the command up here; a key no row holds
// is typed text or the window's, never the box's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quorbel::box {

// The keys that can give a box command; letters for the shortcuts.
enum class BoxKey : std::uint8_t {
  kLeft, kRight, kUp, kDown, kHome, kEnd, kPageUp, kPageDown,
  kBackspace, kDelete, kInsert, kEnter,
  kA, kC, kK, kV, kX, kY, kZ,
};

// The modifiers held with a key, as bits.
enum Modifier : std::uint8_t { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
using Modifiers = std::uint8_t;

enum class Command : std::uint8_t {
  // Moves; each selects from the anchor when the row's key comes with Shift
  // held (BoxKeyTable::Find sets `extend`).
  kCharLeft, kCharRight, kWordLeft, kWordRight, kLineUp, kLineDown, kPageBack, kPageForward,
  kLineStart, kLineEnd, kParagraphStart, kParagraphEnd, kTextStart, kTextEnd,
  // Edits and the rest.
  kDeleteBack, kDeleteForward, kDeleteWordBack, kDeleteWordForward, kDeleteToParagraphEnd,
  kNewLine, kSelectAll, kUndo, kRedo, kCut, kCopy, kPaste,
};

// Whether a command only moves the caret (and selects with Shift).
constexpr bool IsMove(Command command) { return command <= Command::kTextEnd; }

struct KeyRow {
  BoxKey key = BoxKey::kLeft;
  Modifiers modifiers = kNoModifier;
  Command command = Command::kCharLeft;
};

struct FoundCommand {
  Command command = Command::kCharLeft;
  bool extend = false;  // a move with Shift: the anchor stays
};

// One platform's rows.
class BoxKeyTable {
 public:
  constexpr explicit BoxKeyTable(std::span<const KeyRow> rows) : rows_(rows) {}
  // The command of `key` with exactly `modifiers`; a move's row also takes
  // its key with Shift added, to select.  Nothing for a key no row holds.
  // In the Linux rows: Find(kLeft, kCtrl | kShift) -> {kWordLeft, true}.
  std::optional<FoundCommand> Find(BoxKey key, Modifiers modifiers) const;
  std::span<const KeyRow> Rows() const { return rows_; }

 private:
  std::span<const KeyRow> rows_;
};

// Each platform's habits.
enum class Platform : std::uint8_t { kLinux, kWindows, kBrowser };
const BoxKeyTable& KeysOf(Platform platform);

}  // namespace quorbel::box
