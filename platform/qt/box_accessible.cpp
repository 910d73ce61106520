#include "platform/qt/box_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>

#include "platform/box/caret_rules.h"
#include "platform/qt/edit_box.h"

namespace quorbel::qt {
namespace {

bool IsHigh(QChar unit) { return unit.isHighSurrogate(); }
bool IsLow(QChar unit) { return unit.isLowSurrogate(); }

class BoxAccessible : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
 public:
  explicit BoxAccessible(EditBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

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
    if (type == QAccessible::Value) return Box()->toPlainText();
    return QAccessibleWidget::text(type);
  }

  void setText(QAccessible::Text type, const QString& text) override {
    if (type != QAccessible::Value) return QAccessibleWidget::setText(type, text);
    replaceText(0, characterCount(), text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Box()->isReadOnly();
    state.readOnly = Box()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  // QAccessibleTextInterface: offsets are the view's positions.
  void selection(int index, int* start, int* end) const override {
    const EditBox::Selection selection = Box()->CurrentSelection();
    *start = *end = 0;
    if (index == 0 && !selection.Empty()) {
      *start = selection.Start();
      *end = selection.End();
    }
  }
  int selectionCount() const override { return Box()->CurrentSelection().Empty() ? 0 : 1; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index != 0) return;
    const int caret = Box()->CurrentSelection().caret;
    Box()->SetSelection(caret, caret);
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) Box()->SetSelection(Clamp(start), Clamp(end));
  }
  int cursorPosition() const override { return Box()->CurrentSelection().caret; }
  void setCursorPosition(int position) override { setSelection(0, position, position); }
  QString text(int start, int end) const override { return Box()->TextOf(Clamp(start), Clamp(end)); }
  int characterCount() const override { return Box()->Length(); }
  QRect characterRect(int offset) const override {
    const QRect rect = Box()->CharacterRect(Clamp(offset));
    return QRect(Box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Box()->viewport()->mapFromGlobal(point);
    if (!Box()->viewport()->rect().contains(local)) return -1;
    return Box()->PositionAt(local);
  }
  // Each boundary reads only the text around the offset, so that a reader
  // asking on every key costs the same in a text of megabytes: a character
  // (a pair of surrogates whole), a word as a double click takes it, a line
  // of the view as the view breaks it (a reader reads a long paragraph a
  // screenful at a time), a sentence or a paragraph as the paragraph with
  // its line break.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Near(offset, type, box::LineSide::kBefore, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Near(offset, type, box::LineSide::kAt, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return Near(offset, type, box::LineSide::kAfter, start, end);
  }
  void scrollToSubstring(int start, int) override { Box()->ShowPosition(Clamp(start)); }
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
    if (Box()->isReadOnly()) return;
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    Box()->Editor().Edit(Clamp(start), Clamp(end), units, box::EditKind::kOther);
  }

 private:
  EditBox* Box() const { return static_cast<EditBox*>(widget()); }
  int Clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }

  // The span of one unit of `type` that holds `position`, [start, end); an
  // empty one at the text's end.
  box::TextSpan SpanAt(int position, QAccessible::TextBoundaryType type) const {
    box::BoxEditor& editor = Box()->Editor();
    const int length = characterCount();
    position = std::clamp(position, 0, length);
    const auto paragraph_of = [&](int at) {
      const box::BoxDocument& document = editor.Document();
      const int index = document.ParagraphIndexAt(at);
      const int start = document.ParagraphStart(index);
      const int end = index < document.ParagraphIndexAt(length) ? document.ParagraphStart(index + 1) : length;
      return box::TextSpan{start, end};
    };
    switch (type) {
      case QAccessible::CharBoundary: {
        if (position >= length) return {length, length};
        const QString pair = Box()->TextOf(position, std::min(length, position + 2));
        return {position, position + (pair.size() == 2 && IsHigh(pair[0]) && IsLow(pair[1]) ? 2 : 1)};
      }
      case QAccessible::WordBoundary: {
        const box::TextUnits units = [&editor](int from, int to) { return editor.Document().Text(from, to); };
        return box::WordAt(position, length, units,
                           [](char16_t unit) { return QChar(unit).isLetterOrNumber() || unit == u'_'; });
      }
      case QAccessible::LineBoundary: {
        const box::BoxLines::Line line = editor.LineAt(position);
        const bool ends_paragraph = editor.HowLineEnds(line) == box::LineEnd::kParagraph;
        return {line.start, ends_paragraph && line.end < length ? line.end + 1 : line.end};
      }
      case QAccessible::SentenceBoundary:
      case QAccessible::ParagraphBoundary:
      case QAccessible::NoBoundary:
        break;
    }
    if (type == QAccessible::NoBoundary) return {0, length};
    return paragraph_of(position);
  }

  // The unit of `type` at `offset` (-2: the caret), or the one before or
  // after it.
  QString Near(int offset, QAccessible::TextBoundaryType type, box::LineSide side, int* start, int* end) const {
    if (offset == -2) offset = cursorPosition();
    const int length = characterCount();
    const box::LineOfPosition unit_of = [&](int position) { return SpanAt(position, type); };
    const box::TextSpan span = box::LineNear(offset, side, length, unit_of);
    *start = span.start;
    *end = span.end;
    return Box()->TextOf(span.start, span.end);
  }
};

}  // namespace

QAccessibleInterface* BoxAccessibleFactory(const QString&, QObject* object) {
  if (auto* box = qobject_cast<EditBox*>(object)) return new BoxAccessible(box);
  return nullptr;
}

}  // namespace quorbel::qt
