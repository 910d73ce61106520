#include "platform/box/box_document.h"

#include <algorithm>
#include <iterator>

namespace quorbel::box {

BoxDocument::BoxDocument() { lines_.resize(1); }

std::u16string_view BoxDocument::Text(int from, int to) const {
  const int length = static_cast<int>(units_.size());
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  return Text().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

int BoxDocument::ParagraphIndexAt(int position) const {
  return static_cast<int>(std::upper_bound(starts_.begin() + 1, starts_.end(), position) - starts_.begin()) - 1;
}

void BoxDocument::Replace(int from, int to, std::u16string_view text) {
  const int length = static_cast<int>(units_.size());
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  const std::size_t first = static_cast<std::size_t>(ParagraphIndexAt(from));
  const std::size_t last = static_cast<std::size_t>(ParagraphIndexAt(to));
  const int delta = static_cast<int>(text.size()) - (to - from);
  const std::size_t size = units_.size() + text.size() - static_cast<std::size_t>(to - from);
  if (size > units_.capacity()) {
    // Room for the user's typing after a new text, so that the first key
    // does not move the whole text to grow it, and growth by a sixteenth,
    // not twice the text.
    units_.reserve(size + size / 16 + 64);
  }
  units_.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text.data(), text.size());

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
  const int end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : static_cast<int>(units_.size());
  return {start, end - start};
}

LineText::Paragraph BoxDocument::ParagraphAt(int position) {
  return ParagraphOf(static_cast<std::size_t>(ParagraphIndexAt(position)));
}

std::u16string_view BoxDocument::Units(const Paragraph& paragraph, int from, int /*count*/) {
  // The whole rest of the paragraph is at hand.
  return Text(paragraph.position + from, paragraph.position + paragraph.length);
}

ParagraphLines* BoxDocument::LinesOf(const Paragraph& paragraph) {
  std::unique_ptr<ParagraphLines>& lines = lines_[static_cast<std::size_t>(ParagraphIndexAt(paragraph.position))];
  if (lines == nullptr) lines = std::make_unique<ParagraphLines>();
  return lines.get();
}

}  // namespace quorbel::box
