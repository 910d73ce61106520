// The box view's input methods: the text being composed, laid out inline
// at the caret (Compose) and drawn with the lines, what is committed in its
// place, and what the input method may ask of the text around the caret.
#include "platform/qt/box_view.h"

#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextCharFormat>
#include <algorithm>
#include <string_view>

#include "platform/qt/document_cursor.h"

namespace quorbel::qt {
namespace {

// The text the input method sees around the caret reaches this far.
constexpr int kSurroundingReach = 256;
// The composition's paragraph is read this far past the caret at first, and
// twice as far each time its rows need more.
constexpr int kComposedReach = 4096;

std::u16string_view UnitsOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

void BoxView::inputMethodEvent(QInputMethodEvent* event) {
  if (read_only_) {
    event->ignore();
    return;
  }
  const bool input = !event->commitString().isEmpty() || event->preeditString() != preedit_ ||
                     event->replacementLength() > 0;
  if (input) {
    const WithoutLayout quiet(cursor_);
    cursor_.removeSelectedText();
    if (event->replacementLength() > 0) {
      const int start = std::max(0, cursor_.position() + event->replacementStart());
      cursor_.setPosition(start);
      cursor_.setPosition(std::min(document_->characterCount() - 1, start + event->replacementLength()),
                          QTextCursor::KeepAnchor);
    }
    if (!event->commitString().isEmpty() || cursor_.hasSelection()) cursor_.insertText(event->commitString());
  }
  preedit_ = event->preeditString();
  preedit_caret_ = static_cast<int>(preedit_.size());
  preedit_caret_shown_ = true;
  preedit_formats_.clear();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      preedit_caret_ = std::clamp(attribute.start, 0, static_cast<int>(preedit_.size()));
      preedit_caret_shown_ = attribute.length != 0;  // a length of 0 hides it
    }
    if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
      if (format.isValid()) preedit_formats_.push_back({attribute.start, attribute.length, format});
    }
    if (attribute.type == QInputMethodEvent::Selection && preedit_.isEmpty()) {
      const int base = cursor_.block().position();
      PlaceCursor(&cursor_, base + attribute.start, base + attribute.start + attribute.length);
    }
  }
  wanted_x_ = -1;
  CaretMoved();
  ensureCursorVisible();
  event->accept();
}

BoxView::Composition BoxView::Compose() {
  Composition c;
  const int caret = cursor_.position();
  const QTextBlock block = document_->findBlock(caret);
  const int paragraph_end = block.position() + block.length() - 1;
  c.from = lines_.LineAt(caret).start;
  c.caret = caret - c.from;
  c.length = static_cast<int>(preedit_.size());
  // Rows enough to fill the view below the caret's line, and one to tell
  // where the last of them ends.
  const std::size_t wanted = static_cast<std::size_t>(VisibleLines()) + 2;
  for (int reach = kComposedReach;; reach *= 2) {
    const int to = std::min(paragraph_end, caret + reach);
    c.text = DocumentText(document_, c.from, caret) + preedit_ + DocumentText(document_, caret, to);
    c.starts = lines_.BreakText(UnitsOf(c.text), wanted + 1);
    if (to == paragraph_end || c.starts.size() > wanted) break;
  }
  // Past the composed text, a row that starts where a line of the document
  // does is that line: from there on the document's lines hold.
  for (std::size_t row = 1; row < c.starts.size(); ++row) {
    const int start = c.starts[row];
    if (start < c.caret + c.length) continue;
    const int position = c.PositionOf(start);
    if (lines_.LineAt(position).start == position) {
      c.starts.resize(row);
      c.end = start;
      c.resume = position;
      return c;
    }
  }
  if (c.starts.size() > wanted) {
    c.end = c.starts[wanted];  // the rows reach past the view
    c.starts.resize(wanted);
    return c;
  }
  c.end = static_cast<int>(c.text.size());
  c.resume = paragraph_end;
  c.resume_after = true;
  return c;
}

int BoxView::ComposedCursorRow(const Composition& composition) const {
  const int index = composition.caret + preedit_caret_;
  int row = 0;
  while (row + 1 < composition.Rows() && composition.starts[row + 1] <= index) ++row;
  return row;
}

QVariant BoxView::inputMethodQuery(Qt::InputMethodQuery query) const {
  const int position = cursor_.position();
  const QTextBlock block = cursor_.block();
  // The text around the caret within its paragraph: enough for an input
  // method, and cheap in a paragraph of megabytes.
  const int from = std::max(block.position(), position - kSurroundingReach);
  const int to = std::min(block.position() + block.length() - 1, position + kSurroundingReach);
  const auto around = [&](int a, int b) { return DocumentText(document_, a, b); };
  switch (query) {
    case Qt::ImEnabled:
      return !read_only_;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
      return QRectF(cursorRect()).translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return position - from;
    case Qt::ImAnchorPosition:
      return std::clamp(cursor_.anchor(), from, to) - from;
    case Qt::ImSurroundingText:
      return around(from, to);
    case Qt::ImCurrentSelection:
      return WithLineFeeds(cursor_.selectedText());
    case Qt::ImAbsolutePosition:
      return position;
    case Qt::ImTextBeforeCursor:
      return around(from, position);
    case Qt::ImTextAfterCursor:
      return around(position, to);
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImReadOnly:
      return read_only_;
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

}  // namespace quorbel::qt
