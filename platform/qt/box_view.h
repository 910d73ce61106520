// A plain-text editor widget that lays out only the lines on screen.
//
// It offers what a box needs of QPlainTextEdit, under the same names: the
// text in a QTextDocument (positions, QTextCursor, contentsChange, the undo
// history of the user's edits), typing, input methods, the clipboard, the
// context menu, drag and drop, and a view that wraps at the widget's width
// and follows the caret, with no scroll bars.  What differs is the layout:
// QPlainTextEdit lays out a whole paragraph on every paint and keystroke,
// which costs seconds on a megabyte listing; this view measures lines as
// BoxLines says and draws only the ones that show.  The document gets a
// layout that does nothing, so that nothing else lays it out either.
//
// Not offered: rich text, overwrite mode, right-to-left text, horizontal
// scrolling.
//
// The code is cut by job: box_view.cpp (the document, scrolling, the caret
// the view follows), box_view_paint.cpp (the lines' measures and drawing),
// box_view_keys.cpp (keys, editing, the undo history, the clipboard),
// box_view_mouse.cpp (the mouse, the context menu, drag and drop) and
// box_view_input_method.cpp.
#pragma once

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QBasicTimer>
#include <QPoint>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/box_lines.h"

class QMimeData;
class QMenu;

namespace quorbel::qt {

class BoxView : public QAbstractScrollArea, private QAccessible::ActivationObserver {
  Q_OBJECT
  // For style sheets: quorbel--qt--BoxView[readOnly="true"].
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

 public:
  explicit BoxView(QWidget* parent = nullptr);
  ~BoxView() override;

  QTextDocument* document() const { return document_; }
  QTextCursor textCursor() const { return cursor_; }
  // Moves the caret and the selection, and scrolls the caret into view.
  void setTextCursor(const QTextCursor& cursor);
  // The text, with '\n' between paragraphs.
  QString toPlainText() const;
  // Replaces the text, puts the caret at its start and empties the undo
  // history.
  void setPlainText(const QString& text);
  bool isReadOnly() const { return read_only_; }
  void setReadOnly(bool read_only);
  // The caret's rectangle in the viewport.
  QRect cursorRect() const;
  void ensureCursorVisible();
  // Scrolls the least that shows the line of `position`.
  void ShowPosition(int position);

  // The lines as the view breaks them, for the accessibility interface and
  // tests.
  BoxLines& Lines() { return lines_; }
  // The document position nearest to `point` in the viewport.
  int PositionAt(QPoint point);
  // The rectangle of the character at `position`, in the viewport.
  QRect CharacterRect(int position);

 public slots:
  void undo();
  void redo();
  void cut();
  void copy();
  void paste();
  void selectAll();

 signals:
  void textChanged();
  void cursorPositionChanged();
  void selectionChanged();

 protected:
  virtual bool canInsertFromMimeData(const QMimeData* source) const;
  virtual void insertFromMimeData(const QMimeData* source);
  virtual QMimeData* createMimeDataFromSelection() const;

  bool event(QEvent* event) override;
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
  void OnContentsChange(int position, int removed, int added);
  void OnLayoutChange(int position, int removed, int added);
  // QAccessible::ActivationObserver: a screen reader begins or stops
  // listening.
  void accessibilityActiveChanged(bool active) override;
  void Relayout();
  qreal LineHeight() const;
  qreal Margin() const;
  // How many whole lines the viewport shows, at least one.
  int VisibleLines() const;
  // The first line shown, made whole again after an edit.
  BoxLines::Line TopLine();
  void SetTop(int position);

  // Moves the caret to `position`, the anchor with it unless `keep_anchor`;
  // `at_line_end`: shown at the end of the line that ends there (End on a
  // line the view cut), not at the start of the next.
  void MoveCaret(int position, bool keep_anchor, bool at_line_end = false);
  // The line the caret is shown on.
  BoxLines::Line CaretLine();
  // The rectangle of `position` on `line`, in the viewport.
  QRect PlaceRect(int position, const BoxLines::Line& line);
  // Scrolls the least that shows `line`.
  void ShowLine(const BoxLines::Line& line);
  // After the caret or the text changed: signals, blinking, the view.
  // cursorPositionChanged tells of a change, or of any caret key or click
  // when `told`.
  void CaretMoved(bool told = false);
  bool HandleMove(QKeyEvent* event);
  bool HandleEdit(QKeyEvent* event);
  void Type(const QString& text);
  int NextCharacter(int position) const;
  int PreviousCharacter(int position) const;
  int NextWord(int position) const;
  int PreviousWord(int position) const;
  // The caret place in the line below or above, keeping its x.
  int VerticalMove(int position, int lines);
  void ScrollLines(int lines);
  void RemoveNextCharacter();
  // Undo (`back`) or redo one step of the user's edits.
  void StepHistory(bool back);
  void SelectWordAt(int position);
  // The paragraph at `position` with its line end, as a triple click takes.
  void SelectParagraphAt(int position);
  // While the button is held outside the viewport: scrolls and extends the
  // selection a step.
  void AutoScrollStep();
  void CopyToSelectionClipboard();
  QMenu* CreateContextMenu();
  void ResetBlink();

  // While the input method composes, its text is shown inline at the caret
  // (never in the document): the caret's line and the ones after it are
  // broken anew with it, as far as the view needs or until they meet the
  // document's lines again.
  struct Composition {
    int from = 0;    // the caret's line's start: the document position of text[0]
    int caret = 0;   // where the composed text begins in `text`
    int length = 0;  // its length
    QString text;    // the document from `from` on, the composed text in it
    std::vector<int> starts;  // the rows' starts in `text`
    int end = 0;     // where the last row ends in `text`
    // The document position at which the lines after the rows go on, or -1:
    // none shown; `resume_after` says it is the paragraph's end, so that
    // the next paragraph follows.
    int resume = -1;
    bool resume_after = false;

    int Rows() const { return static_cast<int>(starts.size()); }
    int RowEnd(int row) const { return row + 1 < Rows() ? starts[row + 1] : end; }
    // The index in `text` of the document's `position`: the character at
    // the caret is after the composed text.
    int IndexOf(int position) const {
      return position - from < caret ? position - from : position - from + length;
    }
    int PositionOf(int index) const {
      return from + (index <= caret ? index : std::max(caret, index - length));
    }
  };
  // A row of the view: a line of the document, or a row of the composition
  // (`line` then holds the document positions around it).
  struct Row {
    BoxLines::Line line;
    int composed = -1;
  };
  Composition Compose();
  Row FirstRow(const Composition* composition);
  bool NextRow(const Composition* composition, Row* row);
  // Whether `row` shows the place of `position`, and its index in RowText.
  bool RowHolds(const Composition* composition, const Row& row, int position, int* index);
  QString RowText(const Composition* composition, const Row& row);
  // The composition's cursor: its row below the caret's line's, its index
  // in `text`.
  int ComposedCursorRow(const Composition& composition) const;

  QTextDocument* document_;
  BoxLines lines_;
  QTextCursor cursor_;
  int last_position_ = 0;
  int last_anchor_ = 0;
  // The caret's position while End has put it at the end of a line the view
  // cut there, which is also the next line's start; -1 otherwise.
  int line_end_caret_ = -1;
  int top_ = 0;  // the first position shown; a line start once made whole
  qreal wanted_x_ = -1;  // the x that up and down keep; negative: the caret's
  bool read_only_ = false;
  bool caret_shown_ = true;
  QBasicTimer blink_;
  QString preedit_;
  int preedit_caret_ = 0;
  bool preedit_caret_shown_ = true;
  // The looks the input method asks for, on ranges of the composed text.
  struct PreeditFormat {
    int start, length;
    QTextCharFormat format;
  };
  std::vector<PreeditFormat> preedit_formats_;
  // Mouse: a press inside the selection may start a drag.
  bool selecting_ = false;
  bool drag_pending_ = false;
  QPoint press_point_;
  int drop_position_ = -1;
  // A drag that selects, held above or below the viewport, scrolls on a
  // timer; a press soon after a double click near it is a triple click.
  QBasicTimer auto_scroll_;
  QPoint auto_scroll_point_;
  QBasicTimer triple_click_;
  QPoint triple_click_point_;
  // The document's changes so far, and where the last typing ended then.
  std::uint64_t changes_ = 0;
  std::uint64_t typed_changes_ = ~std::uint64_t{0};
  int typed_end_ = -1;
  // The last change contentsChange told, until the layout hears of it too.
  struct Change {
    int position, removed, added;
    bool operator==(const Change&) const = default;
  };
  std::optional<Change> told_;

  // While a screen reader may listen, the text as it was last told it: a
  // removal tells it the text that went, which the document no longer has
  // once it reports the change (box_view.cpp).
  class ReaderCopy;
  std::unique_ptr<ReaderCopy> reader_copy_;
  // The document's change that the reader has not heard yet: units
  // [position, position + removed) of its copy became `added` units of the
  // document.
  std::optional<Change> unheard_;
  // Takes a change the document reported as the unheard one.
  void NoteChange(const Change& change);
  // Tells the reader the unheard change in the events Qt's own editors send
  // for one (an insert, a removal, or both), with the text removed and the
  // text put in.  Reads the document, so never while the document tells its
  // layout of a change.
  void TellReader();
};

}  // namespace quorbel::qt
