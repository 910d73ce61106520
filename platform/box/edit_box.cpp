#include "platform/box/edit_box.h"

#include <algorithm>

#include "conversion/cp936.h"

namespace quorbel::box {
namespace {

std::size_t& TestingLineLimit() {
  static std::size_t limit = kMaxLineBytes;
  return limit;
}

}  // namespace

void SetMaxLineBytesForTesting(std::size_t bytes) { TestingLineLimit() = bytes; }

EditBox::EditBox(BoxHost* host, Platform platform, std::size_t line_limit)
    : host_(host),
      line_limit_(line_limit),
      model_(this, Measures{}),
      editor_(&document_, this, host, platform) {}

std::size_t EditBox::MaxLineBytes() const { return std::min(line_limit_, TestingLineLimit()); }

void EditBox::Flush() {
  if (model_.Flushing() || applying_) return;
  applying_ = true;
  model_.Flush();
  applying_ = false;
}

// --- The model's control ----------------------------------------------------------

std::pair<std::size_t, std::size_t> EditBox::SelectionUnits() {
  if (asked_units_) return *asked_units_;
  const BoxEditor::Selection selection = editor_.CurrentSelection();
  return {static_cast<std::size_t>(selection.anchor), static_cast<std::size_t>(selection.caret)};
}

void EditBox::ShowText(std::u16string_view text) { editor_.ShowText(text); }

void EditBox::ShowChange(std::size_t from, std::size_t to, std::u16string_view text) {
  editor_.ShowChange(static_cast<int>(from), static_cast<int>(to), text);
}

void EditBox::Select(std::size_t anchor_unit, std::size_t caret_unit) {
  const auto length = static_cast<std::size_t>(editor_.Length());
  editor_.Select(static_cast<int>(std::min(anchor_unit, length)), static_cast<int>(std::min(caret_unit, length)));
}

// --- The editor's target ----------------------------------------------------------

void EditBox::BringUpToDate() { Flush(); }

bool EditBox::HasRoomFor(int from, int to, std::u16string_view text) {
  // The box's lines are within its limit now.  An edit makes new lines of a
  // part of the line before it, the inserted text, and a part of the line
  // after it: a line that is only a part of one line as it was fits (Enter,
  // a deletion within a line).  Any other's bytes are at most two for each
  // of its units (a character of the code page is one or two bytes, a
  // stand-in one): when they are few enough even so, and the text's bytes
  // too, the edit fits without counting, so that a key costs the same on
  // any line.
  const std::size_t max_line = model_.MaxLineBytes();
  const LineText::Paragraph first = document_.ParagraphAt(from);
  const LineText::Paragraph last = document_.ParagraphAt(to);
  const auto before = static_cast<std::size_t>(from - first.position);
  const auto after = static_cast<std::size_t>(last.position + last.length - to);
  const std::size_t first_break = text.find(u'\n');
  const bool fits_bytes = model_.Bytes().size() + 2 * text.size() <= kMaxTextBytes;
  const auto fits = [&](std::size_t units, bool inserted, bool old_part_of_one_line) {
    return (!inserted && old_part_of_one_line) || 2 * units <= max_line;
  };
  bool fits_unseen = fits_bytes;
  if (first_break == std::u16string_view::npos) {
    fits_unseen = fits_unseen && fits(before + text.size() + after, !text.empty(), first == last);
  } else {
    const std::size_t last_break = text.rfind(u'\n');
    fits_unseen = fits_unseen && fits(before + first_break, first_break > 0, true) &&
                  fits(text.size() - last_break - 1 + after, last_break + 1 < text.size(), true) &&
                  2 * (last_break - first_break) <= max_line;
  }
  if (fits_unseen) return true;
  // A unit is at least a byte: a new line of more units than the limit's
  // bytes does not fit either, without counting (a key on a full line).
  if (first_break == std::u16string_view::npos) {
    if (before + text.size() + after > max_line) return false;
  } else if (before + first_break > max_line || text.size() - text.rfind(u'\n') - 1 + after > max_line) {
    return false;
  }
  // Else the model counts the bytes of the lines it touches, with the
  // stretch read in bytes as it reads the selection.
  asked_units_ = {static_cast<std::size_t>(from), static_cast<std::size_t>(to)};
  model_.SelectionMayHaveMoved();
  const ByteSelection bytes = model_.Selection();
  asked_units_.reset();
  model_.SelectionMayHaveMoved();
  return model_.HasRoomFor(bytes.anchor, bytes.caret, cp936::ViewToBytes(text));
}

std::optional<Repair> EditBox::UserReplaced(int from, int removed, std::u16string_view inserted, int units_now) {
  return model_.UserReplaced(static_cast<std::size_t>(from), static_cast<std::size_t>(removed), inserted,
                             static_cast<std::size_t>(units_now));
}

void EditBox::TakeWholeText(std::u16string_view shown, int caret) {
  model_.TakeWholeText(shown, static_cast<std::size_t>(caret));
}

}  // namespace quorbel::box
