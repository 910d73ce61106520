// The box view's mouse: clicks and drags that place the caret and select,
// the middle click's paste and the selection clipboard, the wheel, the
// context menu, and drag and drop in and out of the box.
#include "platform/qt/box_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>

#include "platform/qt/document_cursor.h"

namespace quorbel::qt {
namespace {

// While a drag that selects is held outside the viewport, the view scrolls a
// line this often, and a line more for every this many pixels away.
constexpr int kAutoScrollMs = 50;
constexpr int kAutoScrollPixelsPerLine = 20;

}  // namespace

void BoxView::mousePressEvent(QMouseEvent* event) {
  if (!preedit_.isEmpty()) {
    // A click ends the composition: the input method commits it, and what
    // it leaves is shown no more, as in Qt's own editors.
    QGuiApplication::inputMethod()->commit();
    preedit_.clear();
    viewport()->update();
  }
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
  if (triple_click_.isActive() &&
      (press_point_ - triple_click_point_).manhattanLength() < QApplication::startDragDistance()) {
    triple_click_.stop();
    drag_pending_ = false;
    selecting_ = false;
    SelectParagraphAt(position);
    return;
  }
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
  if (point.y() < 0 || point.y() >= viewport()->height()) {
    // Held above or below the box: the timer scrolls on, even without moves.
    auto_scroll_point_ = point;
    if (!auto_scroll_.isActive()) auto_scroll_.start(kAutoScrollMs, this);
  } else {
    auto_scroll_.stop();
  }
  MoveCaret(PositionAt(point), true);
}

void BoxView::AutoScrollStep() {
  if (!selecting_ || !(QApplication::mouseButtons() & Qt::LeftButton)) {
    auto_scroll_.stop();
    return;
  }
  const int y = auto_scroll_point_.y();
  const int height = viewport()->height();
  const int beyond = y < 0 ? -y : y - height + 1;
  const int lines = 1 + beyond / kAutoScrollPixelsPerLine;
  ScrollLines(y < 0 ? -lines : lines);
  // The selection reaches the line at the edge the mouse is past, at its x.
  const QPoint edge(auto_scroll_point_.x(), y < 0 ? 0 : height - 1);
  MoveCaret(PositionAt(edge), true);
}

void BoxView::SelectParagraphAt(int position) {
  const QTextBlock block = document_->findBlock(position);
  // Its line end too, as a plain-text editor's triple click takes it; the
  // last paragraph has none.
  const int end = std::min(block.position() + block.length(), document_->characterCount() - 1);
  wanted_x_ = -1;
  PlaceCursor(&cursor_, block.position(), end);
  // The view stays where it is, even when the paragraph runs on below it.
  CaretMoved(/*told=*/true);
  CopyToSelectionClipboard();
}

void BoxView::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_pending_) {
    // A click inside the selection, not a drag: it puts the caret there.
    drag_pending_ = false;
    MoveCaret(PositionAt(event->position().toPoint()), false);
  }
  selecting_ = false;
  auto_scroll_.stop();
  CopyToSelectionClipboard();
}

void BoxView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SelectWordAt(PositionAt(event->position().toPoint()));
  CopyToSelectionClipboard();
  triple_click_point_ = event->position().toPoint();
  triple_click_.start(QApplication::doubleClickInterval(), this);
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

}  // namespace quorbel::qt
