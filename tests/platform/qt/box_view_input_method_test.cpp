// What a user types reaches a box whole: the input method's text being
// composed is shown inline at the caret, as the text will stand once
// committed, and never reaches the document, the bytes or a screen reader;
// a character outside the basic plane, typed by a key or committed by an
// input method, becomes "?" as any character the code page cannot hold.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTextCharFormat>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/edit_box_fixture.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/view_text.h"

namespace quorbel::qt {
namespace {

using namespace Qt::StringLiterals;
using quorbel::testing::Commit;
using quorbel::testing::ProcessEvents;
using quorbel::testing::Repeat;
using Attributes = QList<QInputMethodEvent::Attribute>;

// A look of the composed text that draws nothing of its own.
QInputMethodEvent::Attribute Plain(int start, int length) {
  return {QInputMethodEvent::TextFormat, start, length, QTextCharFormat()};
}

QInputMethodEvent::Attribute Underlined(int start, int length) {
  QTextCharFormat format;
  format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  return {QInputMethodEvent::TextFormat, start, length, format};
}

class BoxViewInputMethodTest : public EditBoxTest {
 protected:
  void Show(const std::string& bytes) {
    box_.Model().SetText(bytes);
    ProcessEvents();
  }
  void Compose(const QString& preedit, const Attributes& attributes) {
    QInputMethodEvent event(preedit, attributes);
    QApplication::sendEvent(&box_, &event);
  }
  QImage Shot() {
    ProcessEvents();
    return box_.viewport()->grab().toImage();
  }
  // Where the input method puts its candidate window: the rectangle it asks
  // the focused widget for, as the platform asks it.
  QRect CandidatePlace() {
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QApplication::sendEvent(&box_, &query);
    return query.value(Qt::ImCursorRectangle).toRect();
  }
  QString ScreenReaderText() {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&box_)->textInterface();
    return text->text(0, text->characterCount());
  }
};

// The view while composing is the view once committed, pixel for pixel:
// the text after the caret pushed aside, and the caret's paragraph wrapping
// with it as the rest of the line does.
TEST_F(BoxViewInputMethodTest, TheComposedTextIsShownWhereItWillStand) {
  const std::string run = Repeat("abcdefghijklmnopqrstuvwxyz0123456789", 10);  // no space: cut at the edge
  const std::string listing = Repeat("D6 D0 ", 40);
  struct Case {
    const char* name;
    std::string bytes;
    int caret;  // negative: this far before the first line's end
    QString preedit;
  } cases[] = {
      {"in the middle of a short line", "abcdefghij", 3, u"你好"_s},
      {"at a cut of a long line: the rest wraps on", run, -1, u"你好"_s},
      {"a long composition near the right edge wraps itself", listing, -2, u"你好世界你好世界你好世界你好"_s},
      {"a composition that wraps pushes the next paragraph down", "ab\r\ncd\r\nef", 1,
       u"你好世界你好世界你好世界你好世界你好世界你好世界"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.bytes);
    // Without the focus, neither the caret nor the composition's cursor
    // shows, so that only the text is compared.
    box_.clearFocus();
    const int caret = c.caret >= 0 ? c.caret : box_.Lines().FirstLine().end + c.caret;
    MoveCaretTo(caret);
    const QString before_text = box_.toPlainText();
    const QImage before = Shot();
    const QRect after_caret = box_.CharacterRect(caret);

    Compose(c.preedit, {Plain(0, static_cast<int>(c.preedit.size()))});
    const QImage composing = Shot();
    EXPECT_NE(composing, before);
    EXPECT_NE(box_.CharacterRect(caret), after_caret) << "the character after the caret moved";
    EXPECT_EQ(box_.toPlainText(), before_text) << "the composition is not in the document";
    EXPECT_EQ(Bytes(), c.bytes) << "nor in the bytes";
    EXPECT_EQ(ScreenReaderText(), before_text) << "nor in what a screen reader reads";
    EXPECT_EQ(box_.CurrentSelection().caret, caret);

    Commit(&box_, c.preedit);
    EXPECT_EQ(Shot(), composing) << "committed, the text stands where it was shown";
    const QString after = before_text.left(caret) + c.preedit + before_text.mid(caret);
    EXPECT_EQ(box_.toPlainText(), after) << "commit stays as it is";
  }
}

TEST_F(BoxViewInputMethodTest, TheComposedTextIsUnderlinedAsTheInputMethodAsks) {
  Show("abcdefghij");
  box_.clearFocus();
  MoveCaretTo(3);
  const int caret_x = box_.CharacterRect(3).left();
  const QString preedit = u"你好"_s;
  Compose(preedit, {Plain(0, 2)});
  const QImage plain = Shot();
  // The character after the caret stands after the composition, whose two
  // characters are as wide.
  const QRect after = box_.CharacterRect(3);
  const qreal width = (after.left() - caret_x) / 2.0;
  struct Case {
    const char* name;
    Attributes attributes;
    int from, to;  // the composed characters whose pixels change
  } cases[] = {
      {"an underline on its first character only", {Plain(0, 2), Underlined(0, 1)}, 0, 1},
      {"an underline on all of it", {Underlined(0, 2)}, 0, 2},
      {"no look asked for: all of it underlined", {}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compose(preedit, c.attributes);
    const QImage underlined = Shot();
    int changed_from = underlined.width();
    int changed_to = -1;
    int lowest = -1;
    for (int y = 0; y < underlined.height(); ++y) {
      for (int x = 0; x < underlined.width(); ++x) {
        if (underlined.pixel(x, y) == plain.pixel(x, y)) continue;
        changed_from = std::min(changed_from, x);
        changed_to = std::max(changed_to, x);
        lowest = std::max(lowest, y);
      }
    }
    ASSERT_GE(changed_to, 0) << "an underline shows";
    EXPECT_NEAR(changed_from, caret_x + c.from * width, 2);
    EXPECT_NEAR(changed_to, caret_x + c.to * width, 2);
    EXPECT_GT(lowest, after.top() + after.height() / 2) << "under the text";
    EXPECT_LE(lowest, after.bottom());
  }
  // A click ends the composition: the text after the caret is back.
  QTest::mouseClick(box_.viewport(), Qt::LeftButton, {}, box_.CharacterRect(1).center());
  EXPECT_EQ(box_.CharacterRect(3).left(), caret_x);
  EXPECT_EQ(Bytes(), "abcdefghij");
}

TEST_F(BoxViewInputMethodTest, TheCandidateWindowFollowsTheCompositionsCursor) {
  const std::string listing = Repeat("D6 D0 ", 40);
  Show(listing);
  const int caret = box_.Lines().FirstLine().end - 2;
  MoveCaretTo(caret);
  const QRect at_caret = CandidatePlace();
  const QString preedit = u"你好世界你好世界你好世界你好"_s;  // wraps to the next row
  struct Case {
    const char* name;
    int cursor;
    bool next_row;
  } cases[] = {
      {"at the composition's start: the caret's place", 0, false},
      {"after its first character: one character on", 1, false},
      {"at its end, on the row it wrapped to", static_cast<int>(preedit.size()), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compose(preedit, {Underlined(0, static_cast<int>(preedit.size())),
                      {QInputMethodEvent::Cursor, c.cursor, 1, QVariant()}});
    const QRect rect = CandidatePlace();
    EXPECT_EQ(rect.top() > at_caret.top(), c.next_row);
    if (c.cursor == 0) {
      EXPECT_EQ(rect.topLeft(), at_caret.topLeft());
    }
    if (c.cursor == 1) {
      EXPECT_EQ(rect.top(), at_caret.top());
      EXPECT_GT(rect.left(), at_caret.left());
    }
    // The cursor is drawn where the rectangle is, and only while shown.
    const QImage shown = Shot();
    Compose(preedit, {Underlined(0, static_cast<int>(preedit.size())),
                      {QInputMethodEvent::Cursor, c.cursor, 0, QVariant()}});
    const QImage hidden = Shot();
    const QRect place = rect.translated(-box_.viewport()->pos()).adjusted(-1, 0, 1, 0);
    bool drawn = false;
    for (int x = place.left(); x <= place.right(); ++x) {
      drawn = drawn || shown.pixel(x, place.center().y()) != hidden.pixel(x, place.center().y());
    }
    EXPECT_TRUE(drawn) << "the composition's cursor is drawn there";
  }
  Commit(&box_, QString());
  EXPECT_EQ(Bytes(), listing) << "an empty commit leaves the text as it was";
}

// The composition's rows are broken by the rule of the paragraphs' lines: a
// paragraph's text broken as a string gives the lines the view keeps.
TEST_F(BoxViewInputMethodTest, AStringBreaksAsTheSameParagraphDoes) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a listing, broken after spaces", Repeat("D6 D0 ", 150)},
      {"a run without spaces, cut at the edge", Repeat("WiW1", 200)},
      {"Chinese, broken between any two characters", Repeat("\xD6\xD0\xCE\xC4", 150)},
      {"tabs, stand-ins and spaces hanging past the edge", Repeat("a\tb\xFF\r   ", 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.bytes);
    const QString text = box_.toPlainText();
    std::vector<int> kept{0};
    for (BoxLines::Line line = box_.Lines().FirstLine(); box_.Lines().NextLine(&line);) kept.push_back(line.start);
    ASSERT_GT(kept.size(), 4u);
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    EXPECT_EQ(box_.Lines().BreakText(units, 1000), kept);
    EXPECT_EQ(box_.Lines().BreakText(units, 3), std::vector<int>(kept.begin(), kept.begin() + 3)) << "at most 3 lines";
  }
}

// A key's text or a commit of one character outside the basic plane: one
// character the code page cannot hold, "?", and nothing lost around it.
TEST_F(BoxViewInputMethodTest, ACharacterOutsideTheBasicPlaneIsTypedAsOne) {
  const auto key = [this](const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&box_, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&box_, &release);
  };
  const auto commit = [this](const QString& text) { Commit(&box_, text); };
  struct Case {
    const char* name;
    std::function<void(const QString&)> type;
    QString character;
    std::string bytes;  // of x, the character, y
  } cases[] = {
      {"an emoji by a key", key, u"😀"_s, "x?y"},
      {"an ideograph of plane 2 by a key", key, u"𠀀"_s, "x?y"},
      {"an emoji committed by an input method", commit, u"😀"_s, "x?y"},
      {"an ideograph of plane 2 committed", commit, u"𠀀"_s, "x?y"},
      {"Thai by a key, as before", key, u"ก"_s, "x?y"},
      {"a lone surrogate is no character: nothing typed", key, QString(QChar(0xD83D)), "xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("");
    box_.setFocus();
    key(u"x"_s);
    c.type(c.character);
    key(u"y"_s);
    EXPECT_EQ(Bytes(), c.bytes);
  }
}

}  // namespace
}  // namespace quorbel::qt
