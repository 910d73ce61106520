// The box view's input methods: the text being composed, what is committed
// in its place, and what the input method may ask of the text around the
// caret.
#include "platform/qt/box_view.h"

#include <QInputMethodEvent>
#include <QTextBlock>
#include <algorithm>

#include "platform/qt/document_cursor.h"

namespace quorbel::qt {
namespace {

// The text the input method sees around the caret reaches this far.
constexpr int kSurroundingReach = 256;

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
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) preedit_caret_ = attribute.start;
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
