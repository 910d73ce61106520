#include "platform/box/box_lines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace quorbel::box {
namespace {

// A paragraph this long is measured to its end when the whole text is set,
// so that the first jump to its end costs no more than a later one.
constexpr int kMeasureAtOnceUnits = 16 * 1024;
// Measuring after an edit looks for a kept line start this many lines on;
// past them (a run without spaces shifts every later line) the kept ones
// are dropped and the rest is measured when it is shown.
constexpr std::size_t kResyncLines = 64;
// An edit that touches more paragraphs than this forgets every kept line.
constexpr int kForgetEachUpTo = 64;

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool IsCjk(char16_t unit) {
  // Ideographs, kana, hangul and their punctuation: a line may break before
  // or after any of them.  Surrogates are not characters of their own.
  return unit >= 0x2E80 && (unit < 0xD800 || unit >= 0xF900);
}

}  // namespace

void ParagraphLines::Reset(std::uint64_t now) {
  generation = now;
  starts.assign(1, 0);
  valid = 1;
  complete = false;
  tail_complete = false;
}

BoxLines::BoxLines(LineText* text) : text_(text), advances_(new float[0x10000]) {
  std::fill_n(advances_.get(), 0x10000, -1.0f);
}

void BoxLines::SetMeasure(Measure measure, double tab_distance) {
  measure_ = std::move(measure);
  tab_ = tab_distance > 0 ? tab_distance : 80;
  std::fill_n(advances_.get(), 0x10000, -1.0f);
  ForgetAll();
}

void BoxLines::SetWidth(double width) {
  if (width == width_) return;
  width_ = width;
  ForgetAll();
}

double BoxLines::TabAfter(double x) const { return (std::floor(x / tab_) + 1) * tab_; }

double BoxLines::Advance(char16_t unit) {
  float& advance = advances_[unit];
  if (advance < 0) {
    if (IsLowSurrogate(unit)) {
      advance = 0;  // the pair is measured at its first half
    } else if (!measure_) {
      advance = 1;
    } else {
      advance = static_cast<float>(measure_(IsHighSurrogate(unit) ? u'\xFFFD' : unit));
    }
  }
  return advance;
}

double BoxLines::XOf(std::u16string_view text, std::size_t index) {
  double x = 0;
  for (std::size_t i = 0; i < index && i < text.size(); ++i) {
    x = text[i] == u'\t' ? TabAfter(x) : x + Advance(text[i]);
  }
  return x;
}

std::size_t BoxLines::IndexAtX(std::u16string_view text, double x) {
  double left = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLowSurrogate(text[i])) continue;
    const double right = text[i] == u'\t' ? TabAfter(left) : left + Advance(text[i]);
    if (x < (left + right) / 2) return i;
    left = right;
  }
  return text.size();
}

ParagraphLines* BoxLines::LinesOf(const LineText::Paragraph& paragraph) {
  ParagraphLines* lines = text_->LinesOf(paragraph);
  if (lines->generation != generation_) lines->Reset(generation_);
  return lines;
}

void BoxLines::ForgetAll() {
  ++generation_;
  lay_out_from_ = 0;
  for (Measured& measured : measured_) measured = {};
}

template <class UnitAt>
int BoxLines::BreakAfter(int start, int length, UnitAt unit_at, int* examined) {
  double x = 0;
  int last_break = -1;  // where the next line would start, breaking at the last chance
  char16_t unit = 0;
  for (int i = start; i < length;) {
    const char16_t previous = unit;
    unit = unit_at(i);
    if (unit == u' ' || unit == u'\t') {
      // White space hangs past the edge; a line may break after it.
      x = unit == u'\t' ? TabAfter(x) : x + Advance(unit);
      last_break = ++i;
      continue;
    }
    const double advance = Advance(unit);
    // The second half of a pair stays with the first.
    const bool joins = i > start && IsLowSurrogate(unit) && IsHighSurrogate(previous);
    if (x + advance > width_ && i > start && !joins) {
      if (examined != nullptr) *examined = i + 1;
      return last_break > start ? last_break : i;
    }
    const bool cjk = IsCjk(unit);
    if (cjk && i > start) last_break = i;
    x += advance;
    ++i;
    if (cjk) last_break = i;
  }
  if (examined != nullptr) *examined = length;
  return length;
}

int BoxLines::NextBreak(const LineText::Paragraph& paragraph, int start) {
  for (const Measured& measured : measured_) {
    const auto count = static_cast<int>(measured.units.size());
    if (count == 0 || count > paragraph.length - start) continue;
    if (text_->Units(paragraph, start, count).substr(0, measured.units.size()) == measured.units) {
      return start + measured.length;
    }
  }
  // The paragraph's text in pieces that double as the line goes on, so that
  // a short line reads little and a long one few times.
  std::u16string_view span;
  int span_from = start;
  int examined = start;
  const int next = BreakAfter(
      start, paragraph.length,
      [&](int i) {
        if (static_cast<std::size_t>(i - span_from) >= span.size()) {
          span = text_->Units(paragraph, i, std::max(1, static_cast<int>(span.size()) * 2));
          span_from = i;
        }
        return span[static_cast<std::size_t>(i - span_from)];
      },
      &examined);
  // A break at the paragraph's end follows from its end too: not kept.
  if (next < paragraph.length && static_cast<std::size_t>(examined - start) <= kMeasuredUnits) {
    Measured& measured = measured_[next_measured_];
    next_measured_ = (next_measured_ + 1) % std::size(measured_);
    const std::u16string_view units = text_->Units(paragraph, start, examined - start);
    measured.units.assign(units.data(), static_cast<std::size_t>(examined - start));
    measured.length = next - start;
  }
  return next;
}

std::vector<int> BoxLines::BreakText(std::u16string_view text, std::size_t max_lines) {
  std::vector<int> starts{0};
  const int length = static_cast<int>(text.size());
  while (starts.size() < max_lines) {
    const int next =
        BreakAfter(starts.back(), length, [text](int i) { return text[static_cast<std::size_t>(i)]; });
    if (next >= length) break;
    starts.push_back(next);
  }
  return starts;
}

void BoxLines::MeasureTo(const LineText::Paragraph& paragraph, ParagraphLines* lines, int offset) {
  std::vector<int>& starts = lines->starts;
  std::size_t measured_since_kept = 0;
  while (!lines->complete && starts[lines->valid - 1] <= offset) {
    const int next = NextBreak(paragraph, starts[lines->valid - 1]);
    if (next >= paragraph.length) {
      starts.resize(lines->valid);
      lines->complete = true;
      break;
    }
    // Kept starts before the new one no longer begin a line.
    auto kept = std::lower_bound(starts.begin() + static_cast<std::ptrdiff_t>(lines->valid), starts.end(), next);
    kept = starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(lines->valid), kept);
    if (kept != starts.end() && *kept == next) {
      // The lines meet the kept ones again: from here on they are as before.
      lines->valid = starts.size();
      lines->complete = lines->tail_complete;
      continue;
    }
    starts.insert(kept, next);
    ++lines->valid;
    if (++measured_since_kept == kResyncLines && lines->valid < starts.size()) {
      starts.resize(lines->valid);
      lines->tail_complete = false;
    }
  }
}

BoxLines::Line BoxLines::LineAt(int position) {
  position = std::clamp(position, 0, text_->Length());
  const LineText::Paragraph paragraph = text_->ParagraphAt(position);
  ParagraphLines* lines = LinesOf(paragraph);
  const int offset = position - paragraph.position;
  MeasureTo(paragraph, lines, offset);
  const auto valid_end = lines->starts.begin() + static_cast<std::ptrdiff_t>(lines->valid);
  const auto after = std::upper_bound(lines->starts.begin(), valid_end, offset);
  const int start = *(after - 1);
  const int end = after == valid_end ? paragraph.length : *after;
  return {paragraph.position + start, paragraph.position + end};
}

bool BoxLines::NextLine(Line* line) {
  const LineText::Paragraph paragraph = text_->ParagraphAt(line->start);
  const int paragraph_end = paragraph.position + paragraph.length;
  if (line->end < paragraph_end) {
    *line = LineAt(line->end);
    return true;
  }
  if (paragraph_end >= text_->Length()) return false;
  *line = LineAt(paragraph_end + 1);
  return true;
}

bool BoxLines::PreviousLine(Line* line) {
  const LineText::Paragraph paragraph = text_->ParagraphAt(line->start);
  if (line->start > paragraph.position) {
    *line = LineAt(line->start - 1);
    return true;
  }
  if (paragraph.position == 0) return false;
  // The previous paragraph's last line holds the position of its separator.
  *line = LineAt(paragraph.position - 1);
  return true;
}

std::optional<int> BoxLines::VerticalMove(Line from, int lines, double x) {
  bool moved = false;
  for (; lines > 0 && NextLine(&from); --lines) moved = true;
  for (; lines < 0 && PreviousLine(&from); ++lines) moved = true;
  if (!moved) return std::nullopt;
  const LineText::Paragraph paragraph = text_->ParagraphAt(from.start);
  const std::u16string_view text = TextOf(from);
  std::size_t index = IndexAtX(text, x);
  if (index == text.size() && index > 0 && from.end < paragraph.position + paragraph.length) {
    // Before the last character, both halves of a pair.
    --index;
    if (index > 0 && IsLowSurrogate(text[index]) && IsHighSurrogate(text[index - 1])) --index;
  }
  return from.start + static_cast<int>(index);
}

std::u16string_view BoxLines::TextOf(const Line& line) {
  const LineText::Paragraph paragraph = text_->ParagraphAt(line.start);
  return text_->Units(paragraph, line.start - paragraph.position, line.end - line.start)
      .substr(0, static_cast<std::size_t>(line.end - line.start));
}

void BoxLines::OnContentsChange(int position, int removed, int added) {
  const LineText::Paragraph paragraph = text_->ParagraphAt(position);
  lay_out_from_ = std::min(lay_out_from_, paragraph.position);
  const LineText::Paragraph last = text_->ParagraphAt(position + added);
  const int paragraphs = text_->ParagraphCount();
  const int paragraphs_before = paragraph_count_;
  const bool same_paragraphs = paragraphs == paragraph_count_;
  paragraph_count_ = paragraphs;
  ParagraphLines* lines = text_->LinesOf(paragraph);
  const bool known = lines->generation == generation_;
  std::vector<int>& starts = lines->starts;
  const int offset = position - paragraph.position;
  // A line ends where the first character that no longer fits stands, or at
  // the last chance to break before it, and that character may begin the
  // line after the next; so a line still holds when the line after it ends
  // before the edit.  The starts kept are those of such lines' successors:
  // every start before the edit but the last.
  const auto first_after = std::lower_bound(starts.begin(), starts.end(), offset);
  const std::size_t keep = std::max<std::ptrdiff_t>(1, (first_after - starts.begin()) - 1);
  if (paragraph != last || !same_paragraphs) {
    // Paragraphs were split or joined: the first keeps its measured lines
    // before the edit's, so that Enter deep in a long paragraph does not
    // measure it from its start again; the others are measured anew.
    std::vector<int> before;
    // A paragraph split by line breaks put in, none taken out (Enter, a
    // paste of lines): its measured lines after the edit are kept for the
    // last of the new paragraphs, which ends as it did, shifted to it, and
    // hold again once a measured start meets one, so that Ctrl+End after
    // Enter at the top of a long paragraph does not measure it all anew.
    std::vector<int> after;
    bool after_complete = false;
    if (known) {
      const std::size_t kept_before = std::min(keep, lines->valid);
      int split = 0;
      for (LineText::Paragraph at = paragraph; at != last && split <= paragraphs; ++split) {
        at = text_->ParagraphAt(at.position + at.length + 1);
      }
      if (lines->valid == starts.size() && split > 0 && paragraphs - paragraphs_before == split) {
        // The longer of the two parts takes the measured starts along rather
        // than a copy: a split near either end of a long paragraph moves no
        // more than the short part.
        const int shift = (position + added - last.position) - (offset + removed);
        const auto first_after = static_cast<std::size_t>(
            std::upper_bound(starts.begin(), starts.end(), offset + removed) - starts.begin());
        if (kept_before >= starts.size() - first_after) {
          after.assign(starts.begin() + static_cast<std::ptrdiff_t>(first_after), starts.end());
          before = std::move(starts);
          before.resize(kept_before);
        } else {
          before.assign(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(kept_before));
          after = std::move(starts);
          after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(first_after));
        }
        for (int& start : after) start += shift;
        after.erase(after.begin(), std::upper_bound(after.begin(), after.end(), 0));
        after_complete = lines->complete;
      } else {
        before.assign(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(kept_before));
      }
    }
    Forget(position, position + added);
    if (before.size() > 1) {
      lines->starts = std::move(before);
      lines->valid = lines->starts.size();
    }
    if (!after.empty()) {
      ParagraphLines* last_lines = text_->LinesOf(last);
      last_lines->Reset(generation_);
      after.insert(after.begin(), 0);
      last_lines->starts = std::move(after);
      last_lines->tail_complete = after_complete;
    }
    return;
  }
  if (!known) return;
  // One paragraph changed within itself: keep its lines before the edit,
  // and the ones after it shifted.
  const int delta = added - removed;
  const std::size_t measured = lines->valid;
  lines->tail_complete = lines->complete || (measured < starts.size() && lines->tail_complete);
  lines->valid = std::min(measured, keep);
  lines->complete = false;
  if (measured < starts.size()) {
    // Starts kept from an earlier edit, which measuring has not met yet, run
    // on from one another but not from the measured ones before them: those
    // past this edit go, so that meeting one of them cannot take the kept
    // ones after it for their sequel.
    starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(lines->valid),
                 starts.begin() + static_cast<std::ptrdiff_t>(measured));
  }
  auto tail = std::upper_bound(starts.begin() + static_cast<std::ptrdiff_t>(lines->valid), starts.end(),
                               offset + removed);
  tail = starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(lines->valid), tail);
  for (; tail != starts.end(); ++tail) *tail += delta;
}

void BoxLines::Forget(int from, int to) {
  paragraph_count_ = text_->ParagraphCount();
  const int length = text_->Length();
  int touched = 0;
  for (int at = std::clamp(from, 0, length);;) {
    if (++touched > kForgetEachUpTo) {
      ForgetAll();
      return;
    }
    const LineText::Paragraph paragraph = text_->ParagraphAt(at);
    text_->LinesOf(paragraph)->Reset(generation_);
    at = paragraph.position + paragraph.length + 1;
    if (at > to || at > length) return;
  }
}

bool BoxLines::LayOutSome(int units) {
  const int length = text_->Length();
  // Short paragraphs are passed over, a bounded number a call too.
  constexpr int kParagraphsACall = 4096;
  for (int passed = 0; lay_out_from_ <= length && passed < kParagraphsACall; ++passed) {
    const LineText::Paragraph paragraph = text_->ParagraphAt(lay_out_from_);
    if (paragraph.length >= kMeasureAtOnceUnits) {
      ParagraphLines* lines = LinesOf(paragraph);
      if (!lines->complete) {
        MeasureTo(paragraph, lines, lines->starts[lines->valid - 1] + units);
        return true;
      }
    }
    lay_out_from_ = paragraph.position + paragraph.length + 1;
  }
  return lay_out_from_ <= length;
}

void BoxLines::LayOutAll() {
  const int length = text_->Length();
  for (int at = 0; at <= length;) {
    const LineText::Paragraph paragraph = text_->ParagraphAt(at);
    if (paragraph.length >= kMeasureAtOnceUnits) MeasureTo(paragraph, LinesOf(paragraph), paragraph.length);
    at = paragraph.position + paragraph.length + 1;
  }
}

}  // namespace quorbel::box
