// A box's lines over its QTextDocument: the shared line breaker
// (platform/box/box_lines.h) reading the document's paragraphs, measured in
// the box's font.
//
// Qt lays out a paragraph in one piece, on every paint and keystroke, so a
// megabyte on one line costs seconds per key; the breaker measures lines
// with a per-character advance table instead, and keeps each paragraph's
// line starts in the block's user data.  Positions are the document's (a
// paragraph separator is one).
#pragma once

#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/box/box_lines.h"

namespace quorbel::qt {

// The document's paragraphs as the breaker reads them, in pieces fetched
// without a layout.
class DocumentLineText : public box::LineText {
 public:
  // `document` outlives this.
  explicit DocumentLineText(QTextDocument* document) : document_(document) {}

  int Length() override { return document_->characterCount() - 1; }
  int ParagraphCount() override { return document_->blockCount(); }
  Paragraph ParagraphAt(int position) override;
  std::u16string_view Units(const Paragraph& paragraph, int from, int count) override;
  box::ParagraphLines* LinesOf(const Paragraph& paragraph) override;

 protected:
  // The document changed: a piece fetched before may no longer hold.
  void DropPiece() { piece_paragraph_ = -1; }
  QTextDocument* document_;

 private:
  // A piece of one paragraph's text, so that consecutive lines share one
  // fetch.
  QString piece_;
  int piece_paragraph_ = -1;  // its paragraph's position
  int piece_from_ = 0;        // relative to the paragraph
};

class BoxLines : private DocumentLineText, public box::BoxLines {
 public:
  explicit BoxLines(QTextDocument* document);

  // The font the lines are measured in; tab stops where Qt's own editor
  // puts them.
  void SetFont(const QFont& font);

  // The document changed as contentsChange tells: keeps what still holds.
  void OnContentsChange(int position, int removed, int added);
  // Measures the paragraphs that hold document positions [from, to) anew.
  void Forget(int from, int to);
};

}  // namespace quorbel::qt
