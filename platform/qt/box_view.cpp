#include "platform/qt/box_view.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTextBlock>
#include <algorithm>
#include <functional>
#include <utility>
#include <cmath>

#include "platform/qt/box_accessible.h"
#include "platform/qt/without_layout.h"

namespace quorbel::qt {
namespace {

// The document's layout: none.  The view measures and draws its lines
// itself (BoxLines), and nothing may lay out a long paragraph behind it.  It
// passes on what the document tells a layout of its changes: unlike
// contentsChange, that includes a change made while contentsChange is being
// told (the box's repair of the user's edit).
class NoLayout : public QAbstractTextDocumentLayout {
 public:
  NoLayout(QTextDocument* document, std::function<void(int, int, int)> changed)
      : QAbstractTextDocumentLayout(document), changed_(std::move(changed)) {}
  void draw(QPainter*, const PaintContext&) override {}
  int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override { return {}; }
  QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
  QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

 protected:
  void documentChanged(int from, int removed, int added) override { changed_(from, removed, added); }

 private:
  std::function<void(int, int, int)> changed_;
};

// A word for Ctrl+arrows and double clicks is looked for this far at most,
// so that a run of megabytes without a space costs no more than a page.
constexpr int kWordReach = 4096;

// The text the input method sees around the caret reaches this far.
constexpr int kSurroundingReach = 256;

bool IsWordCharacter(QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; }

}  // namespace

BoxView::BoxView(QWidget* parent)
    : QAbstractScrollArea(parent), document_(new QTextDocument(this)), lines_(document_), cursor_(document_) {
  static const bool accessible = (QAccessible::installFactory(BoxAccessibleFactory), true);
  (void)accessible;
  document_->setDocumentLayout(
      new NoLayout(document_, [this](int from, int removed, int added) { OnLayoutChange(from, removed, added); }));
  document_->setUndoRedoEnabled(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Connected first, so that whoever listens to the document after the
  // view sees the lines up to date.
  connect(document_, &QTextDocument::contentsChange, this, &BoxView::OnContentsChange);
  Relayout();
}

BoxView::~BoxView() = default;

QString BoxView::toPlainText() const { return document_->toPlainText(); }

void BoxView::setPlainText(const QString& text) {
  document_->setPlainText(text);
  cursor_ = QTextCursor(document_);
  SetTop(0);
  wanted_x_ = -1;
  lines_.LayOutAll();
  CaretMoved();
}

void BoxView::setReadOnly(bool read_only) {
  read_only_ = read_only;
  setAttribute(Qt::WA_InputMethodEnabled, !read_only);
  viewport()->update();
}

void BoxView::setTextCursor(const QTextCursor& cursor) {
  if (cursor.document() != document_) return;
  cursor_ = cursor;
  wanted_x_ = -1;
  CaretMoved();
  ensureCursorVisible();
}

qreal BoxView::LineHeight() const { return std::max<qreal>(1, QFontMetricsF(font()).height()); }

qreal BoxView::Margin() const { return document_->documentMargin(); }

int BoxView::VisibleLines() const {
  return std::max(1, static_cast<int>((viewport()->height() - 2 * Margin()) / LineHeight()));
}

void BoxView::Relayout() {
  QFont font = this->font();
  font.setKerning(false);  // each character's advance is its own
  lines_.SetFont(font);
  lines_.SetWidth(std::max<qreal>(1, viewport()->width() - 2 * Margin()));
  viewport()->update();
}

BoxLines::Line BoxView::TopLine() {
  const BoxLines::Line line = lines_.LineAt(top_);
  if (line.start != top_) SetTop(line.start);
  return line;
}

void BoxView::SetTop(int position) {
  top_ = position;
  // The hidden scroll bar tells where the view stands, in positions.
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker quiet(bar);
  bar->setRange(0, std::max(0, document_->characterCount() - 1));
  bar->setValue(position);
  viewport()->update();
}

void BoxView::scrollContentsBy(int, int) {
  // The scroll bar moved by other means than the view (an accessibility
  // client, say): the line that holds its value comes to the top.
  const int value = verticalScrollBar()->value();
  if (value != top_) SetTop(lines_.LineAt(value).start);
}

void BoxView::OnContentsChange(int position, int removed, int added) {
  ++changes_;
  told_ = {position, removed, added};
  lines_.OnContentsChange(position, removed, added);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
  }
  if (top_ > position) {
    SetTop(std::max(position, top_ + added - removed));
  } else {
    SetTop(top_);  // the range has changed
  }
  emit textChanged();
}

void BoxView::OnLayoutChange(int position, int removed, int added) {
  const Change change{position, removed, added};
  if (position >= 0 && told_ == change) {
    told_.reset();  // contentsChange has told it
    last_change_ = change;
    return;
  }
  told_.reset();
  // A change contentsChange did not tell: one made while it was being told,
  // here merged with that one; Qt then calls again with -1.  The lines of
  // the paragraphs it reaches are measured anew.
  if (position >= 0) last_change_ = change;
  if (!last_change_) return;
  ++changes_;
  lines_.Forget(last_change_->position, last_change_->position + last_change_->added);
  SetTop(std::min(top_, document_->characterCount() - 1));
}

QRect BoxView::CharacterRect(int position) {
  const qreal height = LineHeight();
  const BoxLines::Line caret_line = lines_.LineAt(position);
  BoxLines::Line line = TopLine();
  int row = 0;
  const int rows = VisibleLines() + 1;
  while (line.start != caret_line.start && row <= rows) {
    if (line.start > caret_line.start || !lines_.NextLine(&line)) {
      row = -1;
      break;
    }
    ++row;
  }
  if (row < 0 || row > rows) {
    // Outside the view: above it or below it.
    row = caret_line.start < top_ ? -1 : rows + 1;
  }
  const std::u16string_view text = lines_.TextOf(caret_line);
  const auto index = static_cast<std::size_t>(position - caret_line.start);
  const qreal x = Margin() + lines_.XOf(text, index);
  const qreal width = index < text.size() ? lines_.Advance(text[index]) : 1;
  return QRectF(x, Margin() + row * height, std::max<qreal>(1, width), height).toAlignedRect();
}

QRect BoxView::cursorRect() const {
  auto* self = const_cast<BoxView*>(this);
  QRect rect = self->CharacterRect(cursor_.position());
  rect.setWidth(1);
  return rect;
}

void BoxView::ensureCursorVisible() { ShowPosition(cursor_.position()); }

void BoxView::ShowPosition(int position) {
  const BoxLines::Line caret_line = lines_.LineAt(position);
  const int visible = VisibleLines();
  if (caret_line.start <= TopLine().start) {
    SetTop(caret_line.start);
    return;
  }
  BoxLines::Line line = TopLine();
  int row = 0;
  while (line.start < caret_line.start && row < visible && lines_.NextLine(&line)) ++row;
  if (row < visible) return;
  // Below the view: the caret's line becomes the last one shown.
  line = caret_line;
  for (int i = 1; i < visible && lines_.PreviousLine(&line); ++i) {
  }
  SetTop(line.start);
}

int BoxView::PositionAt(QPoint point) {
  const int row = static_cast<int>(std::floor((point.y() - Margin()) / LineHeight()));
  BoxLines::Line line = TopLine();
  for (int i = 0; i < row && lines_.NextLine(&line); ++i) {
  }
  const std::u16string_view text = lines_.TextOf(line);
  std::size_t index = lines_.IndexAtX(text, point.x() - Margin());
  // A line that the view broke ends before its last character, which is
  // the next line's place otherwise.
  const QTextBlock block = document_->findBlock(line.start);
  if (line.end < block.position() + block.length() - 1 && index == text.size() && index > 0) --index;
  return line.start + static_cast<int>(index);
}

void BoxView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  QFont font = this->font();
  font.setKerning(false);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const qreal height = LineHeight();
  const qreal margin = Margin();
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const QPalette& colours = palette();
  const int from = cursor_.selectionStart();
  const int to = cursor_.selectionEnd();
  const int caret = cursor_.position();
  const bool show_caret = hasFocus() && caret_shown_ && !read_only_ && preedit_.isEmpty();

  BoxLines::Line line = TopLine();
  for (qreal y = margin; y < viewport()->height(); y += height) {
    const QString text = QString(reinterpret_cast<const QChar*>(lines_.TextOf(line).data()),
                                 static_cast<qsizetype>(line.end - line.start));
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const auto x_of = [&](int position) {
      return margin + lines_.XOf(units, static_cast<std::size_t>(position - line.start));
    };
    // The text in runs between tabs, each at its measured place.
    const auto draw_runs = [&] {
      qsizetype run = 0;
      for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\t') continue;
        if (i > run) painter.drawText(QPointF(x_of(line.start + static_cast<int>(run)), y + metrics.ascent()),
                                      text.mid(run, i - run));
        run = i + 1;
      }
    };
    painter.setPen(colours.color(group, QPalette::Text));
    draw_runs();
    const int sel_from = std::max(from, line.start);
    const int sel_to = std::min(to, line.end);
    if (from != to && sel_from < sel_to) {
      const QRectF rect(x_of(sel_from), y, x_of(sel_to) - x_of(sel_from), height);
      painter.fillRect(rect, colours.brush(group, QPalette::Highlight));
      painter.save();
      painter.setClipRect(rect);
      painter.setPen(colours.color(group, QPalette::HighlightedText));
      draw_runs();
      painter.restore();
    }
    const bool caret_here = caret >= line.start && (caret < line.end || lines_.LineAt(caret) == line);
    if (caret_here && !preedit_.isEmpty()) {
      // The input method's text being composed, over the text at the caret.
      const qreal x = x_of(caret);
      const QRectF rect(x, y, metrics.horizontalAdvance(preedit_), height);
      painter.fillRect(rect, colours.brush(group, QPalette::Base));
      painter.setPen(colours.color(group, QPalette::Text));
      painter.drawText(QPointF(x, y + metrics.ascent()), preedit_);
      painter.drawLine(QPointF(x, y + metrics.ascent() + 1), QPointF(rect.right(), y + metrics.ascent() + 1));
      const qreal caret_x = x + metrics.horizontalAdvance(preedit_.left(preedit_caret_));
      painter.fillRect(QRectF(caret_x, y, 1, height), colours.color(group, QPalette::Text));
    }
    if (caret_here && show_caret) painter.fillRect(QRectF(x_of(caret), y, 1, height), colours.color(group, QPalette::Text));
    if (drop_position_ >= line.start && (drop_position_ < line.end || lines_.LineAt(drop_position_) == line)) {
      painter.fillRect(QRectF(x_of(drop_position_), y, 1, height), colours.color(group, QPalette::Text));
    }
    if (!lines_.NextLine(&line)) break;
  }
}

void BoxView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

void BoxView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) Relayout();
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) viewport()->update();
}

bool BoxView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the box uses itself are not shortcuts of the window.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->matches(QKeySequence::SelectAll) ||
        (!key->text().isEmpty() && key->text().at(0).isPrint() &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void BoxView::MoveCaret(int position, bool keep_anchor) {
  position = std::clamp(position, 0, document_->characterCount() - 1);
  {
    const WithoutLayout quiet(cursor_);
    cursor_.setPosition(position, keep_anchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  }
  // The user placed the caret, even where it stood: from now on the view's
  // caret is the one.
  CaretMoved(/*told=*/true);
  ensureCursorVisible();
}

void BoxView::CaretMoved(bool told) {
  ResetBlink();
  viewport()->update();
  if (told || cursor_.position() != last_position_ || cursor_.anchor() != last_anchor_) {
    const bool selection_changed = cursor_.anchor() != last_anchor_ || cursor_.hasSelection();
    last_position_ = cursor_.position();
    last_anchor_ = cursor_.anchor();
    if (QAccessible::isActive()) {
      QAccessibleTextCursorEvent event(this, cursor_.position());
      QAccessible::updateAccessibility(&event);
    }
    emit cursorPositionChanged();
    if (selection_changed) emit selectionChanged();
  }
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
  const int end = std::min(document_->characterCount() - 1, position + kWordReach);
  while (position < end && IsWordCharacter(document_->characterAt(position))) ++position;
  while (position < end && !IsWordCharacter(document_->characterAt(position))) ++position;
  return position;
}

int BoxView::PreviousWord(int position) const {
  const int start = std::max(0, position - kWordReach);
  while (position > start && !IsWordCharacter(document_->characterAt(position - 1))) --position;
  while (position > start && IsWordCharacter(document_->characterAt(position - 1))) --position;
  return position;
}

int BoxView::VerticalMove(int position, int lines) {
  BoxLines::Line line = lines_.LineAt(position);
  if (wanted_x_ < 0) wanted_x_ = lines_.XOf(lines_.TextOf(line), static_cast<std::size_t>(position - line.start));
  bool moved = false;
  for (int i = 0; i < std::abs(lines); ++i) {
    if (!(lines > 0 ? lines_.NextLine(&line) : lines_.PreviousLine(&line))) break;
    moved = true;
  }
  if (!moved) return position;
  const std::u16string_view text = lines_.TextOf(line);
  std::size_t index = lines_.IndexAtX(text, wanted_x_);
  const QTextBlock block = document_->findBlock(line.start);
  if (line.end < block.position() + block.length() - 1 && index == text.size() && index > 0) --index;
  return line.start + static_cast<int>(index);
}

void BoxView::ScrollLines(int lines) {
  BoxLines::Line line = TopLine();
  for (int i = 0; i < std::abs(lines); ++i) {
    if (!(lines > 0 ? lines_.NextLine(&line) : lines_.PreviousLine(&line))) break;
  }
  SetTop(line.start);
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
    selectAll();
    ensureCursorVisible();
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
    return move(lines_.LineAt(position).start);
  }
  if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::SelectEndOfLine) {
    const BoxLines::Line line = lines_.LineAt(position);
    const QTextBlock block = document_->findBlock(line.start);
    int to = line.end;
    // A line the view broke ends before its last character, which is the
    // next line's start.
    if (line.end < block.position() + block.length() - 1 && line.end > line.start) to = line.end - 1;
    return move(to);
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
    if (text.isEmpty() || !(text.at(0).isPrint() || text.at(0) == u'\t') ||
        (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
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

void BoxView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    const QClipboard* clipboard = QApplication::clipboard();
    if (!read_only_ && clipboard->supportsSelection()) {
      MoveCaret(PositionAt(event->position().toPoint()), false);
      insertFromMimeData(clipboard->mimeData(QClipboard::Selection));
      CaretMoved();
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const int position = PositionAt(event->position().toPoint());
  press_point_ = event->position().toPoint();
  if (!event->modifiers().testFlag(Qt::ShiftModifier) && cursor_.hasSelection() &&
      position >= cursor_.selectionStart() && position < cursor_.selectionEnd()) {
    drag_pending_ = true;
    return;
  }
  selecting_ = true;
  wanted_x_ = -1;
  MoveCaret(position, event->modifiers().testFlag(Qt::ShiftModifier));
}

void BoxView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (drag_pending_) {
    if ((point - press_point_).manhattanLength() < QApplication::startDragDistance()) return;
    drag_pending_ = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(createMimeDataFromSelection());
    const Qt::DropActions actions = read_only_ ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
    const Qt::DropAction action = drag->exec(actions, Qt::MoveAction);
    if (action == Qt::MoveAction && drag->target() != viewport() && drag->target() != this) {
      {
        const WithoutLayout quiet(cursor_);
        cursor_.removeSelectedText();
      }
      CaretMoved();
    }
    return;
  }
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  MoveCaret(PositionAt(point), true);
}

void BoxView::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_pending_) {
    // A click inside the selection, not a drag: it puts the caret there.
    drag_pending_ = false;
    MoveCaret(PositionAt(event->position().toPoint()), false);
  }
  selecting_ = false;
  CopyToSelectionClipboard();
}

void BoxView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SelectWordAt(PositionAt(event->position().toPoint()));
  CopyToSelectionClipboard();
}

void BoxView::SelectWordAt(int position) {
  int start = position;
  int end = position;
  const int limit = document_->characterCount() - 1;
  while (start > 0 && position - start < kWordReach && IsWordCharacter(document_->characterAt(start - 1))) --start;
  while (end < limit && end - position < kWordReach && IsWordCharacter(document_->characterAt(end))) ++end;
  if (start == end) end = NextCharacter(end);
  PlaceCursor(&cursor_, start, end);
  CaretMoved();
}

void BoxView::CopyToSelectionClipboard() {
  QClipboard* clipboard = QApplication::clipboard();
  if (cursor_.hasSelection() && clipboard->supportsSelection()) {
    clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
  }
}

void BoxView::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / 40;  // three lines a notch
  if (steps != 0) ScrollLines(-steps);
  event->accept();
}

void BoxView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  ResetBlink();
  viewport()->update();
}

void BoxView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update();
}

void BoxView::ResetBlink() {
  caret_shown_ = true;
  const int period = QApplication::cursorFlashTime() / 2;
  if (hasFocus() && period > 0) {
    blink_.start(period, this);
  } else {
    blink_.stop();
  }
}

void BoxView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
}

QMenu* BoxView::CreateContextMenu() {
  auto* menu = new QMenu(this);
  const bool selected = cursor_.hasSelection();
  const auto add = [menu](const QString& text, QKeySequence::StandardKey key, bool enabled, auto slot) {
    QAction* action = menu->addAction(text, slot);
    action->setShortcut(QKeySequence(key));
    action->setEnabled(enabled);
  };
  if (!read_only_) {
    add(tr("&Undo"), QKeySequence::Undo, document_->isUndoAvailable(), [this] { undo(); });
    add(tr("&Redo"), QKeySequence::Redo, document_->isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, selected, [this] { cut(); });
  }
  add(tr("&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
  if (!read_only_) {
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    add(tr("&Paste"), QKeySequence::Paste, clipboard != nullptr && canInsertFromMimeData(clipboard),
        [this] { paste(); });
    QAction* remove = menu->addAction(tr("Delete"), [this] {
      {
        const WithoutLayout quiet(cursor_);
        cursor_.removeSelectedText();
      }
      CaretMoved();
    });
    remove->setEnabled(selected);
  }
  menu->addSeparator();
  add(tr("Select All"), QKeySequence::SelectAll, !document_->isEmpty(), [this] { selectAll(); });
  return menu;
}

void BoxView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void BoxView::dragEnterEvent(QDragEnterEvent* event) {
  if (read_only_ || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void BoxView::dragMoveEvent(QDragMoveEvent* event) {
  if (read_only_ || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  drop_position_ = PositionAt(event->position().toPoint());
  viewport()->update();
  event->acceptProposedAction();
}

void BoxView::dragLeaveEvent(QDragLeaveEvent*) {
  drop_position_ = -1;
  viewport()->update();
}

void BoxView::dropEvent(QDropEvent* event) {
  drop_position_ = -1;
  if (read_only_ || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  int position = PositionAt(event->position().toPoint());
  const bool from_here = event->source() == this || event->source() == viewport();
  if (from_here && position >= cursor_.selectionStart() && position <= cursor_.selectionEnd()) {
    event->ignore();  // dropped onto itself
    viewport()->update();
    return;
  }
  if (from_here && event->dropAction() == Qt::MoveAction) {
    // Moved within the box: out of its place first, then in at the drop, as
    // two steps of the undo history, so that the box checks the room for
    // the text it takes on the text as it is then.
    const int length = cursor_.selectionEnd() - cursor_.selectionStart();
    if (position > cursor_.selectionEnd()) position -= length;
    {
      const WithoutLayout quiet(cursor_);
      cursor_.removeSelectedText();
    }
    event->setDropAction(Qt::CopyAction);  // the source must not remove it again
  }
  {
    const WithoutLayout quiet(cursor_);
    cursor_.setPosition(position);
  }
  insertFromMimeData(event->mimeData());
  CaretMoved();
  ensureCursorVisible();
  event->accept();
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
