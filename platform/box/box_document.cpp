#include "platform/box/box_document.h"

#include <algorithm>
#include <iterator>

namespace quorbel::box {

BoxDocument::BoxDocument() { lines_.resize(1); }

std::size_t BoxDocument::PieceAt(int position) const {
  const auto after = std::upper_bound(piece_starts_.begin() + 1, piece_starts_.end() - 1, position);
  return static_cast<std::size_t>(after - piece_starts_.begin()) - 1;
}

std::u16string_view BoxDocument::Text() const {
  if (pieces_.size() == 1) return {pieces_.front().data(), pieces_.front().size()};
  if (!joined_current_) {
    joined_.clear();
    joined_.reserve(static_cast<std::size_t>(Length()));
    for (const ControlText& piece : pieces_) joined_.append(piece);
    joined_current_ = true;
  }
  return {joined_.data(), joined_.size()};
}

std::u16string_view BoxDocument::Text(int from, int to) const {
  const int length = Length();
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  std::size_t piece = PieceAt(from);
  const int start = piece_starts_[piece];
  if (to <= piece_starts_[piece + 1]) {
    return std::u16string_view(pieces_[piece]).substr(static_cast<std::size_t>(from - start),
                                                      static_cast<std::size_t>(to - from));
  }
  copied_.clear();
  for (int at = from; at < to; ++piece) {
    const int piece_end = std::min(to, piece_starts_[piece + 1]);
    copied_.append(pieces_[piece], static_cast<std::size_t>(at - piece_starts_[piece]),
                   static_cast<std::size_t>(piece_end - at));
    at = piece_end;
  }
  return {copied_.data(), copied_.size()};
}

char16_t BoxDocument::At(int position) const {
  const std::size_t piece = PieceAt(position);
  return pieces_[piece][static_cast<std::size_t>(position - piece_starts_[piece])];
}

int BoxDocument::ParagraphIndexAt(int position) const {
  return static_cast<int>(std::upper_bound(starts_.begin() + 1, starts_.end(), position) - starts_.begin()) - 1;
}

void BoxDocument::Replace(int from, int to, std::u16string_view text) {
  const int length = Length();
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  const std::size_t first = static_cast<std::size_t>(ParagraphIndexAt(from));
  const std::size_t last = static_cast<std::size_t>(ParagraphIndexAt(to));
  const int delta = static_cast<int>(text.size()) - (to - from);
  joined_current_ = false;

  // The pieces that hold [from, to) become the text before it in the first,
  // `text`, and the text after it in the last, cut into pieces again, of
  // about half a piece's room when there are many, so that typing grows a
  // piece for a while before it must be cut; a short piece left beside
  // another joins it.  (The parts are views into the pieces, read before
  // any of them goes.)
  std::size_t a = PieceAt(from);
  std::size_t b = PieceAt(to);
  const auto head = static_cast<std::size_t>(from - piece_starts_[a]);
  const auto tail = static_cast<std::size_t>(to - piece_starts_[b]);
  // What the pieces a..b become, read as one: their head, `text`, their tail.
  const std::u16string_view parts[3] = {std::u16string_view(pieces_[a]).substr(0, head), text,
                                        std::u16string_view(pieces_[b]).substr(tail)};
  const std::size_t size = parts[0].size() + parts[1].size() + parts[2].size();
  const auto copy = [&parts](std::size_t from_unit, std::size_t to_unit, ControlText* out) {
    std::size_t at = 0;
    for (const std::u16string_view part : parts) {
      const std::size_t lo = std::max(from_unit, at);
      const std::size_t hi = std::min(to_unit, at + part.size());
      if (lo < hi) out->append(part.data() + (lo - at), hi - lo);
      at += part.size();
    }
  };
  std::vector<ControlText> fresh;
  if (size <= static_cast<std::size_t>(kPieceUnits)) {
    ControlText merged;
    merged.reserve(size);
    copy(0, size, &merged);
    if (merged.size() < kPieceUnits / 4 && b + 1 < pieces_.size() &&
        merged.size() + pieces_[b + 1].size() <= static_cast<std::size_t>(kPieceUnits)) {
      merged.append(pieces_[++b]);
    } else if (merged.size() < kPieceUnits / 4 && a > 0 &&
               merged.size() + pieces_[a - 1].size() <= static_cast<std::size_t>(kPieceUnits)) {
      merged.insert(0, pieces_[--a]);
    }
    // An empty piece stays only as the text's one piece.
    if (!merged.empty() || pieces_.size() == b - a + 1) fresh.push_back(std::move(merged));
  } else {
    // Cut as it is copied, so that a long text is held once, in its pieces.
    constexpr std::size_t kCut = kPieceUnits / 2;
    const auto unit_at = [&parts](std::size_t index) {
      for (const std::u16string_view part : parts) {
        if (index < part.size()) return part[index];
        index -= part.size();
      }
      return u'\0';
    };
    for (std::size_t at = 0; at < size;) {
      // Never between the halves of a pair, so that no piece starts inside
      // a character.
      std::size_t end = std::min(size, at + kCut);
      if (end < size && unit_at(end - 1) >= 0xD800 && unit_at(end - 1) < 0xDC00) ++end;
      ControlText piece;
      piece.reserve(end - at);
      copy(at, end, &piece);
      fresh.push_back(std::move(piece));
      at = end;
    }
  }
  const int a_start = piece_starts_[a];
  pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(a), pieces_.begin() + static_cast<std::ptrdiff_t>(b + 1));
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(a), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  piece_starts_.resize(pieces_.size() + 1);
  int at = a_start;
  for (std::size_t i = a; i < pieces_.size(); ++i) {
    piece_starts_[i] = at;
    at += static_cast<int>(pieces_[i].size());
  }
  piece_starts_.back() = at;

  // The paragraphs that began inside [from, to) are gone; each '\n' of the
  // new text begins one; the later ones move by the change.
  std::vector<int> begun;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') begun.push_back(from + static_cast<int>(i) + 1);
  }
  for (std::size_t i = last + 1; i < starts_.size(); ++i) starts_[i] += delta;
  const auto gone_from = static_cast<std::ptrdiff_t>(first + 1);
  const auto gone_to = static_cast<std::ptrdiff_t>(last + 1);
  starts_.erase(starts_.begin() + gone_from, starts_.begin() + gone_to);
  starts_.insert(starts_.begin() + gone_from, begun.begin(), begun.end());
  lines_.erase(lines_.begin() + gone_from, lines_.begin() + gone_to);
  std::vector<std::unique_ptr<ParagraphLines>> unmeasured(begun.size());
  lines_.insert(lines_.begin() + gone_from, std::make_move_iterator(unmeasured.begin()),
                std::make_move_iterator(unmeasured.end()));
}

LineText::Paragraph BoxDocument::ParagraphOf(std::size_t index) const {
  const int start = starts_[index];
  const int end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : Length();
  return {start, end - start};
}

LineText::Paragraph BoxDocument::ParagraphAt(int position) {
  return ParagraphOf(static_cast<std::size_t>(ParagraphIndexAt(position)));
}

std::u16string_view BoxDocument::Units(const Paragraph& paragraph, int from, int count) {
  // The rest of the piece that holds `from`, within the paragraph, when it
  // has as many units as asked; else those asked, copied across pieces.
  const int at = paragraph.position + from;
  const int end = paragraph.position + paragraph.length;
  const std::size_t piece = PieceAt(at);
  const int piece_end = std::min(end, piece_starts_[piece + 1]);
  if (piece_end - at >= std::min(count, end - at)) return Text(at, piece_end);
  return Text(at, std::min(end, at + count));
}

ParagraphLines* BoxDocument::LinesOf(const Paragraph& paragraph) {
  std::unique_ptr<ParagraphLines>& lines = lines_[static_cast<std::size_t>(ParagraphIndexAt(paragraph.position))];
  if (lines == nullptr) lines = std::make_unique<ParagraphLines>();
  return lines.get();
}

}  // namespace quorbel::box
