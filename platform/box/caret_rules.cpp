#include "platform/box/caret_rules.h"

#include <algorithm>

namespace quorbel::box {
namespace {

// Walks the text one unit at a time, forward or back, fetching a bounded
// piece whenever the last one is used up.
class Walker {
 public:
  Walker(int position, int length, const TextUnits& units) : position_(position), length_(length), units_(units) {}

  int position() const { return position_; }

  // The unit after the walker, or none at the text's end.
  bool Next(char16_t* unit) {
    if (position_ >= length_) return false;
    if (position_ < from_ || position_ >= from_ + static_cast<int>(piece_.size())) {
      from_ = position_;
      piece_ = units_(from_, std::min(length_, from_ + kWordChunkUnits));
    }
    *unit = piece_[static_cast<std::size_t>(position_ - from_)];
    return true;
  }
  // The unit before the walker, or none at the text's start.
  bool Previous(char16_t* unit) {
    if (position_ <= 0) return false;
    if (position_ - 1 < from_ || position_ - 1 >= from_ + static_cast<int>(piece_.size())) {
      from_ = std::max(0, position_ - kWordChunkUnits);
      piece_ = units_(from_, position_);
    }
    *unit = piece_[static_cast<std::size_t>(position_ - 1 - from_)];
    return true;
  }
  void Forward() { ++position_; }
  void Back() { --position_; }

  // Moves forward while the units are (`word`) or are not word units.
  void SkipForward(const IsWordUnit& is_word, bool word) {
    char16_t unit = 0;
    while (Next(&unit) && is_word(unit) == word) Forward();
  }
  void SkipBack(const IsWordUnit& is_word, bool word) {
    char16_t unit = 0;
    while (Previous(&unit) && is_word(unit) == word) Back();
  }

 private:
  int position_;
  int length_;
  const TextUnits& units_;
  std::u16string_view piece_;
  int from_ = 0;
};

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

// Qt's white space (QChar::isSpace) within a paragraph, and the characters
// its editor's word moves take for punctuation.
bool IsSpaceUnit(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == 0x0B || unit == 0x0C || unit == u'\r' || unit == 0x85 ||
         unit == 0xA0 || unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
         unit == 0x202F || unit == 0x205F || unit == 0x3000;
}
bool IsPunctuationUnit(char16_t unit) {
  return std::u16string_view(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").find(unit) != std::u16string_view::npos;
}
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

CaretPlace EndOfLine(int start, int end, LineEnd how) {
  if (end <= start) return {start, false};
  switch (how) {
    case LineEnd::kParagraph:
      return {end, false};
    case LineEnd::kSpace:
      return {end - 1, false};
    case LineEnd::kCut:
      return {end, true};
  }
  return {end, false};
}

TextSpan LineNear(int offset, LineSide side, int length, const LineOfPosition& line_of) {
  const TextSpan at = line_of(std::clamp(offset, 0, length));
  switch (side) {
    case LineSide::kAt:
      return at;
    case LineSide::kBefore:
      return at.start <= 0 ? TextSpan{0, 0} : line_of(at.start - 1);
    case LineSide::kAfter:
      return at.end >= length ? TextSpan{length, length} : line_of(at.end);
  }
  return at;
}

int WordForward(int position, int length, const TextUnits& units, const IsWordUnit& is_word) {
  Walker walker(std::clamp(position, 0, length), length, units);
  walker.SkipForward(is_word, /*word=*/true);
  walker.SkipForward(is_word, /*word=*/false);
  return walker.position();
}

int WordBackward(int position, int length, const TextUnits& units, const IsWordUnit& is_word) {
  Walker walker(std::clamp(position, 0, length), length, units);
  walker.SkipBack(is_word, /*word=*/false);
  walker.SkipBack(is_word, /*word=*/true);
  return walker.position();
}

TextSpan WordAt(int position, int length, const TextUnits& units, const IsWordUnit& is_word) {
  position = std::clamp(position, 0, length);
  Walker back(position, length, units);
  back.SkipBack(is_word, /*word=*/true);
  Walker forward(position, length, units);
  forward.SkipForward(is_word, /*word=*/true);
  if (back.position() < forward.position()) return {back.position(), forward.position()};
  char16_t unit = 0;
  if (!forward.Next(&unit)) return {position, position};
  forward.Forward();
  char16_t second = 0;
  if (IsHighSurrogate(unit) && forward.Next(&second) && IsLowSurrogate(second)) forward.Forward();
  return {position, forward.position()};
}

TextSpan SeparatedWordAt(int position, int length, const TextUnits& units) {
  position = std::clamp(position, 0, length);
  const auto apart = [](char16_t unit) { return unit == u'\n' || IsSpaceUnit(unit) || IsPunctuationUnit(unit); };
  Walker at(position, length, units);
  char16_t unit = 0;
  if (!at.Next(&unit) || unit == u'\n') return {position, position};
  if (IsPunctuationUnit(unit)) return {position, position + 1};
  if (IsSpaceUnit(unit)) {
    // What the white space follows, within the paragraph.
    while (at.Previous(&unit) && IsSpaceUnit(unit)) at.Back();
    if (!at.Previous(&unit) || unit == u'\n') return {position, position + 1};
    if (IsPunctuationUnit(unit)) return {at.position() - 1, at.position()};
    const int end = at.position();
    while (at.Previous(&unit) && !apart(unit)) at.Back();
    return {at.position(), end};
  }
  // One walk after the other: a piece the text hands out holds until the
  // next is asked for.
  Walker back(position, length, units);
  while (back.Previous(&unit) && !apart(unit)) back.Back();
  const int start = back.position();
  Walker forward(position, length, units);
  while (forward.Next(&unit) && !apart(unit)) forward.Forward();
  return {start, forward.position()};
}

int NextWordStop(WordStops stops, int position, int length, const TextUnits& units, const IsWordUnit& is_word) {
  if (stops == WordStops::kWords) return WordForward(position, length, units, is_word);
  Walker walker(std::clamp(position, 0, length), length, units);
  char16_t unit = 0;
  if (!walker.Next(&unit)) return walker.position();
  if (unit == u'\n') return walker.position() + 1;
  const bool punctuation = IsPunctuationUnit(unit);
  while (walker.Next(&unit) && unit != u'\n' && !IsSpaceUnit(unit) && IsPunctuationUnit(unit) == punctuation) {
    walker.Forward();
  }
  while (walker.Next(&unit) && IsSpaceUnit(unit)) walker.Forward();
  return walker.position();
}

int PreviousWordStop(WordStops stops, int position, int length, const TextUnits& units,
                     const IsWordUnit& is_word) {
  if (stops == WordStops::kWords) return WordBackward(position, length, units, is_word);
  Walker walker(std::clamp(position, 0, length), length, units);
  char16_t unit = 0;
  if (!walker.Previous(&unit)) return walker.position();
  if (unit == u'\n') return walker.position() - 1;
  while (walker.Previous(&unit) && IsSpaceUnit(unit)) walker.Back();
  if (!walker.Previous(&unit) || unit == u'\n') return walker.position();
  const bool punctuation = IsPunctuationUnit(unit);
  while (walker.Previous(&unit) && unit != u'\n' && !IsSpaceUnit(unit) && IsPunctuationUnit(unit) == punctuation) {
    walker.Back();
  }
  return walker.position();
}

}  // namespace quorbel::box
