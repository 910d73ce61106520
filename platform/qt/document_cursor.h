// Cursor moves, edits and reads of a box's document that never make Qt lay
// out a paragraph behind the view.
//
// QTextCursor, outside an edit block, works out the caret's x from its
// paragraph's layout after every move and edit, and that lays out the whole
// paragraph: about a second for one of 30 million characters, the listing of
// 10 MiB of text.  Inside an edit block it does not.  So every move and edit
// of a box's cursors runs inside one.
#pragma once

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

namespace quorbel::qt {

// While it lives, the document is inside an edit block: one step of the
// undo history, and one contentsChange when it ends.  `join` makes it part
// of the previous step instead.  It keeps its own copy of `cursor`, so that
// whoever replaces that cursor while the block ends (a contentsChange
// handler) does not pull the document's state from under it.
class WithoutLayout {
 public:
  explicit WithoutLayout(const QTextCursor& cursor, bool join = false) : cursor_(cursor) {
    join ? cursor_.joinPreviousEditBlock() : cursor_.beginEditBlock();
  }
  ~WithoutLayout() { cursor_.endEditBlock(); }
  WithoutLayout(const WithoutLayout&) = delete;
  WithoutLayout& operator=(const WithoutLayout&) = delete;

 private:
  QTextCursor cursor_;
};

// Moves `cursor` to select [anchor, position).
inline void PlaceCursor(QTextCursor* cursor, int anchor, int position) {
  const WithoutLayout quiet(*cursor);
  cursor->setPosition(anchor);
  cursor->setPosition(position, QTextCursor::KeepAnchor);
}

// The document's text in [from, to), paragraph separators as U+2029.
inline QString DocumentText(QTextDocument* document, int from, int to) {
  QTextCursor cursor(document);
  PlaceCursor(&cursor, from, to);
  return cursor.selectedText();
}

// Qt's selected text, with '\n' where it has U+2029 between paragraphs: the
// text of a box as its clipboard, its bytes and a screen reader see it.
inline QString WithLineFeeds(QString text) {
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text;
}

// The document's text in [from, to), paragraphs ending in '\n'.
inline QString BoxText(QTextDocument* document, int from, int to) {
  return WithLineFeeds(DocumentText(document, from, to));
}

}  // namespace quorbel::qt
