// The box view's core: the document and what its changes do to the lines,
// the first line shown and scrolling, and the caret, which the view follows.
// Drawing, keys, the mouse and input methods each have a file of their own
// (box_view_*.cpp).
#include "platform/qt/box_view.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "platform/qt/box_accessible.h"
#include "platform/qt/document_cursor.h"
#include "platform/qt/world.h"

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

}  // namespace

// The box's text as a screen reader was last told it.  Kept only while a
// reader may listen, it costs a second copy of the text then, in pieces of
// at most kPiece units, so that an edit costs what it changes and a walk
// over the pieces, never a copy of the whole text.
class BoxView::ReaderCopy {
 public:
  explicit ReaderCopy(QTextDocument* document) {
    const int length = document->characterCount() - 1;
    for (int from = 0; from < length; from += kPiece) {
      pieces_.push_back(BoxText(document, from, std::min(length, from + kPiece)));
    }
    size_ = length;
  }

  int Size() const { return size_; }

  // Replaces units [position, position + removed), which the copy holds,
  // with `inserted`; gives the units it replaced.
  QString Replace(int position, int removed, const QString& inserted) {
    const std::size_t first = SplitAt(position);
    const std::size_t last = SplitAt(position + removed);
    QString gone;
    gone.reserve(removed);
    for (std::size_t i = first; i < last; ++i) gone += pieces_[i];
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    std::vector<QString> fresh;
    for (qsizetype from = 0; from < inserted.size(); from += kPiece) fresh.push_back(inserted.mid(from, kPiece));
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
    size_ += static_cast<int>(inserted.size()) - removed;
    // The edit's ends leave pieces cut short: joined with their neighbours
    // where they fit, typing keeps few pieces.
    JoinWithPrevious(first + fresh.size());
    JoinWithPrevious(first);
    return gone;
  }

 private:
  static constexpr int kPiece = 8192;

  // Makes a piece start at `position`; gives its index (the count of pieces
  // for the end of the text).
  std::size_t SplitAt(int position) {
    int start = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      if (position == start) return i;
      const int end = start + static_cast<int>(pieces_[i].size());
      if (position < end) {
        QString tail = pieces_[i].mid(position - start);
        pieces_[i].truncate(position - start);
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(tail));
        return i + 1;
      }
      start = end;
    }
    return pieces_.size();
  }

  void JoinWithPrevious(std::size_t i) {
    if (i == 0 || i >= pieces_.size() || pieces_[i - 1].size() + pieces_[i].size() > kPiece) return;
    pieces_[i - 1] += pieces_[i];
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  std::vector<QString> pieces_;
  int size_ = 0;
};

BoxView::BoxView(QWidget* parent)
    : QAbstractScrollArea(parent), document_(new QTextDocument(this)), lines_(document_), cursor_(document_) {
  World& world = TheWorld();
  if (!world.box_accessibility_installed) {
    QAccessible::installFactory(BoxAccessibleFactory);
    world.box_accessibility_installed = true;
  }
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
  QAccessible::installActivationObserver(this);
  if (QAccessible::isActive()) reader_copy_ = std::make_unique<ReaderCopy>(document_);
  Relayout();
}

BoxView::~BoxView() { QAccessible::removeActivationObserver(this); }

void BoxView::accessibilityActiveChanged(bool active) {
  unheard_.reset();
  reader_copy_ = active ? std::make_unique<ReaderCopy>(document_) : nullptr;
}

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
  line_end_caret_ = -1;
  CaretMoved();
  ensureCursorVisible();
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
  line_end_caret_ = -1;
  told_ = {position, removed, added};
  lines_.OnContentsChange(position, removed, added);
  if (reader_copy_) {
    NoteChange(*told_);
    // Reading the document here also has its layout told of this change
    // before a handler after the view's (the box's repair) changes the text
    // again: the layout then hears that change alone, and the view knows it
    // for one the reader has not heard.
    TellReader();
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
    return;
  }
  told_.reset();
  // Qt tells the layout again, with -1, once the document's notice of a
  // change ends when something inside that notice had the layout told
  // already (a read of the text or the box's repair, each an edit block of
  // its own): nothing is new then.  Taking it for a change would measure the
  // whole paragraph anew after every keystroke, seconds on a long line.
  if (position < 0) return;
  // A change contentsChange did not tell: one made while it was being told,
  // here merged with that one.  The lines of the paragraphs it reaches are
  // measured anew.
  ++changes_;
  lines_.Forget(change.position, change.position + change.added);
  SetTop(std::min(top_, document_->characterCount() - 1));
  // The reader hears it once the document may be read: with the caret's
  // move that ends the box's repair, or with the next change.
  if (reader_copy_) NoteChange(change);
}

void BoxView::NoteChange(const Change& change) {
  const int before = reader_copy_->Size();
  const int now = document_->characterCount() - 1;
  // Qt may count the document's closing paragraph in both numbers.
  const int removed = std::clamp(change.removed, 0, std::max(0, before - change.position));
  const int added = std::clamp(change.added, 0, std::max(0, now - change.position));
  if (unheard_ || change.position < 0 || change.position > before || before - removed + added != now) {
    // A second change before the reader heard the first, or a report that
    // does not add up: the reader hears the whole text anew, which comes
    // down to what differs once the ends that stayed are left out.
    unheard_ = Change{0, before, now};
    return;
  }
  unheard_ = Change{change.position, removed, added};
}

void BoxView::TellReader() {
  if (!reader_copy_ || !unheard_) return;
  const Change change = *unheard_;
  unheard_.reset();
  const QString put = BoxText(document_, change.position, change.position + change.added);
  const QString gone = reader_copy_->Replace(change.position, change.removed, put);
  // What the change left as it was at either end is not told: the box's
  // repair puts back the characters around the one it changed, and the
  // reader would read them again.  Never between the halves of a pair.
  const qsizetype most = std::min(gone.size(), put.size());
  qsizetype head = 0;
  while (head < most && gone[head] == put[head]) ++head;
  while (head > 0 && gone[head - 1].isHighSurrogate()) --head;
  qsizetype tail = 0;
  while (tail < most - head && gone[gone.size() - 1 - tail] == put[put.size() - 1 - tail]) ++tail;
  while (tail > 0 && gone[gone.size() - tail].isLowSurrogate()) --tail;
  const int position = change.position + static_cast<int>(head);
  const QString removed = gone.mid(head, gone.size() - head - tail);
  const QString inserted = put.mid(head, put.size() - head - tail);
  if (removed.isEmpty() && inserted.isEmpty()) return;
  // The event's class is the one its type says: a bridge to the platform
  // casts the event to it and reads the change from it.
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent event(this, position, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(this, position, removed);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(this, position, removed, inserted);
    QAccessible::updateAccessibility(&event);
  }
}

void BoxView::ensureCursorVisible() {
  ShowLine(CaretLine());
  if (preedit_.isEmpty()) return;
  // The composition's cursor may be rows below the caret's line: they show
  // too, as far as the caret's line stays in view.
  const Composition composition = Compose();
  const int below = ComposedCursorRow(composition);
  BoxLines::Line line = TopLine();
  int row = 0;
  while (line.start < composition.from && lines_.NextLine(&line)) ++row;
  const int over = row + below - (VisibleLines() - 1);
  if (over > 0) ScrollLines(std::min(over, row));
}

void BoxView::ShowPosition(int position) { ShowLine(lines_.LineAt(position)); }

void BoxView::ShowLine(const BoxLines::Line& caret_line) {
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

void BoxView::MoveCaret(int position, bool keep_anchor, bool at_line_end) {
  position = std::clamp(position, 0, document_->characterCount() - 1);
  {
    const WithoutLayout quiet(cursor_);
    cursor_.setPosition(position, keep_anchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  }
  line_end_caret_ = at_line_end ? position : -1;
  // The user placed the caret, even where it stood: from now on the view's
  // caret is the one.
  CaretMoved(/*told=*/true);
  ensureCursorVisible();
}

BoxLines::Line BoxView::CaretLine() {
  const int position = cursor_.position();
  if (position == line_end_caret_ && position > 0) {
    // Only while the line still ends there: a new width breaks it anew.
    const BoxLines::Line line = lines_.LineAt(position - 1);
    if (line.end == position) return line;
  }
  return lines_.LineAt(position);
}

void BoxView::CaretMoved(bool told) {
  // The text first: the caret's place is one in the text the reader has.
  TellReader();
  if (cursor_.position() != line_end_caret_) line_end_caret_ = -1;
  ResetBlink();
  viewport()->update();
  const int position = cursor_.position();
  const int anchor = cursor_.anchor();
  if (told || position != last_position_ || anchor != last_anchor_) {
    const bool selection_changed = anchor != last_anchor_ || cursor_.hasSelection();
    // The reader hears of the selection as Qt's own editors tell it: when
    // one comes or goes, or its ends move.
    const bool had_selection = last_anchor_ != last_position_;
    const bool selection_moved = had_selection != cursor_.hasSelection() ||
                                 (cursor_.hasSelection() && (position != last_position_ || anchor != last_anchor_));
    last_position_ = position;
    last_anchor_ = anchor;
    if (QAccessible::isActive()) {
      QAccessibleTextCursorEvent event(this, position);
      QAccessible::updateAccessibility(&event);
      if (selection_moved) {
        QAccessibleTextSelectionEvent selection(this, anchor, position);
        QAccessible::updateAccessibility(&selection);
      }
    }
    emit cursorPositionChanged();
    if (selection_changed) emit selectionChanged();
  }
}

void BoxView::ScrollLines(int lines) {
  BoxLines::Line line = TopLine();
  for (int i = 0; i < std::abs(lines); ++i) {
    if (!(lines > 0 ? lines_.NextLine(&line) : lines_.PreviousLine(&line))) break;
  }
  SetTop(line.start);
}

}  // namespace quorbel::qt
