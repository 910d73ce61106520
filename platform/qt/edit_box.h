// An edit box on Linux: the platform's side of the one box of platform/box.
// The box's bytes in code page 936, the text its view shows and its editor
// (box::EditBox) do the editing; this widget paints the rows the editor
// hands it with QPainter, delivers Qt's input to it (keys, text, input
// methods, the mouse, the wheel, drag and drop, the context menu), gives it
// the clipboard and the X selection, and tells screen readers through Qt's
// accessibility (box_accessible.h).
//
// What the user sees is Qt's plain-text editor of the box's style: no scroll
// bars, wrapped at the right edge, the view following the caret, the
// selection shown only while the box has the focus, a blinking caret, an
// input method's composition drawn inline at the caret.  No Qt editor lays
// a megabyte on one line out cheaply (seconds a key, and a crash on 192 MiB);
// this one measures and draws only the lines on screen.
//
// The view is brought up to date once, when control returns to the event
// loop (or before the widget handles any event), so a handler that appends
// a million pieces changes the view once.
//
// A box holds lines of up to box::kMaxLineBytes (192 MiB, the listing of 64
// MiB of text) and a text of up to box::kMaxTextBytes.  Asked by the program
// to hold more, SetText changes nothing and says so, so that a command can
// warn and keep both boxes; ReplaceSelection, which the program only uses to
// append after a command has checked the room, reports the size of the text
// it was asked to hold as an allocation that cannot be had, which ends in the
// failure report.  Any edit of the user's that would pass the limit is
// refused, as an edit control takes no input beyond its limit.
//
// The code is cut by job: edit_box.cpp (the editor's host and the widget's
// life), edit_box_paint.cpp (measures, places, drawing, the caret's blink),
// edit_box_input.cpp (keys, the mouse, the wheel, drag and drop, the menu)
// and edit_box_input_method.cpp (the composition and what an input method
// asks of the text).
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/box/box_composition.h"
#include "platform/box/box_editor.h"
#include "platform/box/edit_box.h"

class QMimeData;

namespace quorbel::qt {

inline constexpr std::size_t kMaxLineBytes = box::kMaxLineBytes;
inline constexpr std::size_t kMaxTextBytes = box::kMaxTextBytes;

// Makes every box take lines of at most `bytes` (kMaxLineBytes again for
// kMaxLineBytes), so that tests can reach the limit with short texts.
void SetMaxLineBytesForTesting(std::size_t bytes);

class EditBox : public QAbstractScrollArea, private box::BoxHost {
  Q_OBJECT
  // For style sheets: quorbel--qt--EditBox[readOnly="true"].
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

 public:
  using Selection = box::BoxEditor::Selection;

  explicit EditBox(QWidget* parent = nullptr);
  ~EditBox() override;

  // The box's bytes, selection and the program's primitives on them (the
  // seam's edit calls reach them through platform::BoxOf).
  box::BoxModel& Model() { return box_.Model(); }
  const box::BoxModel& Model() const { return box_.Model(); }
  box::BoxEditor& Editor() { return editor_; }
  // Brings the view up to date now.
  void SyncView() { box_.Flush(); }
  bool ViewIsCurrent() const { return box_.IsCurrent(); }

  // The text the view shows, '\n' between paragraphs, and a stretch of it.
  QString toPlainText() const;
  QString TextOf(int from, int to) const;
  int Length() const { return editor_.Length(); }
  Selection CurrentSelection() const { return editor_.CurrentSelection(); }
  // Selects as the user would, and shows the caret.
  void SetSelection(int anchor, int caret) { editor_.SetSelection(anchor, caret); }
  bool isReadOnly() const { return editor_.ReadOnly(); }
  void setReadOnly(bool read_only);
  // The lines as the view breaks them.
  box::BoxLines& Lines() { return editor_.Lines(); }
  // The caret's rectangle in the viewport (the composition's cursor while
  // an input method composes).
  QRect cursorRect() const;
  // The rectangle of the character at `position`, in the viewport.
  QRect CharacterRect(int position);
  // The position nearest to `point` in the viewport.
  int PositionAt(QPoint point);
  // Scrolls the least that shows the line of `position`.
  void ShowPosition(int position) { editor_.ShowLineOf(position, false); }

 public slots:
  void undo() { editor_.Run(box::Command::kUndo); }
  void redo() { editor_.Run(box::Command::kRedo); }
  void cut() { editor_.Run(box::Command::kCut); }
  void copy() { editor_.Run(box::Command::kCopy); }
  void paste() { editor_.Run(box::Command::kPaste); }
  void selectAll() { editor_.Run(box::Command::kSelectAll); }

 signals:
  // The text changed: the user's edit or the program's.
  void textChanged();

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // box::BoxHost (edit_box.cpp).
  bool IsWordUnit(char16_t unit) override;
  std::optional<std::u16string> ClipboardText() override;
  bool ClipboardHasText() override;
  void SetClipboardText(std::u16string_view text) override;
  void SelectionMade() override;
  void SetAutoScrollTimer(bool on) override;
  void Invalidate() override;
  void TextChanged(int position, std::u16string_view removed, std::u16string_view inserted) override;
  bool HearsRemovedText() override;
  void SelectionChanged() override;
  void Scrolled() override;
  void Busy(bool busy) override;
  void LayOutLater() override;
  void Refused() override;
  int DoubleClickMs() override;
  double DoubleClickDistance() override;
  double DragDistance() override;
  int WheelLines() override;
  void ScheduleFlush() override;

  // Measures and places (edit_box_paint.cpp).
  qreal LineHeight() const;
  void Relayout();
  void ResetBlink();
  // The viewport's point as the editor's: from the text's top left corner.
  QPointF EditorPoint(QPointF point) const;

  // Input (edit_box_input.cpp): the text of a drag or a paste, in the
  // view's terms ('\n' for each line break of any kind).
  static std::u16string ViewTextOf(const QString& text);
  // Whether the box takes `event` itself: a key of the editor's table or
  // text to type.
  bool TakesKey(QKeyEvent* event) const;
  // Starts a drag of the selected text, until it is dropped.
  void DragSelection();

  // The composition (edit_box_input_method.cpp), laid out by the editor's
  // rule (platform/box/box_composition.h); none while nothing is composed.
  std::optional<box::Composition> Composed();
  // After the composition changed: the caret's line and the composition's
  // cursor in view.
  void ShowComposition();

  box::EditBox box_;
  box::BoxEditor& editor_;
  bool sync_posted_ = false;
  // The X selection this box owns last, while the clipboard holds it.
  QPointer<const QMimeData> selection_data_;
  // The selection screen readers were last told of.
  Selection told_selection_;
  bool caret_shown_ = true;
  QBasicTimer blink_;
  QBasicTimer auto_scroll_;
  QBasicTimer lay_out_;  // measures long lines ahead while the loop is idle
  QString preedit_;
  int preedit_caret_ = 0;
  bool preedit_caret_shown_ = true;
  // The looks the input method asks for, on ranges of the composed text.
  struct PreeditFormat {
    int start, length;
    QTextCharFormat format;
  };
  std::vector<PreeditFormat> preedit_formats_;
  // Where a drag over the box would drop, or -1.
  int drop_position_ = -1;
};

}  // namespace quorbel::qt
