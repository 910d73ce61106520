/*
 * Lets assistive tools read and edit a BoxView through Qt's accessibility interfaces. Qt calls the
 * factory with an object, gets a BoxAccessible when it is a BoxView, and then reaches the text and
 * editing sides through interface_cast. The accessible object stores no text or caret of its own
 * and asks the view and its document at each call. Selections are set in setSelection and edits
 * come together in replaceText, while reading by line goes through LineText, which follows the
 * view's own wrapping.
 */
#include "platform/qt/box_accessible.h"

#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/box/caret_rules.h"
#include "platform/qt/box_view.h"
#include "platform/qt/document_cursor.h"

namespace quorbel::qt {
namespace {

class BoxAccessible : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
 public:
  explicit BoxAccessible(BoxView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The caller gets a bare pointer and reads it as the type it asked for, so the cast has to
    // pick that base's own part of the object; plain this would point at another base.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The name comes from QAccessibleWidget: the title of the frame around
  // the box.
  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return View()->toPlainText();
    return QAccessibleWidget::text(type);
  }

  void setText(QAccessible::Text type, const QString& text) override {
    if (type != QAccessible::Value) return QAccessibleWidget::setText(type, text);
    replaceText(0, characterCount(), text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !View()->isReadOnly();
    state.readOnly = View()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  // QAccessibleTextInterface: offsets are document positions.
  void selection(int index, int* start, int* end) const override {
    const QTextCursor cursor = View()->textCursor();
    *start = *end = 0;
    if (index == 0 && cursor.hasSelection()) {
      *start = cursor.selectionStart();
      *end = cursor.selectionEnd();
    }
  }
  int selectionCount() const override { return View()->textCursor().hasSelection() ? 1 : 0; }
  // A text cursor holds one selection, so adding one replaces the one there is.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index != 0) return;
    QTextCursor cursor = View()->textCursor();
    // Drops the anchor and leaves the caret where it is. textCursor() gives a copy, so the view
    // changes only once the cursor is set back.
    cursor.clearSelection();
    View()->setTextCursor(cursor);
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    QTextCursor cursor = View()->textCursor();
    PlaceCursor(&cursor, Clamp(start), Clamp(end));
    View()->setTextCursor(cursor);
  }
  int cursorPosition() const override { return View()->textCursor().position(); }
  void setCursorPosition(int position) override { setSelection(0, position, position); }
  QString text(int start, int end) const override {
    return BoxText(View()->document(), Clamp(start), Clamp(end));
  }
  // Qt also counts the separator that ends the last paragraph: an empty document reports 1, giving
  // 0 here, and "abc" reports 4, giving 3.
  int characterCount() const override { return View()->document()->characterCount() - 1; }
  QRect characterRect(int offset) const override {
    const QRect rect = View()->CharacterRect(Clamp(offset));
    return QRect(View()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = View()->viewport()->mapFromGlobal(point);
    // Tested before PositionAt, so a point outside the visible part of the box gives -1 and not
    // some nearby character.
    if (!View()->viewport()->rect().contains(local)) return -1;
    return View()->PositionAt(local);
  }
  // A line is a line of the view, as the view breaks it: a screen reader
  // reads a long paragraph a screenful at a time, never the whole of it.
  // Other boundaries are Qt's, over the text.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary) return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
    return LineText(offset, box::LineSide::kBefore, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary) return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    return LineText(offset, box::LineSide::kAt, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary) return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
    return LineText(offset, box::LineSide::kAfter, start, end);
  }
  void scrollToSubstring(int start, int) override { View()->ShowPosition(Clamp(start)); }
  QString attributes(int offset, int* start, int* end) const override {
    // Plain text: one run without attributes.
    *start = 0;
    *end = characterCount();
    (void)offset;
    return {};
  }

  // QAccessibleEditableTextInterface: edits as the user's own.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    if (View()->isReadOnly()) return;
    QTextCursor cursor = View()->textCursor();
    {
      const WithoutLayout quiet(cursor);
      cursor.setPosition(Clamp(start));
      // Keeping the anchor selects the range, which cursor.insertText then replaces. With start
      // equal to end nothing is removed, which is how the accessible's insertText adds text at an
      // offset.
      cursor.setPosition(Clamp(end), QTextCursor::KeepAnchor);
      cursor.insertText(text);
    }
    // Set after the inner block, when quiet is gone. The view's caret ends up behind the new text.
    View()->setTextCursor(cursor);
  }

 private:
  BoxView* View() const { return static_cast<BoxView*>(widget()); }
  // The upper bound is included, as the caret may stand after the last character: with 5
  // characters, 9 becomes 5 and -1 becomes 0.
  int Clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }

  // The view's line at, before or after `offset` (-2: the caret), with the
  // line break that ends its paragraph.
  QString LineText(int offset, box::LineSide side, int* start, int* end) const {
    if (offset == -2) offset = cursorPosition();
    QTextDocument* document = View()->document();
    const int length = characterCount();
    const box::LineOfPosition line_of = [&](int position) {
      const BoxLines::Line line = View()->Lines().LineAt(position);
      const QTextBlock block = document->findBlock(line.start);
      // A block's length counts its separator, so this holds for a paragraph's last line. In "ab",
      // a break, "cd" (length 5), the first line, 0 to 2, grows to 3 to take in the break; the
      // second, 3 to 5, has none after it and stays.
      const bool ends_paragraph = line.end >= block.position() + block.length() - 1;
      return box::TextSpan{line.start, ends_paragraph && line.end < length ? line.end + 1 : line.end};
    };
    const box::TextSpan line = box::LineNear(offset, side, length, line_of);
    *start = line.start;
    *end = line.end;
    return BoxText(document, line.start, line.end);
  }
};

}  // namespace

QAccessibleInterface* BoxAccessibleFactory(const QString&, QObject* object) {
  // Null for other objects lets Qt go on to its other factories. The new interface is handed over
  // to Qt, which deletes it.
  if (auto* view = qobject_cast<BoxView*>(object)) return new BoxAccessible(view);
  return nullptr;
}

}  // namespace quorbel::qt
