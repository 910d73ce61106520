// The text a box's view shows, for a view that keeps its own (a window
// class of ours on Windows, the page's view in a browser): UTF-16 units in
// paragraphs, each but the last followed by '\n', with the line starts the
// breaker (box_lines.h) keeps for each paragraph.
//
// The units are kept in pieces of at most kPieceUnits, so that an edit
// anywhere moves a piece, never the rest of a line of 192 MiB.  A replace
// costs the pieces it touches, the text it puts in, and a step over the
// pieces and paragraphs after it; never a layout: the breaker is told of the
// change (BoxLines::OnContentsChange) by whoever made it, and measures lines
// only when they are shown.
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

  // The most units a piece holds.
  static constexpr int kPieceUnits = 64 * 1024;

  // The whole text, paragraphs ending in '\n': the pieces joined, which
  // costs the text's length once after each change.  Valid until the text
  // changes.
  std::u16string_view Text() const;
  // Units [from, to), clamped to the text: within a piece, a view of it;
  // across pieces, a copy.  Valid until the next call of this or Units, or
  // a change of the text.
  std::u16string_view Text(int from, int to) const;
  // The unit at `position`, in [0, Length()).
  char16_t At(int position) const;
  // Replaces units [from, to) with `text`; the breaker is not told.
  void Replace(int from, int to, std::u16string_view text);
  void SetText(std::u16string_view text) { Replace(0, Length(), text); }

  // The index of the paragraph that holds `position`, and where paragraph
  // `index` starts.
  int ParagraphIndexAt(int position) const;
  int ParagraphStart(int index) const { return starts_[static_cast<std::size_t>(index)]; }

  // LineText.
  int Length() override { return piece_starts_.back(); }
  int Length() const { return piece_starts_.back(); }
  int ParagraphCount() override { return static_cast<int>(starts_.size()); }
  Paragraph ParagraphAt(int position) override;
  std::u16string_view Units(const Paragraph& paragraph, int from, int count) override;
  ParagraphLines* LinesOf(const Paragraph& paragraph) override;

 private:
  Paragraph ParagraphOf(std::size_t index) const;
  // The piece that holds `position` (the last one for the text's end).
  std::size_t PieceAt(int position) const;

  std::vector<ControlText> pieces_{ControlText()};
  std::vector<int> piece_starts_{0, 0};  // of each piece, and the text's end
  mutable ControlText joined_;           // Text(), when it spans pieces
  mutable bool joined_current_ = false;
  mutable ControlText copied_;           // Text(from, to) across pieces
  std::vector<int> starts_{0};                         // of each paragraph, ascending
  std::vector<std::unique_ptr<ParagraphLines>> lines_;  // beside starts_, made on first use
};

}  // namespace quorbel::box
