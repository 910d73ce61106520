#include "platform/qt/edit_box.h"

#include <QApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <optional>

#include "conversion/heap.h"
#include "platform/platform.h"
#include "platform/qt/view_text.h"

namespace quorbel::qt {
namespace {

std::int32_t ClampToInt32(std::size_t n) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// The view text between two positions, with line breaks as '\n'.
QString ViewText(QTextDocument* document, int from, int to) {
  QTextCursor cursor(document);
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text;
}

std::size_t g_max_line_bytes = kMaxLineBytes;

// The lines of `text`, the byte runs between CR LF, when it continues a line
// of which `carried` bytes come before it (the last of them a CR when
// `carried_cr`): the longest of them and the length of the last.
struct Lines {
  std::size_t longest;
  std::size_t last;
};
Lines ScanLines(TextView text, std::size_t carried, bool carried_cr) {
  Lines lines{carried, carried};
  std::size_t line_start = 0;  // where the current line's part in `text` begins
  for (std::size_t lf = text.find('\n'); lf != TextView::npos; lf = text.find('\n', lf + 1)) {
    const bool after_cr = lf > 0 ? text[lf - 1] == '\r' : carried_cr;
    if (!after_cr) continue;
    // The line ends before its CR.
    lines.longest = std::max(lines.longest, lines.last + (lf - line_start) - 1);
    lines.last = 0;
    line_start = lf + 1;
  }
  lines.last += text.size() - line_start;
  lines.longest = std::max(lines.longest, lines.last);
  return lines;
}

}  // namespace

void SetMaxLineBytesForTesting(std::size_t bytes) { g_max_line_bytes = bytes; }

std::size_t MaxLineBytes() { return g_max_line_bytes; }

EditBox::EditBox(QWidget* parent) : QPlainTextEdit(parent) {
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HideSelectionWithoutFocus();
  connect(document(), &QTextDocument::contentsChange, this, &EditBox::OnContentsChange);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!applying_) selection_in_bytes_ = false;
  });
}

std::int32_t EditBox::TextLength() const { return ClampToInt32(bytes_.size()); }

Text EditBox::GetText() const { return bytes_; }

bool EditBox::SetText(TextView text) {
  // A window text ends at its first zero byte.
  text = text.substr(0, text.find('\0'));
  std::optional<std::size_t> last_line;
  if (!HasRoomFor(0, bytes_.size(), text, &last_line)) return false;
  bytes_.assign(text);
  NoteLastLine(last_line);
  sel_anchor_ = sel_caret_ = 0;
  selection_in_bytes_ = true;
  selection_pending_ = true;
  pending_ = Pending::kAll;
  anchor_ = {};
  ScheduleSync();
  return true;
}

void EditBox::SetSelection(std::int32_t start, std::int32_t end) {
  const std::size_t caret = start == -1 ? Caret() : sel_caret_;
  const platform::ByteSelection selection = platform::SelectionOf(start, end, bytes_.size(), caret);
  sel_anchor_ = selection.anchor;
  sel_caret_ = selection.caret;
  selection_in_bytes_ = true;
  selection_pending_ = true;
  ScheduleSync();
}

void EditBox::ScrollCaret() {
  scroll_pending_ = true;
  ScheduleSync();
}

void EditBox::ReplaceSelection(TextView text) {
  text = text.substr(0, text.find('\0'));
  const std::size_t from = std::min(SelectionAnchor(), Caret());
  const std::size_t to = std::max(sel_anchor_, sel_caret_);
  const bool at_end = from == bytes_.size() && to == from;
  std::optional<std::size_t> last_line;
  if (!HasRoomFor(from, to, text, &last_line)) {
    ReportAllocationFailure(bytes_.size() - (to - from) + text.size());
  }
  if (at_end && pending_ == Pending::kNone) {
    pending_ = Pending::kAppend;
    synced_length_ = bytes_.size();
  } else if (!(at_end && pending_ == Pending::kAppend)) {
    pending_ = Pending::kAll;
  }
  // A boundary at or after the change may no longer be one.
  if (anchor_.byte >= from) anchor_ = {};
  bytes_.replace(from, to - from, text);
  NoteLastLine(last_line);
  sel_anchor_ = sel_caret_ = from + text.size();
  selection_pending_ = true;
  ScheduleSync();
}

bool EditBox::HasRoomFor(std::size_t from, std::size_t to, TextView text,
                         std::optional<std::size_t>* last_line) {
  *last_line = std::nullopt;
  if (bytes_.size() - (to - from) + text.size() > kMaxTextBytes) return false;
  if (from == bytes_.size() && to == from) {
    // An append: it continues the last line.
    const bool carried_cr = !bytes_.empty() && bytes_.back() == '\r';
    const Lines lines = ScanLines(text, LastLineBytes(), carried_cr);
    *last_line = lines.last;
    return lines.longest <= g_max_line_bytes;
  }
  // The lines the change touches: from the last CR LF wholly before `from`
  // to the first one wholly after `to`; the change may split a CR LF at
  // either end, or make one.
  const TextView bytes(bytes_);
  const std::size_t before = from >= 2 ? bytes.rfind("\r\n", from - 2) : TextView::npos;
  const std::size_t start = before == TextView::npos ? 0 : before + 2;
  const std::size_t after = bytes.find("\r\n", to);
  const std::size_t end = after == TextView::npos ? bytes.size() : after;
  const bool cr_before_text = from > start && bytes[from - 1] == '\r';
  const Lines head = ScanLines(bytes.substr(start, from - start), 0, false);
  const Lines middle = ScanLines(text, head.last, cr_before_text);
  const Lines tail = ScanLines(bytes.substr(to, end - to), middle.last,
                               text.empty() ? cr_before_text : text.back() == '\r');
  if (after == TextView::npos) *last_line = tail.last;  // else the last line stays as it is
  return std::max({head.longest, middle.longest, tail.longest}) <= g_max_line_bytes;
}

void EditBox::NoteLastLine(const std::optional<std::size_t>& last_line) {
  if (!last_line) return;
  last_line_bytes_ = *last_line;
  last_line_known_ = true;
}

std::size_t EditBox::LastLineBytes() {
  if (!last_line_known_) {
    const std::size_t crlf = TextView(bytes_).rfind("\r\n");
    last_line_bytes_ = crlf == TextView::npos ? bytes_.size() : bytes_.size() - crlf - 2;
    last_line_known_ = true;
  }
  return last_line_bytes_;
}

void EditBox::insertFromMimeData(const QMimeData* source) {
  if (source != nullptr && source->hasText()) {
    SyncView();
    const std::size_t anchor = SelectionAnchor();
    const std::size_t caret = Caret();
    std::optional<std::size_t> last_line;
    if (!HasRoomFor(std::min(anchor, caret), std::max(anchor, caret), BytesOf(source->text()), &last_line)) {
      QApplication::beep();
      return;
    }
  }
  QPlainTextEdit::insertFromMimeData(source);
}

std::size_t EditBox::SelectionAnchor() {
  TakeSelectionFromView();
  return sel_anchor_;
}

std::size_t EditBox::Caret() {
  TakeSelectionFromView();
  return sel_caret_;
}

bool EditBox::ViewIsCurrent() const {
  return pending_ == Pending::kNone && !selection_pending_ && !scroll_pending_;
}

void EditBox::ScheduleSync() {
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

void EditBox::SyncView() {
  if (syncing_ || ViewIsCurrent()) return;
  syncing_ = true;
  applying_ = true;
  if (pending_ == Pending::kAll) {
    RebuildView();
  } else if (pending_ == Pending::kAppend) {
    AppendToView();
  }
  pending_ = Pending::kNone;
  if (selection_pending_) ApplySelectionToView();
  selection_pending_ = false;
  if (scroll_pending_) ensureCursorVisible();
  scroll_pending_ = false;
  applying_ = false;
  syncing_ = false;
}

bool EditBox::event(QEvent* event) {
  // Whatever the widget is about to do (paint, take a key, lay out), it must
  // see the current text.
  if (!ViewIsCurrent()) SyncView();
  return QPlainTextEdit::event(event);
}

void EditBox::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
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

bool EditBox::viewportEvent(QEvent* event) {
  if (!ViewIsCurrent()) SyncView();
  return QPlainTextEdit::viewportEvent(event);
}

void EditBox::RebuildView() {
  setPlainText(ViewOf(bytes_));  // also empties the undo history
  view_units_ = ViewLength();
  anchor_ = {};
}

void EditBox::AppendToView() {
  // The last character the view shows may change once more bytes follow it:
  // a lone lead byte may become the first byte of a character, a lone CR the
  // start of a line break.  So the view is redone from that character on.
  Boundary from;
  if (synced_length_ > 0) from = WalkToByte(synced_length_ - 1);
  QTextCursor cursor(document());
  cursor.setPosition(from.pos);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  // Appends cannot be undone; switching the history off also empties it.
  document()->setUndoRedoEnabled(false);
  cursor.insertText(ViewOf(TextView(bytes_).substr(from.byte)));
  document()->setUndoRedoEnabled(true);
  view_units_ = ViewLength();
  anchor_ = from;
}

void EditBox::ApplySelectionToView() {
  QTextCursor cursor = textCursor();
  cursor.setPosition(PosOfByte(sel_anchor_));
  cursor.setPosition(PosOfByte(sel_caret_), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void EditBox::TakeSelectionFromView() {
  if (selection_in_bytes_) return;
  // The user moved the cursor, so the view was current when they did, and no
  // change of ours has come since (each one sets the selection in bytes).
  const QTextCursor cursor = textCursor();
  sel_anchor_ = WalkToPos(cursor.anchor()).byte;
  sel_caret_ = WalkToPos(cursor.position()).byte;
  selection_in_bytes_ = true;
}

int EditBox::ViewLength() const { return document()->characterCount() - 1; }

EditBox::Boundary EditBox::StartFor(int pos) const {
  // Strictly before `pos`, so that a walk to `pos` always passes the
  // character before it, which an edit at `pos` may join with.
  return anchor_.pos < pos ? anchor_ : Boundary{};
}

EditBox::Boundary EditBox::StartForByte(std::size_t byte) const {
  return anchor_.byte <= byte ? anchor_ : Boundary{};
}

EditBox::Boundary EditBox::WalkToPos(int pos, Boundary* previous) const {
  Boundary at = StartFor(pos);
  Boundary before = at;
  const TextView bytes(bytes_);
  while (at.pos < pos && at.byte < bytes.size()) {
    before = at;
    at.byte += cp936::DecodeAt(bytes, at.byte).bytes;
    ++at.pos;
  }
  if (previous != nullptr) *previous = before;
  return at;
}

EditBox::Boundary EditBox::WalkToByte(std::size_t byte) const {
  Boundary at = StartForByte(byte);
  const TextView bytes(bytes_);
  while (at.byte < bytes.size()) {
    const std::size_t next = at.byte + cp936::DecodeAt(bytes, at.byte).bytes;
    if (next > byte) break;
    at.byte = next;
    ++at.pos;
  }
  return at;
}

int EditBox::PosOfByte(std::size_t byte) const {
  if (byte >= bytes_.size()) return ViewLength();
  return WalkToByte(byte).pos;
}

void EditBox::OnContentsChange(int pos, int removed, int added) {
  if (applying_) return;
  const int old_units = view_units_;
  const int new_units = ViewLength();
  // Qt may count the document's closing paragraph in both numbers.
  removed = std::clamp(removed, 0, std::max(0, old_units - pos));
  added = std::clamp(added, 0, std::max(0, new_units - pos));
  if (pending_ != Pending::kNone || pos < 0 || pos > old_units || old_units - removed + added != new_units) {
    RereadAllFromView();
    return;
  }

  // Replace the bytes of the characters the user removed with the bytes of
  // what they inserted.
  Boundary previous;
  const Boundary start = WalkToPos(pos, &previous);
  Boundary stop = start;
  while (stop.pos < pos + removed && stop.byte < bytes_.size()) {
    stop.byte += cp936::DecodeAt(bytes_, stop.byte).bytes;
    ++stop.pos;
  }
  const Text inserted = BytesOf(ViewText(document(), pos, pos + added));
  bytes_.replace(start.byte, stop.byte - start.byte, inserted);
  last_line_known_ = false;
  view_units_ = new_units;
  selection_in_bytes_ = false;

  // The new bytes may read differently from what the view now shows: a typed
  // character outside the code page is "?", and the characters on either
  // side of the edit may join (a lone lead byte and the next byte, CR and
  // LF).  Decode from the character before the edit until the new decoding
  // meets the old one again after it, and show that stretch anew if it
  // differs.
  const Boundary window = pos > 0 ? previous : start;
  const std::size_t inserted_end = start.byte + inserted.size();
  const TextView bytes(bytes_);
  QString fresh;
  std::size_t fresh_end = window.byte;  // new decoding, from the window
  std::size_t old_end = inserted_end;   // old decoding, after the insertion
  int old_units_after = 0;
  int caret_offset = -1;
  while (true) {
    if (fresh_end < inserted_end) {
      const cp936::ViewChar vc = cp936::DecodeAt(bytes, fresh_end);
      fresh.append(QChar(vc.ch));
      fresh_end += vc.bytes;
      continue;
    }
    if (caret_offset < 0) caret_offset = static_cast<int>(fresh.size());
    while (old_end < fresh_end) {
      old_end += cp936::DecodeAt(bytes, old_end).bytes;
      ++old_units_after;
    }
    if (old_end == fresh_end) break;
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, fresh_end);
    fresh.append(QChar(vc.ch));
    fresh_end += vc.bytes;
  }
  anchor_ = window;

  const int shown_end = pos + added + old_units_after;
  if (ViewText(document(), window.pos, shown_end) == fresh) return;
  applying_ = true;
  QTextCursor cursor(document());
  cursor.joinPreviousEditBlock();  // undone together with the user's edit
  cursor.setPosition(window.pos);
  cursor.setPosition(shown_end, QTextCursor::KeepAnchor);
  cursor.insertText(fresh);
  cursor.endEditBlock();
  view_units_ = ViewLength();
  QTextCursor caret = textCursor();
  caret.setPosition(window.pos + caret_offset);
  setTextCursor(caret);
  applying_ = false;
  selection_in_bytes_ = false;
}

void EditBox::RereadAllFromView() {
  // Qt reported a change that does not add up, or one while the view was out
  // of date: take the bytes from what the view shows, which maps back without
  // loss, and show them anew.
  const QString shown = toPlainText();
  bytes_ = BytesOf(shown);
  last_line_known_ = false;
  const QString fresh = ViewOf(bytes_);
  anchor_ = {};
  pending_ = Pending::kNone;
  if (fresh != shown) {
    const int caret = textCursor().position();
    applying_ = true;
    setPlainText(fresh);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(caret, ViewLength()));
    setTextCursor(cursor);
    applying_ = false;
  }
  view_units_ = ViewLength();
  selection_in_bytes_ = false;
}

}  // namespace quorbel::qt
