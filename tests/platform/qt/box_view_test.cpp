// The breaks a box's view makes where a line reaches the box's edge: they are
// the view's alone.  The bytes, the clipboard, the caret in bytes and a
// screen reader never see them, and the lines they make fill the box's width
// without passing it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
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
using quorbel::testing::Str;

// "D6 D0 " for 中, 150 times: a listing of 900 characters.
const std::string kListing = Repeat("D6 D0 ", 150);
// 中文 300 times: no space, so the view breaks between any two characters.
const std::string kChinese = Repeat("\xD6\xD0\xCE\xC4", 150);

class BoxViewTest : public EditBoxTest {
 protected:
  void Show(const std::string& bytes) {
    box_.Model().SetText(bytes);
    ProcessEvents();
  }

  // Every line the view makes of the text, first to last.
  std::vector<BoxLines::Line> AllLines() {
    std::vector<BoxLines::Line> lines{box_.Lines().FirstLine()};
    for (BoxLines::Line line = lines.back(); box_.Lines().NextLine(&line);) lines.push_back(line);
    return lines;
  }

  // The lines cover the text in order; each fits the box's width (spaces
  // and tabs may hang past it); a line the view broke either ends after a space or
  // a CJK character, or could not take its next character.
  void ExpectLinesFitTheWidth() {
    BoxLines& lines = box_.Lines();
    const QString all = box_.toPlainText();
    int expected_start = 0;
    for (const BoxLines::Line& line : AllLines()) {
      ASSERT_EQ(line.start, expected_start) << "the lines cover the text in order";
      const std::u16string_view text = lines.TextOf(line);
      const std::u16string text_copy(text);
      std::size_t shown = text_copy.size();
      while (shown > 0 && (text_copy[shown - 1] == u' ' || text_copy[shown - 1] == u'\t')) --shown;
      const qreal width = lines.XOf(text_copy, shown);
      EXPECT_LE(width, lines.Width()) << "line at " << line.start << " passes the edge";
      const bool paragraph_ends = line.end == all.size() || all[line.end] == u'\n';
      if (!paragraph_ends) {
        EXPECT_GT(line.end, line.start) << "a line the view broke is not empty";
        const char16_t last = text_copy.back();
        const char16_t next = all[line.end].unicode();
        const bool at_a_chance = last == u' ' || last >= 0x2E80 || next >= 0x2E80;
        if (!at_a_chance) {
          EXPECT_GT(lines.XOf(text_copy, text_copy.size()) + lines.Advance(next), lines.Width())
              << "line at " << line.start << " was cut before the edge";
        }
      }
      expected_start = paragraph_ends ? line.end + 1 : line.end;
    }
    EXPECT_EQ(expected_start, all.size() + 1);
  }
};

TEST_F(BoxViewTest, LinesFillTheWidthWithoutPassingIt) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a listing breaks after a space: a piece is never cut", kListing},
      {"a run without spaces is cut where it reaches the edge", Repeat("WiW1", 200)},
      {"Chinese breaks between any two characters", kChinese},
      {"several paragraphs, an empty one among them", kListing + "\r\n\r\n" + kChinese + "\r\nend"},
      {"tabs and stand-ins", Repeat("a\tb\xFF\r", 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.bytes);
    ASSERT_GT(AllLines().size(), 4u) << "the text is long enough to wrap";
    ExpectLinesFitTheWidth();
    EXPECT_EQ(box_.toPlainText(), ViewOf(c.bytes)) << "the breaks are not in the text";
  }
  // A narrower box breaks the same text anew.
  Show(kListing);
  const std::size_t wide = AllLines().size();
  box_.resize(200, 128);
  ProcessEvents();
  EXPECT_GT(AllLines().size(), wide);
  ExpectLinesFitTheWidth();
  const BoxLines::Line first = box_.Lines().FirstLine();
  EXPECT_EQ(box_.toPlainText()[first.end - 1], u' ') << "the listing still breaks after a space";
}

TEST_F(BoxViewTest, CopyAcrossABreakCarriesNoBreak) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"a listing", kListing}, {"Chinese", kChinese}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.bytes);
    const BoxLines::Line first = box_.Lines().FirstLine();
    box_.SetSelection(first.end - 3, first.end + 3);
    QTest::keyClick(&box_, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, ViewOf(c.bytes).mid(first.end - 3, 6));
    EXPECT_FALSE(copied.contains(u'\n'));
    EXPECT_EQ(Bytes(), c.bytes) << "copying changes nothing";
  }
}

// The caret crosses a break by the arrows, Home and End, and a click; in
// Chinese each character is two bytes, so a wrong place shows in the bytes.
TEST_F(BoxViewTest, TheCaretCrossesABreakOnTheRightByte) {
  Show(kChinese);
  const BoxLines::Line first = box_.Lines().FirstLine();
  BoxLines::Line second = first;
  ASSERT_TRUE(box_.Lines().NextLine(&second));
  const auto byte = [](int position) { return static_cast<std::size_t>(2 * position); };

  MoveCaretTo(first.end - 1);
  const int first_row = box_.cursorRect().top();
  QTest::keyClick(&box_, Qt::Key_Right);
  EXPECT_EQ(box_.Model().Selection().caret, byte(first.end));
  EXPECT_GT(box_.cursorRect().top(), first_row) << "the caret stands on the second line";
  QTest::keyClick(&box_, Qt::Key_Right);
  EXPECT_EQ(box_.Model().Selection().caret, byte(first.end + 1));
  QTest::keyClick(&box_, Qt::Key_Left);
  QTest::keyClick(&box_, Qt::Key_Left);
  EXPECT_EQ(box_.Model().Selection().caret, byte(first.end - 1));
  EXPECT_EQ(box_.cursorRect().top(), first_row);

  QTest::keyClick(&box_, Qt::Key_Down);
  EXPECT_GE(box_.CurrentSelection().caret, second.start);
  EXPECT_LE(box_.CurrentSelection().caret, second.end);
  QTest::keyClick(&box_, Qt::Key_Home);
  EXPECT_EQ(box_.Model().Selection().caret, byte(second.start));
  QTest::keyClick(&box_, Qt::Key_End);
  EXPECT_EQ(box_.Model().Selection().caret, byte(second.end)) << "End goes after the line's last character";
  QTest::keyClick(&box_, Qt::Key_Up);
  EXPECT_LT(box_.CurrentSelection().caret, first.end);

  // A click on the left half of the third character of the second line.
  const QRect third = box_.CharacterRect(second.start + 2);
  QTest::mouseClick(box_.viewport(), Qt::LeftButton, {}, QPoint(third.left() + 1, third.center().y()));
  EXPECT_EQ(box_.Model().Selection().caret, byte(second.start + 2));
  // Shift+click back on the first line selects across the break, in bytes.
  const QRect on_first = box_.CharacterRect(first.start + 1);
  QTest::mouseClick(box_.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(on_first.left() + 1, on_first.center().y()));
  EXPECT_EQ(box_.Model().Selection().anchor, byte(second.start + 2));
  EXPECT_EQ(box_.Model().Selection().caret, byte(first.start + 1));
}

TEST_F(BoxViewTest, TypingNextToABreak) {
  struct Case {
    const char* name;
    int offset;  // from the first break
  } cases[] = {
      {"before the last character of the first line", -1},
      {"at the break", 0},
      {"after the first character of the second line", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(kChinese);
    const int at = box_.Lines().FirstLine().end + c.offset;
    MoveCaretTo(at);
    QTest::keyClicks(&box_, "x");
    Commit(&box_, u"中"_s);
    std::string expected = kChinese;
    expected.insert(static_cast<std::size_t>(2 * at), "x\xD6\xD0");
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(box_.Model().Selection().caret, static_cast<std::size_t>(2 * at + 3));
    EXPECT_EQ(box_.toPlainText(), ViewOf(expected));
    ExpectLinesFitTheWidth();
    QTest::keyClick(&box_, Qt::Key_Backspace);
    QTest::keyClick(&box_, Qt::Key_Backspace);
    EXPECT_EQ(Bytes(), kChinese) << "Backspace takes back what was typed";
  }
}

// Stand-ins typed in a row (each the byte F7) join into characters of two
// bytes, which the box shows in their place while it is still taking the
// user's change; the lines after them are measured as they now read.
TEST_F(BoxViewTest, CharactersJoinedByTypingAreMeasuredAsShown) {
  box_.resize(24, 128);  // about two characters a line
  const std::string before = "??\xD6;;'\xE2*D\xD0" "a";
  Show(before);
  MoveCaretTo(5);  // after "??", the stand-in of D6 and ";;"
  Commit(&box_, QString(4, QChar(0xF7F7)));
  EXPECT_EQ(Bytes(), "??\xD6;;\xF7\xF7\xF7\xF7'\xE2*D\xD0" "a");
  ExpectLinesFitTheWidth();
}

TEST_F(BoxViewTest, APasteThatMakesALineCrossManyBreaks) {
  Show("ab\r\ncd");
  MoveCaretTo(1);
  QApplication::clipboard()->setText(u"中"_s.repeated(2000) + u"x"_s);
  QTest::keyClick(&box_, Qt::Key_V, Qt::ControlModifier);
  const std::string expected = "a" + Repeat("\xD6\xD0", 2000) + "x" + "b\r\ncd";
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(box_.Model().Selection().caret, 1u + 4000u + 1u);
  EXPECT_GT(AllLines().size(), 40u);
  ExpectLinesFitTheWidth();
  EXPECT_TRUE(box_.viewport()->rect().contains(box_.cursorRect())) << "the caret is in view";
  QTest::keyClick(&box_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), "ab\r\ncd") << "undo takes the whole paste back";
}

// The context menu's commands and a drop of text are the user's edits, and
// become code page 936 bytes like typing.
TEST_F(BoxViewTest, TheContextMenuAndADropEditTheBytes) {
  Show("ab\xD6\xD0");
  box_.SetSelection(0, 2);
  const auto run_menu_command = [this](const QString& text) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box_.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box_.viewport(), &event);
    QMenu* menu = box_.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr) << "a context menu opens";
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text() == text) chosen = action;
    }
    ASSERT_NE(chosen, nullptr) << text.toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << text.toStdString();
    chosen->trigger();
    menu->close();
    delete menu;
  };
  run_menu_command(u"Cu&t"_s);
  EXPECT_EQ(Bytes(), "\xD6\xD0");
  EXPECT_EQ(QApplication::clipboard()->text(), u"ab"_s);
  MoveCaretTo(1);
  run_menu_command(u"&Paste"_s);
  EXPECT_EQ(Bytes(), "\xD6\xD0" "ab");
  run_menu_command(u"&Undo"_s);
  EXPECT_EQ(Bytes(), "\xD6\xD0");

  // Text dropped from elsewhere lands where it is dropped.
  QMimeData data;
  data.setText(u"文\n"_s);
  const QPoint start = box_.CharacterRect(0).topLeft() + QPoint(1, 2);
  QDragEnterEvent enter(start, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box_.viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(start, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box_.viewport(), &drop);
  EXPECT_EQ(Bytes(), "\xCE\xC4\r\n\xD6\xD0");
}

TEST_F(BoxViewTest, AScreenReaderReadsTheTextWithoutTheViewsBreaks) {
  Show(kListing + "\r\n" + kChinese);
  ASSERT_GT(AllLines().size(), 4u);
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&box_);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->role(), QAccessible::EditableText);
  QAccessibleTextInterface* text = box->textInterface();
  ASSERT_NE(text, nullptr);
  const QString plain = box_.toPlainText();
  EXPECT_EQ(text->characterCount(), plain.size());
  EXPECT_EQ(text->text(0, text->characterCount()), plain);
  EXPECT_EQ(box->text(QAccessible::Value), plain);
  const BoxLines::Line first = box_.Lines().FirstLine();
  EXPECT_EQ(text->text(first.end - 3, first.end + 3), plain.mid(first.end - 3, 6));

  // Its selection and caret are the box's, in bytes once read by the box.
  const int chinese = static_cast<int>(kListing.size()) + 1;  // after the line break
  text->setSelection(0, chinese + 1, chinese + 3);
  EXPECT_EQ(box_.Model().Selection().anchor, kListing.size() + 2 + 2);
  EXPECT_EQ(box_.Model().Selection().caret, kListing.size() + 2 + 6);
  EXPECT_EQ(text->cursorPosition(), chinese + 3);

  // What it writes is the user's input: code page 936 bytes.
  box->editableTextInterface()->insertText(0, u"文"_s);
  EXPECT_EQ(Bytes(), "\xCE\xC4" + kListing + "\r\n" + kChinese);
}

// A box without the focus keeps its selection shown, in the palette's
// inactive highlight, as Qt's own editors do.
TEST_F(BoxViewTest, TheSelectionStaysShownWithoutTheFocus) {
  Show("abcdefgh");
  QPalette palette = box_.palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 160, 0));
  box_.setPalette(palette);
  box_.SetSelection(0, 6);
  QWidget other;
  other.show();
  other.setFocus();
  QApplication::setActiveWindow(&other);
  ProcessEvents();
  ASSERT_FALSE(box_.hasFocus());
  const QImage shot = box_.viewport()->grab().toImage();
  const QRect selected = box_.CharacterRect(1);
  EXPECT_EQ(shot.pixelColor(selected.left() + 1, selected.bottom() - 1), QColor(0, 160, 0));
}

// What a screen reader asks at an offset on every arrow key: the character
// (a pair whole), the word as a double click takes it (a Chinese run
// without the space after it), the view's line, the paragraph with its
// line break; before and after are the ones next to it.
TEST_F(BoxViewTest, AScreenReadersCharacterWordAndParagraphAtAnOffset) {
  Show("ab \xD6\xD0\xCE\xC4 cd\r\nnext");
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&box_)->textInterface();
  ASSERT_NE(text, nullptr);
  struct Case {
    const char* name;
    int offset;
    QAccessible::TextBoundaryType type;
    int side;  // -1 before, 0 at, 1 after
    QString expected;
    int start, end;
  } const cases[] = {
      {"the character at", 3, QAccessible::CharBoundary, 0, u"中"_s, 3, 4},
      {"the character after", 3, QAccessible::CharBoundary, 1, u"文"_s, 4, 5},
      {"a Chinese word, without its space", 4, QAccessible::WordBoundary, 0, u"中文"_s, 3, 5},
      {"the word before it", 4, QAccessible::WordBoundary, -1, u"ab"_s, 0, 2},
      {"a word of letters", 0, QAccessible::WordBoundary, 0, u"ab"_s, 0, 2},
      {"the paragraph with its line break", 1, QAccessible::ParagraphBoundary, 0, u"ab 中文 cd\n"_s, 0, 9},
      {"the paragraph after", 1, QAccessible::ParagraphBoundary, 1, u"next"_s, 9, 13},
      {"at the text's end, nothing", 13, QAccessible::CharBoundary, 0, QString(), 13, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int start = -1;
    int end = -1;
    const QString got = c.side < 0   ? text->textBeforeOffset(c.offset, c.type, &start, &end)
                        : c.side > 0 ? text->textAfterOffset(c.offset, c.type, &start, &end)
                                     : text->textAtOffset(c.offset, c.type, &start, &end);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

}  // namespace
}  // namespace quorbel::qt
