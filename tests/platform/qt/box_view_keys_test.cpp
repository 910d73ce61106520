// The box view's keys where its lines and words meet a long text: End on a
// line it cut, words of any length, Ctrl+A, and the line a screen reader
// reads.  Qt's own plain-text editor is the reference for where each key
// leaves the caret and the view.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <string>

#include "platform/box/edit_rows.h"
#include "platform/box/key_rows.h"
#include "platform/qt/edit_box_fixture.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/view_text.h"

namespace quorbel::qt {
namespace {

using namespace Qt::StringLiterals;
using quorbel::testing::ProcessEvents;

class BoxViewKeysTest : public EditBoxTest {
 protected:
  // Pastes `text` into the emptied box as the user does.
  void Paste(const QString& text) {
    box_.Model().SetText("");
    ProcessEvents();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&box_, Qt::Key_V, Qt::ControlModifier);
    ProcessEvents();
  }

  // The row of the view a rectangle is on.
  int RowOf(const QRect& rect) { return rect.center().y() / box_.fontMetrics().height(); }

  BoxLines::Line Next(BoxLines::Line line) {
    EXPECT_TRUE(box_.Lines().NextLine(&line));
    return line;
  }

  int Caret() { return box_.CurrentSelection().caret; }

  // Types `text` a key at a time, as a keyboard layout gives each
  // character, the ones with no key of their own too.
  void TypeText(const QString& text) {
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(&box_, &press);
      QApplication::sendEvent(&box_, &release);
    }
  }
};

Qt::Key QtKeyOf(box::BoxKey key) {
  using enum box::BoxKey;
  switch (key) {
    case kLeft: return Qt::Key_Left;
    case kRight: return Qt::Key_Right;
    case kUp: return Qt::Key_Up;
    case kDown: return Qt::Key_Down;
    case kHome: return Qt::Key_Home;
    case kEnd: return Qt::Key_End;
    case kPageUp: return Qt::Key_PageUp;
    case kPageDown: return Qt::Key_PageDown;
    case kBackspace: return Qt::Key_Backspace;
    case kDelete: return Qt::Key_Delete;
    case kInsert: return Qt::Key_Insert;
    case kEnter: return Qt::Key_Return;
    case kA: return Qt::Key_A;
    case kC: return Qt::Key_C;
    case kK: return Qt::Key_K;
    case kV: return Qt::Key_V;
    case kX: return Qt::Key_X;
    case kY: return Qt::Key_Y;
    case kZ: return Qt::Key_Z;
  }
  return Qt::Key_unknown;
}

Qt::KeyboardModifiers ModifiersOf(box::Modifiers modifiers) {
  Qt::KeyboardModifiers held;
  if (modifiers & box::kShift) held |= Qt::ShiftModifier;
  if (modifiers & box::kCtrl) held |= Qt::ControlModifier;
  if (modifiers & box::kAlt) held |= Qt::AltModifier;
  return held;
}

// The editor's key rows of Linux, replayed on the real box as Qt's key
// events; those that need a line cut ten characters in are the box in
// memory's (EndTakesTheWholeLineTheViewCut holds the cut's rules here).
TEST_F(BoxViewKeysTest, TheEditorsKeyRowsHoldOnTheRealBox) {
  for (const box::testing::KeyRowCase& c : box::testing::KeyRowCases()) {
    if (c.wraps || std::find(c.platforms.begin(), c.platforms.end(), box::Platform::kLinux) == c.platforms.end()) {
      continue;
    }
    SCOPED_TRACE(c.name);
    box_.Model().SetText(c.before);
    ProcessEvents();
    box_.SetSelection(c.selection.anchor, c.selection.caret);
    for (const auto& [key, modifiers] : c.keys) QTest::keyClick(&box_, QtKeyOf(key), ModifiersOf(modifiers));
    EXPECT_EQ(Bytes(), c.after);
    EXPECT_EQ(box_.CurrentSelection(), c.selection_after);
  }
}

// The editor's rows of the user's edits (the longest line, undo and its
// runs), replayed on the real box: Qt's key events, typed text and the
// system's clipboard.
TEST_F(BoxViewKeysTest, TheEditorsEditRowsHoldOnTheRealBox) {
  for (const box::testing::EditRowCase& c : box::testing::EditRowCases()) {
    SCOPED_TRACE(c.name);
    if (c.max_line_bytes) box::SetMaxLineBytesForTesting(c.max_line_bytes);
    box_.Model().SetText(c.before);
    ProcessEvents();
    box_.SetSelection(c.selection.anchor, c.selection.caret);
    for (const box::testing::EditStep& step : c.steps) {
      switch (step.kind) {
        case box::testing::EditStep::kKey:
          QTest::keyClick(&box_, QtKeyOf(step.key), ModifiersOf(step.modifiers));
          break;
        case box::testing::EditStep::kType:
          TypeText(QString::fromStdU16String(step.text));
          break;
        case box::testing::EditStep::kPaste:
          QApplication::clipboard()->setText(QString::fromStdU16String(step.text));
          QTest::keyClick(&box_, Qt::Key_V, Qt::ControlModifier);
          break;
      }
    }
    for (int i = 0; i < c.undos; ++i) QTest::keyClick(&box_, Qt::Key_Z, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Bytes(), c.after);
    box::SetMaxLineBytesForTesting(box::kMaxLineBytes);
  }
}

// "abc…789" 60 times and "汉字编码转换测试" 30 times are cut at the edge
// with no space; a listing breaks after a space.
TEST_F(BoxViewKeysTest, EndTakesTheWholeLineTheViewCut) {
  struct Case {
    const char* name;
    QString text;
    int end_from_line_end;  // where End leaves the caret, from the line's end
  } cases[] = {
      {"letters and digits cut at the edge", u"abcdefghijklmnopqrstuvwxyz0123456789"_s.repeated(60), 0},
      {"Chinese cut between two characters", u"汉字编码转换测试"_s.repeated(30), 0},
      {"a listing broken after a space: before the space", u"D6 D0 "_s.repeated(150), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paste(c.text);
    QTest::keyClick(&box_, Qt::Key_Home, Qt::ControlModifier);
    const BoxLines::Line first = box_.Lines().FirstLine();
    const BoxLines::Line second = Next(first);
    ASSERT_LT(first.end, c.text.size()) << "the text wraps";
    const int first_row = RowOf(box_.CharacterRect(first.start));
    const int line_end = first.end + c.end_from_line_end;

    QTest::keyClick(&box_, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(&box_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), c.text.left(line_end)) << "Shift+End selects the line";
    EXPECT_EQ(RowOf(box_.cursorRect()), first_row) << "the caret shows on the line it ends";

    QTest::keyClick(&box_, Qt::Key_End);
    EXPECT_EQ(Caret(), line_end);
    EXPECT_EQ(RowOf(box_.cursorRect()), first_row);
    EXPECT_GE(box_.cursorRect().left(), box_.CharacterRect(line_end - 1).right())
        << "after the line's last character";
    QTest::keyClick(&box_, Qt::Key_End);
    EXPECT_EQ(Caret(), line_end) << "End again stays";
    QTest::keyClick(&box_, Qt::Key_Home);
    EXPECT_EQ(Caret(), first.start) << "Home goes to the start of the line the caret shows on";
    QTest::keyClick(&box_, Qt::Key_End);
    QTest::keyClick(&box_, Qt::Key_Down);
    EXPECT_EQ(RowOf(box_.cursorRect()), first_row + 1) << "Down goes from the line the caret shows on";
    EXPECT_GT(Caret(), second.start);

    // Moved to the cut otherwise, the caret shows at the next line's start.
    QTest::keyClick(&box_, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&box_, Qt::Key_End);
    QTest::keyClick(&box_, Qt::Key_Right);
    QTest::keyClick(&box_, Qt::Key_Left);
    EXPECT_EQ(Caret(), line_end);
    if (c.end_from_line_end == 0) {
      EXPECT_EQ(RowOf(box_.cursorRect()), first_row + 1);
    }

    // Typing after End goes after the line's last character.
    QTest::keyClick(&box_, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&box_, Qt::Key_End);
    QTest::keyClicks(&box_, "X");
    QString expected = c.text;
    expected.insert(line_end, u'X');
    EXPECT_EQ(Bytes(), std::string(BytesOf(expected)));
  }
}

// A click past the end of a line the view cut puts the caret before its last
// character, as Qt's editor does: the line's end is the next line's place.
TEST_F(BoxViewKeysTest, AClickPastTheEndOfACutLineStaysOnIt) {
  Paste(u"abcdefghijklmnopqrstuvwxyz0123456789"_s.repeated(60));
  QTest::keyClick(&box_, Qt::Key_Home, Qt::ControlModifier);
  const BoxLines::Line first = box_.Lines().FirstLine();
  const QRect last = box_.CharacterRect(first.end - 1);
  QTest::mouseClick(box_.viewport(), Qt::LeftButton, {}, QPoint(box_.viewport()->width() - 2, last.center().y()));
  EXPECT_EQ(Caret(), first.end - 1);
  EXPECT_EQ(RowOf(box_.cursorRect()), RowOf(last));
}

// Words longer than any bound the view could set: 10,000 letters, or 6,000
// Chinese characters, between two short words.
TEST_F(BoxViewKeysTest, WordKeysAndDoubleClicksFindTheEndOfAnyWord) {
  struct Case {
    const char* name;
    QString word;
  } cases[] = {
      {"letters", u"x"_s.repeated(10000)},
      {"Chinese", u"中文"_s.repeated(3000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = u"ab "_s + c.word + u" cd"_s;
    Paste(text);
    const int start = 3;
    const int end = start + static_cast<int>(c.word.size());
    MoveCaretTo(start);
    QTest::keyClick(&box_, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Caret(), end + 1) << "Ctrl+Right: past the word and the space after it";
    QTest::keyClick(&box_, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Caret(), start) << "Ctrl+Left: back to the word's start";
    QTest::keyClick(&box_, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box_.CurrentSelection().Start(), start);
    EXPECT_EQ(box_.CurrentSelection().End(), end + 1);

    MoveCaretTo(0);
    const QRect inside = box_.CharacterRect(start + 5);
    QTest::mouseDClick(box_.viewport(), Qt::LeftButton, {}, inside.center());
    EXPECT_EQ(box_.CurrentSelection().Start(), start);
    EXPECT_EQ(box_.CurrentSelection().End(), end) << "a double click selects the whole word";
    EXPECT_EQ(Bytes(), std::string(BytesOf(text))) << "moving changes nothing";
  }
}

TEST_F(BoxViewKeysTest, SelectAllKeepsTheView) {
  struct Case {
    const char* name;
    double where;  // the caret's place in the text, before Ctrl+A
  } cases[] = {{"at the top", 0}, {"in the middle", 0.5}};
  const QString text = u"D6 D0 "_s.repeated(3000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paste(text);
    MoveCaretTo(static_cast<int>(c.where * text.size()));
    const int top = box_.verticalScrollBar()->value();  // the first position shown
    const QRect caret = box_.cursorRect();
    ASSERT_TRUE(box_.viewport()->rect().contains(caret));
    QTest::keyClick(&box_, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box_.CurrentSelection().Start(), 0);
    EXPECT_EQ(box_.CurrentSelection().End(), text.size());
    ProcessEvents();
    EXPECT_EQ(box_.verticalScrollBar()->value(), top) << "the view stays where it was";
  }
}

// A screen reader reads a long paragraph a line of the view at a time.
TEST_F(BoxViewKeysTest, AScreenReadersLineIsTheViewsLine) {
  const QString long_paragraph = u"D6 D0 "_s.repeated(150) + u"中文"_s.repeated(150);
  const QString text = long_paragraph + u"\nend"_s;
  Paste(text);
  QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(&box_)->textInterface();
  ASSERT_NE(reader, nullptr);
  const BoxLines::Line first = box_.Lines().FirstLine();
  const BoxLines::Line second = Next(first);
  BoxLines::Line last_of_paragraph = first;
  while (last_of_paragraph.end < long_paragraph.size()) last_of_paragraph = Next(last_of_paragraph);
  const int end_line = static_cast<int>(long_paragraph.size()) + 1;
  struct Case {
    const char* name;
    int offset;
    QString (QAccessibleTextInterface::*ask)(int, QAccessible::TextBoundaryType, int*, int*) const;
    int start, end;
  } cases[] = {
      {"inside the first line", 2, &QAccessibleTextInterface::textAtOffset, first.start, first.end},
      {"at a break: the line it starts", second.start, &QAccessibleTextInterface::textAtOffset, second.start,
       second.end},
      {"the line before", second.start + 1, &QAccessibleTextInterface::textBeforeOffset, first.start, first.end},
      {"the line after", 0, &QAccessibleTextInterface::textAfterOffset, second.start, second.end},
      {"a paragraph's last line holds its line break", last_of_paragraph.start + 1,
       &QAccessibleTextInterface::textAtOffset, last_of_paragraph.start, last_of_paragraph.end + 1},
      {"the text's last line", end_line + 1, &QAccessibleTextInterface::textAtOffset, end_line,
       static_cast<int>(text.size())},
      {"nothing after the last line", end_line, &QAccessibleTextInterface::textAfterOffset,
       static_cast<int>(text.size()), static_cast<int>(text.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int start = -1;
    int end = -1;
    const QString line = (reader->*c.ask)(c.offset, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(line, text.mid(c.start, c.end - c.start));
  }
  EXPECT_LT(second.end - second.start, 100) << "a line of the view, not the paragraph";
}

}  // namespace
}  // namespace quorbel::qt
