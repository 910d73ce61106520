// The user's input to a box, delivered to its editor: keys as the editor's
// keys or as typed text, the mouse with the middle click's paste, the wheel,
// the context menu, and drag and drop with this program's boxes and with
// other programs.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/qt/edit_box.h"
#include "platform/qt/world.h"

namespace quorbel::qt {
namespace {

box::Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
  return static_cast<box::Modifiers>((modifiers & Qt::ShiftModifier ? box::kShift : 0) |
                                     (modifiers & Qt::ControlModifier ? box::kCtrl : 0) |
                                     (modifiers & Qt::AltModifier ? box::kAlt : 0));
}

std::optional<box::BoxKey> BoxKeyOf(int key) {
  using enum box::BoxKey;
  switch (key) {
    case Qt::Key_Left: return kLeft;
    case Qt::Key_Right: return kRight;
    case Qt::Key_Up: return kUp;
    case Qt::Key_Down: return kDown;
    case Qt::Key_Home: return kHome;
    case Qt::Key_End: return kEnd;
    case Qt::Key_PageUp: return kPageUp;
    case Qt::Key_PageDown: return kPageDown;
    case Qt::Key_Backspace: return kBackspace;
    case Qt::Key_Delete: return kDelete;
    case Qt::Key_Insert: return kInsert;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_A: return kA;
    case Qt::Key_C: return kC;
    case Qt::Key_K: return kK;
    case Qt::Key_V: return kV;
    case Qt::Key_X: return kX;
    case Qt::Key_Y: return kY;
    case Qt::Key_Z: return kZ;
    default: return std::nullopt;
  }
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

std::u16string_view UnitsOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

std::u16string EditBox::ViewTextOf(const QString& text) {
  // CR LF, a lone CR and a lone LF are each a line break; Qt's paragraph
  // and line separators too.
  std::u16string units;
  units.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t ch = text.at(i).unicode();
    if (ch == u'\r') {
      if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      units.push_back(u'\n');
    } else if (ch == 0x2029 || ch == 0x2028) {
      units.push_back(u'\n');
    } else {
      units.push_back(ch);
    }
  }
  return units;
}

// --- Keys --------------------------------------------------------------------------------

bool EditBox::TakesKey(QKeyEvent* event) const {
  // The keypad's keys are the same keys.
  const box::Modifiers modifiers = ModifiersOf(event->modifiers() & ~Qt::KeypadModifier);
  if (const std::optional<box::BoxKey> key = BoxKeyOf(event->key())) {
    if (box::KeysOf(box::Platform::kLinux).Find(*key, modifiers)) return true;
  }
  return IsTypedText(event->text()) && event->text().at(0) != u'\t' &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  const box::Modifiers modifiers = ModifiersOf(event->modifiers() & ~Qt::KeypadModifier);
  if (const std::optional<box::BoxKey> key = BoxKeyOf(event->key()); key && editor_.Key(*key, modifiers)) {
    event->accept();
    return;
  }
  const QString text = event->text();
  if (!editor_.ReadOnly() && IsTypedText(text) && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    editor_.Type(UnitsOf(text));
    event->accept();
    return;
  }
  event->ignore();
}

// --- The mouse ---------------------------------------------------------------------------

void EditBox::mousePressEvent(QMouseEvent* event) {
  if (!preedit_.isEmpty()) {
    // A click ends the composition: the input method commits it, and what
    // it leaves is shown no more, as in Qt's own editors.
    QGuiApplication::inputMethod()->commit();
    preedit_.clear();
    viewport()->update();
  }
  const QPointF at = EditorPoint(event->position());
  if (event->button() == Qt::MiddleButton) {
    // The X selection's text, pasted where the click is.
    const QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard->supportsSelection() ? clipboard->mimeData(QClipboard::Selection) : nullptr;
    if (!editor_.ReadOnly() && data != nullptr && data->hasText()) {
      editor_.MoveCaret(editor_.PositionAt(at.x(), at.y()), false);
      editor_.Insert(ViewTextOf(data->text()));
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  editor_.Press(at.x(), at.y(), ModifiersOf(event->modifiers()), static_cast<std::int64_t>(event->timestamp()));
}

void EditBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click as this.
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = EditorPoint(event->position());
  editor_.Press(at.x(), at.y(), ModifiersOf(event->modifiers()), static_cast<std::int64_t>(event->timestamp()),
                /*double_click=*/true);
}

void EditBox::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPointF at = EditorPoint(event->position());
  if (editor_.Move(at.x(), at.y()) == box::BoxEditor::MoveResult::kStartDrag) DragSelection();
}

void EditBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = EditorPoint(event->position());
  editor_.Release(at.x(), at.y());
}

void EditBox::DragSelection() {
  const Selection selection = CurrentSelection();
  auto* data = new QMimeData;
  data->setText(TextOf(selection.Start(), selection.End()));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  World& world = TheWorld();
  world.dragging_from = this;
  world.drop_taken = false;
  const Qt::DropActions actions = isReadOnly() ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
  const Qt::DropAction action = drag->exec(actions, Qt::MoveAction);
  // Dropped into a box of this program, the editor moved or copied it;
  // moved to another program, it leaves this box.
  if (!world.drop_taken && action == Qt::MoveAction) {
    editor_.Edit(selection.Start(), selection.End(), {}, box::EditKind::kOther);
  }
  world.dragging_from = nullptr;
  editor_.CancelMouse();
}

void EditBox::wheelEvent(QWheelEvent* event) {
  editor_.Wheel(event->angleDelta().y(), ModifiersOf(event->modifiers()));
  event->accept();
}

void EditBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == auto_scroll_.timerId()) {
    editor_.AutoScrollTick();
    return;
  }
  if (event->timerId() == lay_out_.timerId()) {
    if (!editor_.LayOutSome()) lay_out_.stop();
    return;
  }
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
}

// --- The context menu --------------------------------------------------------------------

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
  // Qt's editor's items and words; a box that takes no input has only
  // copying and selecting.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool read_only = isReadOnly();
  for (const box::MenuEntry& entry : editor_.MenuEntries()) {
    QString text;
    QKeySequence::StandardKey key = QKeySequence::UnknownKey;
    switch (entry.item) {
      case box::MenuItem::kSeparator:
        if (!read_only || menu->actions().size() == 1) menu->addSeparator();
        continue;
      case box::MenuItem::kUndo: text = tr("&Undo"); key = QKeySequence::Undo; break;
      case box::MenuItem::kRedo: text = tr("&Redo"); key = QKeySequence::Redo; break;
      case box::MenuItem::kCut: text = tr("Cu&t"); key = QKeySequence::Cut; break;
      case box::MenuItem::kCopy: text = tr("&Copy"); key = QKeySequence::Copy; break;
      case box::MenuItem::kPaste: text = tr("&Paste"); key = QKeySequence::Paste; break;
      case box::MenuItem::kDelete: text = tr("Delete"); break;
      case box::MenuItem::kSelectAll: text = tr("Select All"); key = QKeySequence::SelectAll; break;
    }
    if (read_only && entry.item != box::MenuItem::kCopy && entry.item != box::MenuItem::kSelectAll) continue;
    const box::MenuItem item = entry.item;
    QAction* action = menu->addAction(text, [this, item] { editor_.RunMenuItem(item); });
    if (key != QKeySequence::UnknownKey) action->setShortcut(QKeySequence(key));
    action->setEnabled(entry.enabled);
  }
  menu->popup(event->globalPos());
}

// --- Drag and drop -----------------------------------------------------------------------

void EditBox::dragEnterEvent(QDragEnterEvent* event) {
  if (isReadOnly() || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void EditBox::dragMoveEvent(QDragMoveEvent* event) {
  if (isReadOnly() || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  const QPointF at = EditorPoint(event->position());
  drop_position_ = editor_.PositionAt(at.x(), at.y());
  viewport()->update();
  event->acceptProposedAction();
}

void EditBox::dragLeaveEvent(QDragLeaveEvent*) {
  drop_position_ = -1;
  viewport()->update();
}

void EditBox::dropEvent(QDropEvent* event) {
  drop_position_ = -1;
  viewport()->update();
  if (isReadOnly() || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  const QPointF at = EditorPoint(event->position());
  const int position = editor_.PositionAt(at.x(), at.y());
  World& world = TheWorld();
  if (EditBox* source = world.dragging_from) {
    // From a box of this program: the editor's move or copy, which takes
    // the text out of its place only once the target took it.
    world.drop_taken = true;
    const bool copy = event->dropAction() == Qt::CopyAction;
    if (!source->editor_.DropSelection(&editor_, position, copy)) {
      event->ignore();
      return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
    if (source != this) setFocus();
    return;
  }
  // From another program: inserted at the drop, or refused, and then the
  // other program keeps its text.
  editor_.MoveCaret(position, false);
  if (!editor_.Insert(ViewTextOf(event->mimeData()->text()))) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  setFocus();
}

}  // namespace quorbel::qt
