#include "platform/qt/box_lines.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "platform/qt/document_cursor.h"

namespace quorbel::qt {
namespace {

// A paragraph this long is measured to its end when the whole text is set,
// so that the first jump to its end costs no more than a later one.
constexpr int kMeasureAtOnceUnits = 16 * 1024;
// Measuring after an edit looks for a kept line start this many lines on;
// past them (a run without spaces shifts every later line) the kept ones
// are dropped and the rest is measured when it is shown.
constexpr std::size_t kResyncLines = 64;
// A piece of a paragraph fetched at once for measuring.
constexpr int kChunkUnits = 64 * 1024;

bool IsCjk(char16_t unit) {
  // Ideographs, kana, hangul and their punctuation: a line may break before
  // or after any of them.  Surrogates are not characters of their own.
  return unit >= 0x2E80 && (unit < 0xD800 || unit >= 0xF900);
}

}  // namespace

struct BoxLines::Lines : QTextBlockUserData {
  std::uint64_t generation = 0;
  // The relative starts of the paragraph's lines, ascending: [0, valid) are
  // measured; the rest are kept from before an edit, shifted by it, and hold
  // again once a measured start meets one of them.
  std::vector<int> starts{0};
  std::size_t valid = 1;
  bool complete = false;       // starts[0, valid) are all the lines
  bool tail_complete = false;  // the kept starts run to the paragraph's end

  void Reset(std::uint64_t now) {
    generation = now;
    starts.assign(1, 0);
    valid = 1;
    complete = false;
    tail_complete = false;
  }
};

BoxLines::BoxLines(QTextDocument* document) : document_(document), advances_(new float[0x10000]) {
  std::fill_n(advances_.get(), 0x10000, -1.0f);
}

void BoxLines::SetFont(const QFont& font) {
  font_ = font;
  std::fill_n(advances_.get(), 0x10000, -1.0f);
  // Tab stops where Qt's own editor puts them: every tabStopDistance of the
  // document's text option (80 px unless set), whatever the font.
  tab_ = document_->defaultTextOption().tabStopDistance();
  if (tab_ <= 0) tab_ = 80;
  ForgetAll();
}

void BoxLines::SetWidth(qreal width) {
  if (width == width_) return;
  width_ = width;
  ForgetAll();
}

void BoxLines::ForgetAll() {
  ++generation_;
  chunk_block_ = -1;
}

qreal BoxLines::Advance(char16_t unit) {
  float& advance = advances_[unit];
  if (advance < 0) {
    const QFontMetricsF metrics(font_);
    if (QChar::isLowSurrogate(unit)) {
      advance = 0;  // the pair is measured at its first half
    } else if (QChar::isHighSurrogate(unit)) {
      advance = static_cast<float>(metrics.horizontalAdvance(QChar(0xFFFD)));
    } else {
      advance = static_cast<float>(metrics.horizontalAdvance(QChar(unit)));
    }
  }
  return advance;
}

qreal BoxLines::XOf(std::u16string_view text, std::size_t index) {
  qreal x = 0;
  for (std::size_t i = 0; i < index && i < text.size(); ++i) {
    x = text[i] == u'\t' ? (std::floor(x / tab_) + 1) * tab_ : x + Advance(text[i]);
  }
  return x;
}

std::size_t BoxLines::IndexAtX(std::u16string_view text, qreal x) {
  qreal left = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (QChar::isLowSurrogate(text[i])) continue;
    const qreal right = text[i] == u'\t' ? (std::floor(left / tab_) + 1) * tab_ : left + Advance(text[i]);
    if (x < (left + right) / 2) return i;
    left = right;
  }
  return text.size();
}

BoxLines::Lines* BoxLines::LinesOf(const QTextBlock& block) {
  auto* lines = static_cast<Lines*>(block.userData());
  if (lines == nullptr) {
    lines = new Lines;
    QTextBlock(block).setUserData(lines);  // the block owns it
  }
  if (lines->generation != generation_) lines->Reset(generation_);
  return lines;
}

std::u16string_view BoxLines::Units(const QTextBlock& block, int from, int count) {
  const int length = block.length() - 1;
  count = std::min(count, length - from);
  if (chunk_block_ != block.position() || from < chunk_from_ || from + count > chunk_from_ + chunk_.size()) {
    const int fetch = std::min(std::max(count, kChunkUnits), length - from);
    chunk_ = DocumentText(document_, block.position() + from, block.position() + from + fetch);
    chunk_block_ = block.position();
    chunk_from_ = from;
  }
  // The rest of the piece: at least `count` units.
  return std::u16string_view(reinterpret_cast<const char16_t*>(chunk_.utf16()), static_cast<std::size_t>(chunk_.size()))
      .substr(static_cast<std::size_t>(from - chunk_from_));
}

template <class UnitAt>
int BoxLines::BreakAfter(int start, int length, UnitAt unit_at) {
  qreal x = 0;
  int last_break = -1;  // where the next line would start, breaking at the last chance
  for (int i = start; i < length;) {
    const char16_t unit = unit_at(i);
    if (unit == u' ' || unit == u'\t') {
      // White space hangs past the edge; a line may break after it.
      x = unit == u'\t' ? (std::floor(x / tab_) + 1) * tab_ : x + Advance(unit);
      last_break = ++i;
      continue;
    }
    const qreal advance = Advance(unit);
    if (x + advance > width_ && i > start && !QChar::isLowSurrogate(unit)) {
      return last_break > start ? last_break : i;
    }
    const bool cjk = IsCjk(unit);
    if (cjk && i > start) last_break = i;
    x += advance;
    ++i;
    if (cjk) last_break = i;
  }
  return length;
}

int BoxLines::NextBreak(const QTextBlock& block, int start) {
  // The paragraph's text in pieces that double as the line goes on, so that
  // a short line reads little and a long one few times.
  std::u16string_view span;
  int span_from = start;
  return BreakAfter(start, block.length() - 1, [&](int i) {
    if (static_cast<std::size_t>(i - span_from) >= span.size()) {
      span = Units(block, i, std::max(1, static_cast<int>(span.size()) * 2));
      span_from = i;
    }
    return span[static_cast<std::size_t>(i - span_from)];
  });
}

int BoxLines::NextBreakIn(std::u16string_view text, int start) {
  return BreakAfter(start, static_cast<int>(text.size()),
                    [text](int i) { return text[static_cast<std::size_t>(i)]; });
}

std::vector<int> BoxLines::BreakText(std::u16string_view text, std::size_t max_lines) {
  std::vector<int> starts{0};
  const int length = static_cast<int>(text.size());
  while (starts.size() < max_lines) {
    const int next = NextBreakIn(text, starts.back());
    if (next >= length) break;
    starts.push_back(next);
  }
  return starts;
}

void BoxLines::MeasureTo(const QTextBlock& block, Lines* lines, int offset) {
  std::vector<int>& starts = lines->starts;
  const int length = block.length() - 1;
  std::size_t measured_since_kept = 0;
  while (!lines->complete && starts[lines->valid - 1] <= offset) {
    const int next = NextBreak(block, starts[lines->valid - 1]);
    if (next >= length) {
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
  position = std::clamp(position, 0, std::max(0, document_->characterCount() - 1));
  const QTextBlock block = document_->findBlock(position);
  Lines* lines = LinesOf(block);
  const int offset = position - block.position();
  MeasureTo(block, lines, offset);
  const auto valid_end = lines->starts.begin() + static_cast<std::ptrdiff_t>(lines->valid);
  const auto after = std::upper_bound(lines->starts.begin(), valid_end, offset);
  const int start = *(after - 1);
  const int end = after == valid_end ? block.length() - 1 : *after;
  return {block.position() + start, block.position() + end};
}

bool BoxLines::NextLine(Line* line) {
  const QTextBlock block = document_->findBlock(line->start);
  if (line->end < block.position() + block.length() - 1) {
    *line = LineAt(line->end);
    return true;
  }
  const QTextBlock next = block.next();
  if (!next.isValid()) return false;
  *line = LineAt(next.position());
  return true;
}

bool BoxLines::PreviousLine(Line* line) {
  const QTextBlock block = document_->findBlock(line->start);
  if (line->start > block.position()) {
    *line = LineAt(line->start - 1);
    return true;
  }
  const QTextBlock previous = block.previous();
  if (!previous.isValid()) return false;
  *line = LineAt(previous.position() + previous.length() - 1);
  return true;
}

std::u16string_view BoxLines::TextOf(const Line& line) {
  const QTextBlock block = document_->findBlock(line.start);
  return Units(block, line.start - block.position(), line.end - line.start)
      .substr(0, static_cast<std::size_t>(line.end - line.start));
}

void BoxLines::OnContentsChange(int position, int removed, int added) {
  chunk_block_ = -1;
  const QTextBlock block = document_->findBlock(position);
  const QTextBlock last = document_->findBlock(position + added);
  auto* lines = static_cast<Lines*>(block.userData());
  const int blocks = document_->blockCount();
  const bool same_paragraphs = blocks == block_count_;
  block_count_ = blocks;
  if (block != last || !same_paragraphs) {
    // Paragraphs were split or joined: measure the touched ones anew.
    Forget(position, position + added);
    return;
  }
  if (lines == nullptr || lines->generation != generation_) return;
  // One paragraph changed within itself: keep its lines before the edit,
  // and the ones after it shifted.
  std::vector<int>& starts = lines->starts;
  const int offset = position - block.position();
  const int delta = added - removed;
  const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - 1;
  const std::size_t keep = std::max<std::size_t>(1, static_cast<std::size_t>(line - starts.begin()));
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
  chunk_block_ = -1;
  block_count_ = document_->blockCount();
  int touched = 0;
  for (QTextBlock b = document_->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
    if (++touched > 64) {
      ForgetAll();
      return;
    }
    if (auto* data = static_cast<Lines*>(b.userData())) data->Reset(generation_);
  }
}

void BoxLines::LayOutAll() {
  for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
    if (block.length() - 1 >= kMeasureAtOnceUnits) MeasureTo(block, LinesOf(block), block.length());
  }
}

}  // namespace quorbel::qt
