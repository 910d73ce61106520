// The box's input methods: the text being composed, laid out inline at the
// caret (Compose) and drawn with the rows, what is committed in its place
// (one edit of the user's), and what the input method may ask of the text
// around the caret.
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <algorithm>
#include <string_view>

#include "platform/qt/edit_box.h"

namespace quorbel::qt {
namespace {

// The text the input method sees around the caret reaches this far.
constexpr int kSurroundingReach = 256;

std::u16string_view UnitsOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
  if (isReadOnly()) {
    event->ignore();
    return;
  }
  // What the input method commits, over the selection or the stretch it
  // names around the caret, is one edit of the user's.
  const Selection selection = CurrentSelection();
  int from = selection.Start();
  int to = selection.End();
  if (event->replacementLength() > 0) {
    from = std::clamp(selection.caret + event->replacementStart(), 0, Length());
    to = std::min(Length(), from + event->replacementLength());
  }
  const bool input = !event->commitString().isEmpty() || event->preeditString() != preedit_ ||
                     event->replacementLength() > 0;
  if (input && (!event->commitString().isEmpty() || from != to)) {
    editor_.Edit(from, to, ViewTextOf(event->commitString()), box::EditKind::kOther);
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
      // Relative to the caret's paragraph.
      const int base = editor_.Document().ParagraphStart(editor_.Document().ParagraphIndexAt(CurrentSelection().caret));
      editor_.SetSelection(base + attribute.start, base + attribute.start + attribute.length);
    }
  }
  ShowComposition();
  event->accept();
}

void EditBox::ShowComposition() {
  editor_.ShowCaretLine();
  if (!preedit_.isEmpty()) {
    // The composition's cursor may be rows below the caret's line: they
    // show too, as far as the caret's line stays in view.
    const box::Composition composition = *Composed();
    const int below = composition.CursorRow();
    const int row = editor_.RowOf(editor_.LineAt(composition.from));
    const int over = row + below - (editor_.VisibleRows() - 1);
    if (over > 0) editor_.ScrollLines(std::min(over, row));
  }
  ResetBlink();
  viewport()->update();
  SelectionChanged();
}

std::optional<box::Composition> EditBox::Composed() {
  if (preedit_.isEmpty()) return std::nullopt;
  return box::Compose(editor_, UnitsOf(preedit_), preedit_caret_);
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  const Selection selection = CurrentSelection();
  const int position = selection.caret;
  const box::BoxDocument& document = editor_.Document();
  const int paragraph = document.ParagraphIndexAt(position);
  const int paragraph_start = document.ParagraphStart(paragraph);
  const int paragraph_end =
      paragraph < document.ParagraphIndexAt(Length()) ? document.ParagraphStart(paragraph + 1) - 1 : Length();
  // The text around the caret within its paragraph: enough for an input
  // method, and cheap in a paragraph of megabytes.
  const int from = std::max(paragraph_start, position - kSurroundingReach);
  const int to = std::min(paragraph_end, position + kSurroundingReach);
  switch (query) {
    case Qt::ImEnabled:
      return !isReadOnly();
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
      return QRectF(cursorRect()).translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return position - from;
    case Qt::ImAnchorPosition:
      return std::clamp(selection.anchor, from, to) - from;
    case Qt::ImSurroundingText:
      return TextOf(from, to);
    case Qt::ImCurrentSelection:
      return TextOf(selection.Start(), selection.End());
    case Qt::ImAbsolutePosition:
      return position;
    case Qt::ImTextBeforeCursor:
      return TextOf(from, position);
    case Qt::ImTextAfterCursor:
      return TextOf(position, to);
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImReadOnly:
      return isReadOnly();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

}  // namespace quorbel::qt
