// The box view's keys and editing: caret moves by character, word, line,
// page and paragraph, the edit keys and typing, the undo history, and the
// clipboard's text in and out.
#include "platform/qt/box_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <cstdlib>
#include <string_view>

#include "platform/box/caret_rules.h"
#include "platform/qt/document_cursor.h"

namespace quorbel::qt {
namespace {

bool IsWordUnit(char16_t unit) { return QChar(unit).isLetterOrNumber() || unit == u'_'; }

// The document's text for the word rules, a bounded piece at a time: a word
// of megabytes is walked, never copied whole.  `piece` holds the last one.
box::TextUnits UnitsOf(QTextDocument* document, QString* piece) {
  return [document, piece](int from, int to) {
    *piece = DocumentText(document, from, to);
    return std::u16string_view(reinterpret_cast<const char16_t*>(piece->utf16()),
                               static_cast<std::size_t>(piece->size()));
  };
}

// Whether a key's text is something to type: a character that shows, a
// format or private-use character, a tab, or a pair of surrogates (a
// character outside the basic plane, which the box turns into "?" if its
// code page cannot hold it, rather than losing it); not a control character
// or a lone surrogate.
bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar first = text.at(0);
  if (first.isHighSurrogate()) return text.size() > 1 && text.at(1).isLowSurrogate();
  return first.isPrint() || first == u'\t' || first.category() == QChar::Other_Format ||
         first.category() == QChar::Other_PrivateUse;
}

}  // namespace

bool BoxView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the box uses itself are not shortcuts of the window.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->matches(QKeySequence::SelectAll) ||
        (IsTypedText(key->text()) && key->text().at(0) != u'\t' &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

int BoxView::NextCharacter(int position) const {
  const int end = document_->characterCount() - 1;
  if (position >= end) return end;
  if (document_->characterAt(position).isHighSurrogate() && document_->characterAt(position + 1).isLowSurrogate()) {
    return position + 2;
  }
  return position + 1;
}

int BoxView::PreviousCharacter(int position) const {
  if (position <= 0) return 0;
  if (position >= 2 && document_->characterAt(position - 1).isLowSurrogate() &&
      document_->characterAt(position - 2).isHighSurrogate()) {
    return position - 2;
  }
  return position - 1;
}

int BoxView::NextWord(int position) const {
  QString piece;
  return box::WordForward(position, document_->characterCount() - 1, UnitsOf(document_, &piece), IsWordUnit);
}

int BoxView::PreviousWord(int position) const {
  QString piece;
  return box::WordBackward(position, document_->characterCount() - 1, UnitsOf(document_, &piece), IsWordUnit);
}

int BoxView::VerticalMove(int position, int lines) {
  BoxLines::Line line = position == cursor_.position() ? CaretLine() : lines_.LineAt(position);
  if (wanted_x_ < 0) wanted_x_ = lines_.XOf(lines_.TextOf(line), static_cast<std::size_t>(position - line.start));
  // No line that far: the caret stays, as in Qt's own editor.
  return lines_.VerticalMove(line, lines, wanted_x_).value_or(position);
}

bool BoxView::HandleMove(QKeyEvent* event) {
  const int position = cursor_.position();
  const bool keep = event->modifiers().testFlag(Qt::ShiftModifier);
  const bool selecting = cursor_.hasSelection();
  const auto move = [&](int to, bool vertical = false) {
    if (!vertical) wanted_x_ = -1;
    MoveCaret(to, keep);
    return true;
  };
  if (event == QKeySequence::SelectAll) {
    selectAll();  // the view stays where it is
    return true;
  }
  if (event == QKeySequence::MoveToNextChar || event == QKeySequence::SelectNextChar) {
    return move(selecting && !keep ? cursor_.selectionEnd() : NextCharacter(position));
  }
  if (event == QKeySequence::MoveToPreviousChar || event == QKeySequence::SelectPreviousChar) {
    return move(selecting && !keep ? cursor_.selectionStart() : PreviousCharacter(position));
  }
  if (event == QKeySequence::MoveToNextWord || event == QKeySequence::SelectNextWord) return move(NextWord(position));
  if (event == QKeySequence::MoveToPreviousWord || event == QKeySequence::SelectPreviousWord) {
    return move(PreviousWord(position));
  }
  if (event == QKeySequence::MoveToNextLine || event == QKeySequence::SelectNextLine) {
    return move(VerticalMove(position, 1), true);
  }
  if (event == QKeySequence::MoveToPreviousLine || event == QKeySequence::SelectPreviousLine) {
    return move(VerticalMove(position, -1), true);
  }
  if (event == QKeySequence::MoveToNextPage || event == QKeySequence::SelectNextPage ||
      event == QKeySequence::MoveToPreviousPage || event == QKeySequence::SelectPreviousPage) {
    const int lines = (event == QKeySequence::MoveToNextPage || event == QKeySequence::SelectNextPage ? 1 : -1) *
                      VisibleLines();
    const int to = VerticalMove(position, lines);
    ScrollLines(lines);
    return move(to, true);
  }
  if (event == QKeySequence::MoveToStartOfLine || event == QKeySequence::SelectStartOfLine) {
    return move(CaretLine().start);
  }
  if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::SelectEndOfLine) {
    const BoxLines::Line line = CaretLine();
    const QTextBlock block = document_->findBlock(line.start);
    box::LineEnd how = box::LineEnd::kCut;
    if (line.end >= block.position() + block.length() - 1) {
      how = box::LineEnd::kParagraph;
    } else if (const QChar last = document_->characterAt(line.end - 1); last == u' ' || last == u'\t') {
      how = box::LineEnd::kSpace;
    }
    const box::CaretPlace place = box::EndOfLine(line.start, line.end, how);
    wanted_x_ = -1;
    MoveCaret(place.position, keep, place.at_line_end);
    return true;
  }
  if (event == QKeySequence::MoveToStartOfBlock || event == QKeySequence::SelectStartOfBlock) {
    return move(document_->findBlock(position).position());
  }
  if (event == QKeySequence::MoveToEndOfBlock || event == QKeySequence::SelectEndOfBlock) {
    const QTextBlock block = document_->findBlock(position);
    return move(block.position() + block.length() - 1);
  }
  if (event == QKeySequence::MoveToStartOfDocument || event == QKeySequence::SelectStartOfDocument) return move(0);
  if (event == QKeySequence::MoveToEndOfDocument || event == QKeySequence::SelectEndOfDocument) {
    return move(document_->characterCount() - 1);
  }
  return false;
}

void BoxView::RemoveNextCharacter() {
  const WithoutLayout quiet(cursor_);
  if (!cursor_.hasSelection()) {
    const int position = cursor_.position();
    const int next = NextCharacter(position);
    if (next == position) return;
    cursor_.setPosition(next, QTextCursor::KeepAnchor);
  }
  cursor_.removeSelectedText();
}

bool BoxView::HandleEdit(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    copy();
    return true;
  }
  if (read_only_) return false;
  if (event == QKeySequence::Cut) {
    cut();
  } else if (event == QKeySequence::Paste) {
    paste();
  } else if (event == QKeySequence::Undo) {
    undo();
  } else if (event == QKeySequence::Redo) {
    redo();
  } else if (event == QKeySequence::DeleteStartOfWord || event == QKeySequence::DeleteEndOfWord) {
    const WithoutLayout quiet(cursor_);
    if (!cursor_.hasSelection()) {
      const int to = event == QKeySequence::DeleteStartOfWord ? PreviousWord(cursor_.position())
                                                               : NextWord(cursor_.position());
      cursor_.setPosition(to, QTextCursor::KeepAnchor);
    }
    cursor_.removeSelectedText();
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
    const WithoutLayout quiet(cursor_);
    cursor_.deletePreviousChar();
  } else if (event == QKeySequence::Delete) {
    RemoveNextCharacter();
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Shift+Enter too starts a new line: a box knows no other break.
    const WithoutLayout quiet(cursor_);
    cursor_.insertBlock();
  } else {
    const QString text = event->text();
    if (!IsTypedText(text) || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
      return false;
    }
    Type(text);
    return true;
  }
  wanted_x_ = -1;
  CaretMoved();
  ensureCursorVisible();
  return true;
}

void BoxView::Type(const QString& text) {
  // Typing on from where the last typing ended, with nothing else changed
  // since, is one step of the undo history with it.
  const bool goes_on = changes_ == typed_changes_ && !cursor_.hasSelection() && cursor_.position() == typed_end_;
  {
    const WithoutLayout quiet(cursor_, /*join=*/goes_on);
    cursor_.insertText(text);
  }
  typed_end_ = cursor_.position();
  typed_changes_ = changes_;
  wanted_x_ = -1;
  CaretMoved();
  ensureCursorVisible();
}

void BoxView::keyPressEvent(QKeyEvent* event) {
  if (HandleMove(event) || HandleEdit(event)) {
    event->accept();
    return;
  }
  event->ignore();
}

void BoxView::SelectWordAt(int position) {
  QString piece;
  const box::TextSpan word =
      box::WordAt(position, document_->characterCount() - 1, UnitsOf(document_, &piece), IsWordUnit);
  PlaceCursor(&cursor_, word.start, word.end);
  CaretMoved();
}

bool BoxView::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void BoxView::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  {
    const WithoutLayout quiet(cursor_);
    cursor_.insertText(source->text());
  }
  CaretMoved();
  ensureCursorVisible();
}

QMimeData* BoxView::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(WithLineFeeds(cursor_.selectedText()));
  return data;
}

void BoxView::undo() { StepHistory(/*back=*/true); }

void BoxView::redo() { StepHistory(/*back=*/false); }

void BoxView::StepHistory(bool back) {
  if (read_only_) return;
  {
    const WithoutLayout quiet(cursor_);
    back ? document_->undo(&cursor_) : document_->redo(&cursor_);
  }
  wanted_x_ = -1;
  CaretMoved();
  ensureCursorVisible();
}

void BoxView::cut() {
  if (read_only_ || !cursor_.hasSelection()) return;
  copy();
  {
    const WithoutLayout quiet(cursor_);
    cursor_.removeSelectedText();
  }
  CaretMoved();
  ensureCursorVisible();
}

void BoxView::copy() {
  if (cursor_.hasSelection()) QApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void BoxView::paste() {
  if (read_only_) return;
  if (const QMimeData* data = QApplication::clipboard()->mimeData()) insertFromMimeData(data);
}

void BoxView::selectAll() {
  PlaceCursor(&cursor_, 0, document_->characterCount() - 1);
  CaretMoved(/*told=*/true);
}

}  // namespace quorbel::qt
