#include "platform/qt/box_lines.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>

#include "platform/qt/document_cursor.h"

namespace quorbel::qt {
namespace {

// A piece of a paragraph fetched at once for measuring.
constexpr int kPieceUnits = 64 * 1024;

// A paragraph's line starts, owned by its block.
struct BlockLines : QTextBlockUserData {
  box::ParagraphLines lines;
};

}  // namespace

box::LineText::Paragraph DocumentLineText::ParagraphAt(int position) {
  const QTextBlock block = document_->findBlock(position);
  return {block.position(), block.length() - 1};
}

std::u16string_view DocumentLineText::Units(const Paragraph& paragraph, int from, int count) {
  count = std::min(count, paragraph.length - from);
  if (piece_paragraph_ != paragraph.position || from < piece_from_ ||
      from + count > piece_from_ + piece_.size()) {
    const int fetch = std::min(std::max(count, kPieceUnits), paragraph.length - from);
    piece_ = DocumentText(document_, paragraph.position + from, paragraph.position + from + fetch);
    piece_paragraph_ = paragraph.position;
    piece_from_ = from;
  }
  // The rest of the piece: at least `count` units.
  return std::u16string_view(reinterpret_cast<const char16_t*>(piece_.utf16()), static_cast<std::size_t>(piece_.size()))
      .substr(static_cast<std::size_t>(from - piece_from_));
}

box::ParagraphLines* DocumentLineText::LinesOf(const Paragraph& paragraph) {
  QTextBlock block = document_->findBlock(paragraph.position);
  auto* data = static_cast<BlockLines*>(block.userData());
  if (data == nullptr) {
    data = new BlockLines;
    block.setUserData(data);  // the block owns it
  }
  return &data->lines;
}

BoxLines::BoxLines(QTextDocument* document) : DocumentLineText(document), box::BoxLines(this) {}

void BoxLines::SetFont(const QFont& font) {
  DropPiece();
  // Tab stops where Qt's own editor puts them: every tabStopDistance of the
  // document's text option (80 px unless set), whatever the font.
  const qreal tab = document_->defaultTextOption().tabStopDistance();
  const QFontMetricsF metrics(font);
  SetMeasure([metrics](char16_t unit) { return metrics.horizontalAdvance(QChar(unit)); }, tab > 0 ? tab : 80);
}

void BoxLines::OnContentsChange(int position, int removed, int added) {
  DropPiece();
  box::BoxLines::OnContentsChange(position, removed, added);
}

void BoxLines::Forget(int from, int to) {
  DropPiece();
  box::BoxLines::Forget(from, to);
}

}  // namespace quorbel::qt
