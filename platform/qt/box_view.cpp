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
#include <cstdlib>
#include <functional>
#include <utility>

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
  if (cursor_.position() != line_end_caret_) line_end_caret_ = -1;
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

void BoxView::ScrollLines(int lines) {
  BoxLines::Line line = TopLine();
  for (int i = 0; i < std::abs(lines); ++i) {
    if (!(lines > 0 ? lines_.NextLine(&line) : lines_.PreviousLine(&line))) break;
  }
  SetTop(line.start);
}

}  // namespace quorbel::qt
