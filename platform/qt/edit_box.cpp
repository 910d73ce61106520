#include "platform/qt/edit_box.h"

#include <QApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "platform/qt/document_cursor.h"
#include "platform/qt/world.h"
#include "platform/qt/view_text.h"

namespace quorbel::qt {
namespace {

// The units of the model as a QString, without a copy; the model's text
// outlives the call that takes it.
QString Units(std::u16string_view text) {
  return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string_view UnitsOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// A change of this many units or more comes from a command that keeps the
// program busy for a while: the command and the view take about 50 ns a
// character together (13 ms here, seconds for the listing of 10 MiB); a
// smaller one shows no wait cursor, so that a short command does not make
// the cursor flicker.
constexpr std::size_t kBusyCursorUnits = 256 * 1024;

// Shows the wait cursor until the event loop runs again: after the views
// have been laid out and painted, which happens before the loop turns to its
// timers.
void ShowBusyUntilShown(std::size_t units) {
  bool& showing = TheWorld().busy_cursor_shown;
  if (units < kBusyCursorUnits || showing) return;
  showing = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QTimer::singleShot(0, qApp, [] {
    QApplication::restoreOverrideCursor();
    TheWorld().busy_cursor_shown = false;
  });
}

}  // namespace

void SetMaxLineBytesForTesting(std::size_t bytes) { TheWorld().max_line_bytes = bytes; }

std::size_t MaxLineBytes() { return TheWorld().max_line_bytes; }

EditBox::EditBox(QWidget* parent) : BoxView(parent), model_(this, box::Measures{1, kMaxTextBytes}) {
  HideSelectionWithoutFocus();
  connect(document(), &QTextDocument::contentsChange, this, &EditBox::OnContentsChange);
  connect(this, &BoxView::cursorPositionChanged, this, [this] {
    if (!applying_) model_.SelectionMayHaveMoved();
  });
}

std::size_t EditBox::MaxLineBytes() const { return TheWorld().max_line_bytes; }

std::pair<std::size_t, std::size_t> EditBox::SelectionUnits() {
  const QTextCursor cursor = textCursor();
  return {static_cast<std::size_t>(cursor.anchor()), static_cast<std::size_t>(cursor.position())};
}

void EditBox::ScheduleFlush() {
  if (sync_posted_) return;
  sync_posted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        sync_posted_ = false;
        SyncView();
      },
      Qt::QueuedConnection);
}

void EditBox::ShowText(std::u16string_view text) {
  ShowBusyUntilShown(text.size());
  setPlainText(Units(text));  // also empties the undo history
}

void EditBox::ShowChange(std::size_t from, std::size_t to, std::u16string_view text) {
  ShowBusyUntilShown(text.size());
  QTextCursor cursor(document());
  // The program's changes cannot be undone; switching the history off also
  // empties it.
  document()->setUndoRedoEnabled(false);
  {
    const WithoutLayout quiet(cursor);
    cursor.setPosition(static_cast<int>(from));
    cursor.setPosition(static_cast<int>(to), QTextCursor::KeepAnchor);
    cursor.insertText(Units(text));
  }
  document()->setUndoRedoEnabled(true);
}

void EditBox::Select(std::size_t anchor_unit, std::size_t caret_unit) {
  QTextCursor cursor = textCursor();
  PlaceCursor(&cursor, static_cast<int>(anchor_unit), static_cast<int>(caret_unit));
  setTextCursor(cursor);
}

void EditBox::SyncView() {
  if (model_.IsCurrent()) return;
  const bool was_applying = applying_;
  applying_ = true;
  model_.Flush();
  applying_ = was_applying;
}

void EditBox::insertFromMimeData(const QMimeData* source) {
  if (source != nullptr && source->hasText()) {
    SyncView();
    const box::ByteSelection selection = model_.Selection();
    if (!model_.HasRoomFor(std::min(selection.anchor, selection.caret), std::max(selection.anchor, selection.caret),
                           BytesOf(source->text()))) {
      QApplication::beep();
      return;
    }
  }
  BoxView::insertFromMimeData(source);
}

bool EditBox::event(QEvent* event) {
  // Whatever the widget is about to do (paint, take a key, lay out), it must
  // see the current text.
  if (!model_.IsCurrent()) SyncView();
  return BoxView::event(event);
}

bool EditBox::viewportEvent(QEvent* event) {
  if (!model_.IsCurrent()) SyncView();
  return BoxView::viewportEvent(event);
}

void EditBox::changeEvent(QEvent* event) {
  BoxView::changeEvent(event);
  // A style sheet or a new palette brings the highlight back.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    HideSelectionWithoutFocus();
  }
}

void EditBox::HideSelectionWithoutFocus() {
  // An edit control shows its selection only while it has the focus, and
  // keeps it: back in the box, the selection shows again and typing replaces
  // it.  Qt paints the selection of a box without the focus with the
  // palette's inactive highlight, so that is made the box's own background
  // and text colour.
  QPalette p = palette();
  const QBrush base = p.brush(QPalette::Inactive, QPalette::Base);
  const QBrush text = p.brush(QPalette::Inactive, QPalette::Text);
  if (p.brush(QPalette::Inactive, QPalette::Highlight) == base &&
      p.brush(QPalette::Inactive, QPalette::HighlightedText) == text) {
    return;
  }
  p.setBrush(QPalette::Inactive, QPalette::Highlight, base);
  p.setBrush(QPalette::Inactive, QPalette::HighlightedText, text);
  setPalette(p);
}

int EditBox::ViewLength() const { return document()->characterCount() - 1; }

void EditBox::OnContentsChange(int pos, int removed, int added) {
  if (applying_) return;
  const auto old_units = static_cast<int>(model_.ControlUnits());
  const int new_units = ViewLength();
  // Qt may count the document's closing paragraph in both numbers.
  removed = std::clamp(removed, 0, std::max(0, old_units - pos));
  added = std::clamp(added, 0, std::max(0, new_units - pos));
  std::optional<box::Repair> repair;
  if (pos >= 0) {
    const QString inserted = BoxText(document(), pos, pos + added);
    repair = model_.UserReplaced(static_cast<std::size_t>(pos), static_cast<std::size_t>(removed),
                                 UnitsOf(inserted), static_cast<std::size_t>(new_units));
  }
  if (!repair) {
    // Qt reported a change that does not add up, or one while the view was
    // out of date: take the bytes from what the view shows, which maps back
    // without loss, and show them anew.
    model_.TakeWholeText(UnitsOf(toPlainText()), static_cast<std::size_t>(textCursor().position()));
    SyncView();
    return;
  }
  const auto from = static_cast<int>(repair->from);
  const auto to = static_cast<int>(repair->to);
  const std::u16string_view fresh(repair->text.data(), repair->text.size());
  if (UnitsOf(BoxText(document(), from, to)) == fresh) return;
  applying_ = true;
  QTextCursor cursor(document());
  QTextCursor caret = textCursor();
  {
    const WithoutLayout quiet(cursor, /*join=*/true);  // undone together with the user's edit
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.insertText(Units(fresh));
    caret.setPosition(static_cast<int>(repair->caret));
  }
  setTextCursor(caret);
  applying_ = false;
  model_.SelectionMayHaveMoved();
}

}  // namespace quorbel::qt
