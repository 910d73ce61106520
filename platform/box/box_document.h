// The text a box's view shows, for a view that keeps its own (a window
// class of ours on Windows, the page's view in a browser): UTF-16 units in
// paragraphs, each but the last followed by '\n', with the line starts the
// breaker (box_lines.h) keeps for each paragraph.
//
// A replace costs the units it moves and the paragraphs after it, never a
// layout: the breaker is told of the change (BoxLines::OnContentsChange) by
// whoever made it, and measures lines only when they are shown.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/box/box_lines.h"
#include "platform/box/box_model.h"

namespace quorbel::box {

class BoxDocument : public LineText {
 public:
  BoxDocument();

  // The whole text, paragraphs ending in '\n'.
  std::u16string_view Text() const { return {units_.data(), units_.size()}; }
  // Units [from, to), clamped to the text.
  std::u16string_view Text(int from, int to) const;
  // Replaces units [from, to) with `text`; the breaker is not told.
  void Replace(int from, int to, std::u16string_view text);
  void SetText(std::u16string_view text) { Replace(0, Length(), text); }

  // The index of the paragraph that holds `position`, and where paragraph
  // `index` starts.
  int ParagraphIndexAt(int position) const;
  int ParagraphStart(int index) const { return starts_[static_cast<std::size_t>(index)]; }

  // LineText.
  int Length() override { return static_cast<int>(units_.size()); }
  int ParagraphCount() override { return static_cast<int>(starts_.size()); }
  Paragraph ParagraphAt(int position) override;
  std::u16string_view Units(const Paragraph& paragraph, int from, int count) override;
  ParagraphLines* LinesOf(const Paragraph& paragraph) override;

 private:
  Paragraph ParagraphOf(std::size_t index) const;

  ControlText units_;
  std::vector<int> starts_{0};                         // of each paragraph, ascending
  std::vector<std::unique_ptr<ParagraphLines>> lines_;  // beside starts_, made on first use
};

}  // namespace quorbel::box
