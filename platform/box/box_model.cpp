#include "platform/box/box_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "conversion/cp936.h"
#include "conversion/heap.h"

namespace quorbel::box {
namespace {

// The lines of `text`, the byte runs between CR LF, when it continues a line
// of which `carried` bytes come before it (the last of them a CR when
// `carried_cr`): the longest of the lines it ends, and the length of the
// last, which may go on after it.  The last is no line's length yet: its
// final CR, if any, may take an LF that follows.
struct Lines {
  std::size_t longest;  // of the lines ended by a CR LF
  std::size_t last;
};
// Where the first LF at or after `from` stands: a short text (one piece of
// a listing) is looked at directly, a long one searched at memory's speed.
std::size_t FindLineFeed(TextView text, std::size_t from) {
  constexpr std::size_t kShort = 16;
  if (text.size() - std::min(from, text.size()) <= kShort) {
    for (std::size_t i = from; i < text.size(); ++i) {
      if (text[i] == '\n') return i;
    }
    return TextView::npos;
  }
  return text.find('\n', from);
}

Lines ScanLines(TextView text, std::size_t carried, bool carried_cr) {
  Lines lines{0, carried};
  std::size_t line_start = 0;  // where the current line's part in `text` begins
  for (std::size_t lf = FindLineFeed(text, 0); lf != TextView::npos; lf = FindLineFeed(text, lf + 1)) {
    const bool after_cr = lf > 0 ? text[lf - 1] == '\r' : carried_cr;
    if (!after_cr) continue;
    // The line ends before its CR.
    lines.longest = std::max(lines.longest, lines.last + (lf - line_start) - 1);
    lines.last = 0;
    line_start = lf + 1;
  }
  lines.last += text.size() - line_start;
  return lines;
}

TextView UpToZero(TextView text) { return text.substr(0, text.find('\0')); }

// Where the last LF before `end` stands, or npos: eight bytes at a time,
// so that a line of megabytes is searched at memory's speed.
std::size_t LastLineFeed(TextView bytes, std::size_t end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  while (end >= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + end - 8, 8);
    const std::uint64_t lf = word ^ (kOnes * '\n');
    if (((lf - kOnes) & ~lf & kHigh) != 0) break;  // an LF among them
    end -= 8;
  }
  while (end > 0) {
    if (bytes[--end] == '\n') return end;
  }
  return TextView::npos;
}

// Where the last CR LF wholly before `end` starts, or npos.
std::size_t LastLineBreak(TextView bytes, std::size_t end) {
  for (std::size_t lf = LastLineFeed(bytes, end); lf != TextView::npos; lf = LastLineFeed(bytes, lf)) {
    if (lf > 0 && bytes[lf - 1] == '\r') return lf - 1;
  }
  return TextView::npos;
}

// How many bytes from `from` on, up to `limit`, are ASCII other than CR:
// each is a character of one byte and one unit of its own, whatever comes
// next, so a walk over a listing need not decode them one by one.
std::size_t PlainRun(TextView bytes, std::size_t from, std::size_t limit) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  std::size_t at = from;
  while (at + 8 <= limit) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    const std::uint64_t cr = word ^ (kOnes * '\r');
    if (((word | ((cr - kOnes) & ~cr)) & kHigh) != 0) break;  // a high byte or a CR among them
    at += 8;
  }
  while (at < limit && static_cast<unsigned char>(bytes[at]) < 0x80 && bytes[at] != '\r') ++at;
  return at - from;
}

}  // namespace

ByteSelection SelectionOf(std::int32_t start, std::int32_t end, std::size_t length, std::size_t caret) {
  const auto clamp = [length](std::int32_t v) {
    return v < 0 ? length : std::min(static_cast<std::size_t>(v), length);
  };
  if (start == -1) return {caret, caret};
  if (start == 0 && end == -1) return {0, length};
  return {clamp(start), clamp(end)};
}

BoxModel::BoxModel(BoxControl* control, Measures measures) : control_(control), measures_(measures) {}

std::int32_t BoxModel::TextLength() const {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(bytes_.size(), std::numeric_limits<std::int32_t>::max()));
}

std::size_t BoxModel::MaxLineBytes() const {
  return std::min(control_->MaxLineBytes(), measures_.max_text_bytes);
}

bool BoxModel::SetText(TextView text) {
  // A window text ends at its first zero byte.
  text = UpToZero(text);
  std::optional<std::size_t> last_line;
  if (!RoomFor(0, bytes_.size(), text, &last_line)) return false;
  // Room for the user's typing, so that the first keystroke in a long text
  // does not move it all; pages not written to take no memory.
  const bool own = text.data() >= bytes_.data() && text.data() < bytes_.data() + bytes_.capacity();
  if (!own) {
    bytes_.clear();
    bytes_.reserve(text.size() + text.size() / 16 + 64);
  }
  bytes_.assign(text);
  NoteLastLine(last_line);
  pending_ = Pending::kAll;
  anchor_ = {};
  marks_.clear();
  selection_ = {0, 0};
  selection_in_bytes_ = true;
  selection_pending_ = true;
  scroll_pending_ = false;  // a new text shows from its first line
  control_->ScheduleFlush();
  return true;
}

void BoxModel::SetSelection(std::int32_t start, std::int32_t end) {
  const std::size_t caret = start == -1 ? Selection().caret : selection_.caret;
  selection_ = SelectionOf(start, end, bytes_.size(), caret);
  selection_in_bytes_ = true;
  selection_pending_ = true;
  control_->ScheduleFlush();
}

void BoxModel::ScrollCaret() {
  scroll_pending_ = true;
  control_->ScheduleFlush();
}

void BoxModel::ReplaceSelection(TextView text) {
  text = UpToZero(text);
  const ByteSelection selection = Selection();
  const std::size_t from = std::min(selection.anchor, selection.caret);
  const std::size_t to = std::max(selection.anchor, selection.caret);
  std::optional<std::size_t> last_line;
  if (!RoomFor(from, to, text, &last_line)) ReportAllocationFailure(bytes_.size() - (to - from) + text.size());
  const bool at_end = from == bytes_.size() && to == from;
  // The bytes first: should they not get their room, the failure report
  // finds the box as it was.
  bytes_.replace(from, to - from, text);
  NoteLastLine(last_line);
  if (!at_end) {
    pending_ = Pending::kAll;
  } else if (pending_ == Pending::kNone) {
    pending_ = Pending::kAppend;
    synced_bytes_ = from;
  }
  // A boundary at or after the change may no longer be one.
  if (anchor_.byte >= from) anchor_ = {};
  DropMarksFrom(from);
  selection_ = {from + text.size(), from + text.size()};
  selection_in_bytes_ = true;
  selection_pending_ = true;
  scroll_pending_ = true;  // EM_REPLACESEL scrolls the caret into view
  control_->ScheduleFlush();
}

ByteSelection BoxModel::Selection() {
  if (selection_in_bytes_) return selection_;
  // The control is current (every change of ours sets the selection in
  // bytes until it has been shown), so its units map to the bytes.
  const auto [anchor, caret] = control_->SelectionUnits();
  return {PlaceOfUnit(anchor).byte, PlaceOfUnit(caret).byte};
}

bool BoxModel::HasRoomFor(std::size_t from, std::size_t to, TextView text) {
  std::optional<std::size_t> last_line;
  return RoomFor(from, to, text, &last_line);
}

bool BoxModel::RoomFor(std::size_t from, std::size_t to, TextView text, std::optional<std::size_t>* last_line) {
  *last_line = std::nullopt;
  if (bytes_.size() - (to - from) + text.size() > measures_.max_text_bytes) return false;
  const std::size_t max_line = control_->MaxLineBytes();
  if (max_line >= measures_.max_text_bytes) {
    // No limit per line: nothing to count, and the count kept is stale.
    last_line_known_ = false;
    return true;
  }
  if (from == bytes_.size() && to == from) {
    // An append: it continues the last line.
    const bool carried_cr = !bytes_.empty() && bytes_.back() == '\r';
    const Lines lines = ScanLines(text, LastLineBytes(), carried_cr);
    *last_line = lines.last;
    return std::max(lines.longest, lines.last) <= max_line;
  }
  // The lines the change touches: from the last CR LF wholly before `from`
  // to the first one wholly after `to`; the change may split a CR LF at
  // either end, or make one.
  const TextView bytes(bytes_);
  const std::size_t before = from >= 2 ? LastLineBreak(bytes, from) : TextView::npos;
  const std::size_t start = before == TextView::npos ? 0 : before + 2;
  // No CR LF from the last line's start on: a change there needs no search
  // to the end of a line of megabytes.
  const bool on_last_line = last_line_known_ && to >= bytes.size() - last_line_bytes_;
  const std::size_t after = on_last_line ? TextView::npos : bytes.find("\r\n", to);
  const std::size_t end = after == TextView::npos ? bytes.size() : after;
  const bool cr_before_text = from > start && bytes[from - 1] == '\r';
  // Neither [start, from) nor [to, end) holds a CR LF of its own: the part
  // before the change is one line's start, and the part after it ends one,
  // unless it begins with the LF of a CR the change ends with.
  const Lines head{0, from - start};
  const Lines middle = ScanLines(text, head.last, cr_before_text);
  const bool tail_cr = text.empty() ? cr_before_text : text.back() == '\r';
  const Lines tail = tail_cr && to < end && bytes[to] == '\n'
                         ? Lines{middle.last - 1, end - to - 1}
                         : Lines{0, middle.last + (end - to)};
  if (after == TextView::npos) *last_line = tail.last;  // else the last line stays as it is
  return std::max({head.longest, middle.longest, tail.longest, tail.last}) <= max_line;
}

void BoxModel::NoteLastLine(const std::optional<std::size_t>& last_line) {
  if (!last_line) return;
  last_line_bytes_ = *last_line;
  last_line_known_ = true;
}

void BoxModel::NoteLastLineOfChange(std::size_t from, std::size_t to, TextView inserted) {
  // The last line's length holds, or moves by the change, when the change
  // makes and breaks no CR LF: no CR or LF in what it removes or puts in,
  // and no CR before it or LF after it that could meet one.
  if (!last_line_known_) return;
  const TextView bytes(bytes_);
  const auto breaks = [](TextView part) { return part.find_first_of("\r\n") != TextView::npos; };
  if (breaks(inserted) || breaks(bytes.substr(from, to - from)) || (from > 0 && bytes[from - 1] == '\r') ||
      (to < bytes.size() && bytes[to] == '\n')) {
    last_line_known_ = false;
    return;
  }
  if (from >= bytes.size() - last_line_bytes_) last_line_bytes_ = last_line_bytes_ - (to - from) + inserted.size();
}

std::size_t BoxModel::LastLineBytes() {
  if (!last_line_known_) {
    const std::size_t crlf = TextView(bytes_).rfind("\r\n");
    last_line_bytes_ = crlf == TextView::npos ? bytes_.size() : bytes_.size() - crlf - 2;
    last_line_known_ = true;
  }
  return last_line_bytes_;
}

bool BoxModel::IsCurrent() const {
  return pending_ == Pending::kNone && !selection_pending_ && !scroll_pending_;
}

bool BoxModel::Flush() {
  if (flushing_ || IsCurrent()) return false;
  flushing_ = true;
  if (pending_ != Pending::kNone && bytes_.capacity() - bytes_.size() < 64) {
    // Room for the user's typing, as SetText leaves it.  Only a saving: when
    // memory is short it is done without, and the edit that needs the room
    // meets the shortage itself (and its failure report, which draws the
    // boxes through here again).
    try {
      bytes_.reserve(bytes_.size() + bytes_.size() / 16 + 64);
    } catch (const std::bad_alloc&) {
    }
  }
  if (pending_ == Pending::kAll) {
    ShowWholeText();
  } else if (pending_ == Pending::kAppend) {
    // The last character the control shows may change once more bytes
    // follow it: a lone lead byte may become the first byte of a character,
    // a lone CR the start of a line break.  So the control is redone from
    // that character on.
    const Place from = Tail();
    ControlText piece;
    piece.reserve(bytes_.size() - from.byte);
    const TextView bytes(bytes_);
    Place at = from;
    while (at.byte < bytes.size()) {
      const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
      tail_ = at;
      piece.push_back(vc.ch);
      at.byte += vc.bytes;
      ++at.unit;
    }
    const std::size_t shown_units = control_units_;
    control_units_ = at.unit;
    tail_known_ = true;
    anchor_ = from;
    control_->ShowChange(from.unit, shown_units, std::u16string_view(piece.data(), piece.size()));
  }
  pending_ = Pending::kNone;
  if (selection_pending_) control_->Select(UnitOfByte(selection_.anchor), UnitOfByte(selection_.caret));
  selection_pending_ = false;
  if (scroll_pending_) control_->ScrollToCaret();
  scroll_pending_ = false;
  flushing_ = false;
  return true;
}

void BoxModel::ShowWholeText() {
  // The first piece as the whole text, the others appended, each cut where
  // a character of the control's text begins (a CR LF is one), so that each
  // converts alone as it would with the rest.  Walking to each cut notes the marks through
  // the whole text now, with the program's change, rather than on the
  // user's first keystroke far into it.
  const TextView bytes(bytes_);
  tail_known_ = false;
  std::size_t from = 0;
  std::size_t units = 0;
  do {
    std::size_t cut = bytes.size();
    for (std::size_t step = std::max<std::size_t>(1, measures_.show_piece_bytes); bytes.size() - from > step;
         step *= 2) {
      cut = PlaceOfByte(from + step).byte;
      if (cut > from) break;
      cut = bytes.size();
    }
    const ControlText piece = ControlTextOf(bytes.substr(from, cut - from));
    const std::u16string_view shown(piece.data(), piece.size());
    if (from == 0) {
      control_->ShowText(shown);
    } else {
      control_->ShowChange(units, units, shown);
    }
    units += piece.size();
    from = cut;
  } while (from < bytes.size());
  control_units_ = units;
  if (bytes.size() >= 4 * measures_.mark_bytes) PlaceOfByte(bytes.size());
}

ControlText BoxModel::ControlTextOf(TextView bytes) const {
  // A view never has more units than bytes.
  ControlText text(bytes.size(), u'\0');
  text.resize(cp936::BytesToView(bytes, text.data()));
  return text;
}

Place BoxModel::StartForUnit(std::size_t unit) const {
  // Strictly before `unit`, so that a walk to `unit` always passes the
  // character before it, which a change at `unit` may join with.
  Place start = anchor_.unit < unit ? anchor_ : Place{};
  const auto mark = std::lower_bound(marks_.begin(), marks_.end(), unit,
                                     [](const Place& place, std::size_t u) { return place.unit < u; });
  if (mark != marks_.begin() && std::prev(mark)->byte > start.byte) start = *std::prev(mark);
  return start;
}

Place BoxModel::StartForByte(std::size_t byte) const {
  Place start = anchor_.byte <= byte ? anchor_ : Place{};
  const auto mark = std::upper_bound(marks_.begin(), marks_.end(), byte,
                                     [](std::size_t b, const Place& place) { return b < place.byte; });
  if (mark != marks_.begin() && std::prev(mark)->byte > start.byte) start = *std::prev(mark);
  return start;
}

void BoxModel::NoteMark(Place at) const {
  if (at.byte >= (marks_.empty() ? 0 : marks_.back().byte) + measures_.mark_bytes) marks_.push_back(at);
}

void BoxModel::NoteMarksOfRun(Place from, Place to) const {
  // Within a run of single-byte characters every byte starts one, and its
  // unit follows from the run's start.
  std::size_t byte = std::max((marks_.empty() ? 0 : marks_.back().byte) + measures_.mark_bytes, from.byte);
  for (; byte <= to.byte; byte += measures_.mark_bytes) marks_.push_back({byte, from.unit + (byte - from.byte)});
}

void BoxModel::DropMarksFrom(std::size_t byte) {
  marks_.erase(std::lower_bound(marks_.begin(), marks_.end(), byte,
                                [](const Place& place, std::size_t b) { return place.byte < b; }),
               marks_.end());
}

Place BoxModel::PlaceOfUnit(std::size_t unit, Place* previous) const {
  Place at = StartForUnit(unit);
  Place before = at;
  const TextView bytes(bytes_);
  while (at.byte < bytes.size() && at.unit < unit) {
    const std::size_t run = PlainRun(bytes, at.byte, std::min(bytes.size(), at.byte + (unit - at.unit)));
    if (run > 0) {
      const Place run_start = at;
      at.byte += run;
      at.unit += run;
      before = {at.byte - 1, at.unit - 1};
      NoteMarksOfRun(run_start, at);
      continue;
    }
    before = at;
    at.byte += cp936::DecodeAt(bytes, at.byte).bytes;
    ++at.unit;
    NoteMark(at);
  }
  if (previous != nullptr) *previous = before;
  return at;
}

Place BoxModel::PlaceOfByte(std::size_t byte) const {
  Place at = StartForByte(byte);
  const TextView bytes(bytes_);
  while (at.byte < bytes.size()) {
    if (at.byte < byte) {
      const std::size_t run = PlainRun(bytes, at.byte, std::min(bytes.size(), byte));
      if (run > 0) {
        const Place run_start = at;
        at.byte += run;
        at.unit += run;
        NoteMarksOfRun(run_start, at);
        continue;
      }
    }
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, at.byte);
    if (at.byte + vc.bytes > byte) break;
    at.byte += vc.bytes;
    ++at.unit;
    NoteMark(at);
  }
  return at;
}

std::size_t BoxModel::UnitOfByte(std::size_t byte) const {
  return byte >= bytes_.size() ? control_units_ : PlaceOfByte(byte).unit;
}

Place BoxModel::Tail() {
  if (!tail_known_) {
    // Decoding is greedy from the left, so the bytes the control shows
    // decode alone as they did before the append.
    const std::size_t shown = pending_ == Pending::kAppend ? synced_bytes_ : bytes_.size();
    tail_ = shown == 0 ? Place{} : PlaceOfByte(shown - 1);
    tail_known_ = true;
  }
  return tail_;
}

void BoxModel::TakeWholeText(std::u16string_view shown, std::size_t caret_unit) {
  bytes_ = cp936::ViewToBytes(shown);
  last_line_known_ = false;
  tail_known_ = false;
  anchor_ = {};
  marks_.clear();
  const ControlText fresh = ControlTextOf(bytes_);
  if (std::u16string_view(fresh.data(), fresh.size()) == shown) {
    // The control shows the bytes as they read.
    pending_ = Pending::kNone;
    control_units_ = shown.size();
    selection_in_bytes_ = false;
    return;
  }
  // Shown anew, as the bytes read.
  pending_ = Pending::kAll;
  const std::size_t caret = PlaceOfUnit(caret_unit).byte;
  selection_ = {caret, caret};
  selection_in_bytes_ = true;
  selection_pending_ = true;
  control_->ScheduleFlush();
}

std::optional<Repair> BoxModel::UserReplaced(std::size_t from, std::size_t removed, std::u16string_view inserted,
                                             std::size_t units_now) {
  if (pending_ != Pending::kNone || from > control_units_ || removed > control_units_ - from ||
      control_units_ - removed + inserted.size() != units_now) {
    return std::nullopt;
  }
  Place before;
  const Place start = PlaceOfUnit(from, &before);
  Place stop = start;
  const TextView bytes(bytes_);
  while (stop.unit < from + removed && stop.byte < bytes.size()) {
    stop.byte += cp936::DecodeAt(bytes, stop.byte).bytes;
    ++stop.unit;
  }
  return ReplaceCharacters(start, stop, before, inserted);
}

Repair BoxModel::ReplaceCharacters(Place start, Place stop, Place before, std::u16string_view inserted_units) {
  // Replace the bytes of the characters the user removed with the bytes of
  // what the control shows in their place.  The pieces convert alone as they
  // would together: a line break is one unit, and no piece of the control's
  // text starts or ends inside a surrogate pair.
  const Text inserted = cp936::ViewToBytes(inserted_units);
  const std::size_t bytes_before = bytes_.size();
  const std::size_t units_before = control_units_;
  NoteLastLineOfChange(start.byte, stop.byte, inserted);
  bytes_.replace(start.byte, stop.byte - start.byte, inserted);
  control_units_ = control_units_ - (stop.unit - start.unit) + inserted_units.size();
  tail_known_ = false;
  // The user's change leaves the caret where the control has it.
  selection_in_bytes_ = false;
  selection_pending_ = false;

  // The new bytes may read differently from what the control shows: a
  // character outside the code page is "?", and the characters on either
  // side of the change may join (a lone lead byte and the next byte, CR and
  // LF).  Decode from the character before the change until the new
  // decoding meets the old one again after it: that stretch is the repair.
  const Place window = start.unit > 0 ? before : start;
  const std::size_t inserted_end = start.byte + inserted.size();
  const TextView now(bytes_);
  Repair repair;
  std::size_t fresh_end = window.byte;  // the new decoding, from the window
  std::size_t old_end = inserted_end;   // the old decoding, after the change
  std::size_t old_units_after = 0;
  std::size_t caret_offset = std::u16string_view::npos;
  while (true) {
    if (fresh_end < inserted_end) {
      const cp936::ViewChar vc = cp936::DecodeAt(now, fresh_end);
      repair.text.push_back(vc.ch);
      fresh_end += vc.bytes;
      continue;
    }
    if (caret_offset == std::u16string_view::npos) caret_offset = repair.text.size();
    while (old_end < fresh_end) {
      old_end += cp936::DecodeAt(now, old_end).bytes;
      ++old_units_after;
    }
    if (old_end == fresh_end) break;
    const cp936::ViewChar vc = cp936::DecodeAt(now, fresh_end);
    repair.text.push_back(vc.ch);
    fresh_end += vc.bytes;
  }
  anchor_ = window;
  repair.from = window.unit;
  repair.to = start.unit + inserted_units.size() + old_units_after;
  repair.caret = window.unit + caret_offset;
  control_units_ = control_units_ - (repair.to - repair.from) + repair.text.size();

  // Marks up to the window hold; those from where the bytes read as before
  // on hold too, shifted by the change; those between are dropped.
  const auto byte_shift = static_cast<std::ptrdiff_t>(bytes_.size()) - static_cast<std::ptrdiff_t>(bytes_before);
  const auto unit_shift = static_cast<std::ptrdiff_t>(control_units_) - static_cast<std::ptrdiff_t>(units_before);
  const auto old_meeting = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old_end) - byte_shift);
  const auto first_gone = std::upper_bound(marks_.begin(), marks_.end(), window.byte,
                                           [](std::size_t b, const Place& place) { return b < place.byte; });
  const auto first_kept = std::lower_bound(first_gone, marks_.end(), old_meeting,
                                           [](const Place& place, std::size_t b) { return place.byte < b; });
  for (auto mark = first_kept; mark != marks_.end(); ++mark) {
    mark->byte = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(mark->byte) + byte_shift);
    mark->unit = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(mark->unit) + unit_shift);
  }
  marks_.erase(first_gone, first_kept);
  return repair;
}

}  // namespace quorbel::box
