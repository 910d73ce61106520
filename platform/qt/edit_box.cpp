// The box's life as a widget and its part as the editor's host: the
// clipboard and the X selection, the scrolling timer, repainting, what
// screen readers and input methods are told, the wait cursor, and when the
// view is brought up to date.
#include "platform/qt/edit_box.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>

#include "platform/qt/box_accessible.h"
#include "platform/qt/world.h"

namespace quorbel::qt {
namespace {

QString Units(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The X selection of a box: its selected text as it is when another program
// asks for it, so that selecting megabytes copies nothing until pasted.
class SelectionData final : public QMimeData {
 public:
  explicit SelectionData(EditBox* box) : box_(box) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mime_type) const override { return mime_type == QStringLiteral("text/plain"); }

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType) const override {
    if (box_ == nullptr || mime_type != QStringLiteral("text/plain")) return {};
    const EditBox::Selection selection = box_->CurrentSelection();
    return box_->TextOf(selection.Start(), selection.End());
  }

 private:
  QPointer<EditBox> box_;
};

}  // namespace

void SetMaxLineBytesForTesting(std::size_t bytes) { box::SetMaxLineBytesForTesting(bytes); }

EditBox::EditBox(QWidget* parent)
    : QAbstractScrollArea(parent), box_(this, box::Platform::kLinux), editor_(box_.Editor()) {
  World& world = TheWorld();
  if (!world.box_accessibility_installed) {
    QAccessible::installFactory(BoxAccessibleFactory);
    world.box_accessibility_installed = true;
  }
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Relayout();
}

EditBox::~EditBox() = default;

QString EditBox::toPlainText() const { return Units(editor_.Text()); }

QString EditBox::TextOf(int from, int to) const { return Units(box_.Document().Text(from, to)); }

void EditBox::setReadOnly(bool read_only) {
  editor_.SetReadOnly(read_only);
  setAttribute(Qt::WA_InputMethodEnabled, !read_only);
  viewport()->update();
}

// --- When the view is brought up to date ----------------------------------------------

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

bool EditBox::event(QEvent* event) {
  // Whatever the widget is about to do (paint, take a key, lay out), it must
  // show the current text.
  if (!box_.IsCurrent()) SyncView();
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the box uses itself are not shortcuts of the window.
    auto* key = static_cast<QKeyEvent*>(event);
    if (TakesKey(key)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

bool EditBox::viewportEvent(QEvent* event) {
  if (!box_.IsCurrent()) SyncView();
  return QAbstractScrollArea::viewportEvent(event);
}

// --- The editor's host -------------------------------------------------------------------

bool EditBox::IsWordUnit(char16_t unit) { return QChar(unit).isLetterOrNumber() || unit == u'_'; }

std::optional<std::u16string> EditBox::ClipboardText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return std::nullopt;
  return ViewTextOf(data->text());
}

bool EditBox::ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

void EditBox::SetClipboardText(std::u16string_view text) { QApplication::clipboard()->setText(Units(text)); }

void EditBox::SelectionMade() {
  // Every selection the user makes is the X selection, as in Qt's editors:
  // the box owns it, and gives its selected text when it is asked.
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard->supportsSelection()) return;
  if (selection_data_ != nullptr && clipboard->mimeData(QClipboard::Selection) == selection_data_) return;
  auto* data = new SelectionData(this);
  selection_data_ = data;
  clipboard->setMimeData(data, QClipboard::Selection);
}

void EditBox::SetAutoScrollTimer(bool on) {
  if (on) {
    auto_scroll_.start(box::kAutoScrollMs, this);
  } else {
    auto_scroll_.stop();
  }
}

void EditBox::Invalidate() { viewport()->update(); }

void EditBox::scrollContentsBy(int, int) {
  // The scroll bar moved by other means than the view (an accessibility
  // client, say): the line that holds its value comes to the top.
  const int value = verticalScrollBar()->value();
  if (value != editor_.TopLine().start) editor_.ShowLineOf(value, /*at_top=*/true);
}

void EditBox::TextChanged(int position, std::u16string_view removed, std::u16string_view inserted) {
  if (QAccessible::isActive()) {
    // Each change as the reader's bridge reads it: an insertion, a removal
    // or a replacement, with its text.
    if (removed.empty()) {
      QAccessibleTextInsertEvent event(this, position, Units(inserted));
      QAccessible::updateAccessibility(&event);
    } else if (inserted.empty()) {
      QAccessibleTextRemoveEvent event(this, position, Units(removed));
      QAccessible::updateAccessibility(&event);
    } else {
      QAccessibleTextUpdateEvent event(this, position, Units(removed), Units(inserted));
      QAccessible::updateAccessibility(&event);
    }
  }
  emit textChanged();
}

bool EditBox::HearsRemovedText() { return QAccessible::isActive(); }

void EditBox::SelectionChanged() {
  ResetBlink();
  viewport()->update();
  const Selection selection = CurrentSelection();
  if (QAccessible::isActive() && selection != told_selection_) {
    // A reader hears that the caret moved when either end of the selection
    // did, and of the selection when one is made, moved or gone.
    QAccessibleTextCursorEvent caret(this, selection.caret);
    QAccessible::updateAccessibility(&caret);
    if (!selection.Empty() || !told_selection_.Empty()) {
      QAccessibleTextSelectionEvent selected(this, selection.Start(), selection.End());
      selected.setCursorPosition(selection.caret);
      QAccessible::updateAccessibility(&selected);
    }
  }
  told_selection_ = selection;
  // The candidate window follows the caret.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText);
}

void EditBox::Scrolled() {
  // The hidden scroll bar tells where the view stands, in positions.
  QScrollBar* bar = verticalScrollBar();
  const QSignalBlocker quiet(bar);
  bar->setRange(0, std::max(0, Length()));
  bar->setValue(editor_.TopLine().start);
  viewport()->update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void EditBox::LayOutLater() {
  // A zero timer runs when the loop has nothing else to do: a step at a
  // time, so that a key waits for one step at most.
  if (!lay_out_.isActive()) lay_out_.start(0, this);
}

void EditBox::Busy(bool busy) {
  // The wait cursor stays up until the event loop runs again: after the
  // views have been laid out and painted, which happens before the loop
  // turns to its timers.
  bool& showing = TheWorld().busy_cursor_shown;
  if (!busy || showing) return;
  showing = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QTimer::singleShot(0, qApp, [] {
    QApplication::restoreOverrideCursor();
    TheWorld().busy_cursor_shown = false;
  });
}

void EditBox::Refused() {
  QApplication::beep();
  // The caret shows steadily again after a key, taken or not.
  ResetBlink();
  viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
}

int EditBox::DoubleClickMs() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

double EditBox::DoubleClickDistance() { return QGuiApplication::styleHints()->mouseDoubleClickDistance(); }

double EditBox::DragDistance() { return QApplication::startDragDistance(); }

int EditBox::WheelLines() { return QApplication::wheelScrollLines(); }

}  // namespace quorbel::qt
