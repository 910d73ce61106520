// The mouse's habits in a box's view beyond a click: a drag that selects
// held above or below the box scrolls on by itself, and a triple click
// selects the paragraph, as a plain-text editor does.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "platform/qt/edit_box_fixture.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/view_text.h"

namespace quorbel::qt {
namespace {

using quorbel::testing::ProcessEvents;

// 300 short paragraphs: far more than the box shows.
std::string ManyLines() {
  std::string out;
  for (int i = 0; i < 300; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

class BoxViewMouseTest : public EditBoxTest {
 protected:
  void Show(const std::string& bytes) {
    box_.Model().SetText(bytes);
    ProcessEvents();
  }
  QWidget* Viewport() { return box_.viewport(); }
  QPoint At(int position) { return box_.CharacterRect(position).center(); }
  // Lets the view's timers run until `done` holds, for at most a few
  // seconds; false if it never did.
  template <typename Done>
  bool WaitFor(Done done) {
    return QTest::qWaitFor(done, 5000);
  }
};

TEST_F(BoxViewMouseTest, ADragHeldOutsideTheBoxScrollsOnWithoutMoves) {
  struct Case {
    const char* name;
    bool below;
  } cases[] = {{"held below the box, the selection grows down", true},
               {"held above the box, the selection grows up", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(ManyLines());
    const int length = box_.toPlainText().size();
    if (!c.below) {
      MoveCaretTo(length);  // the view shows the end
      ProcessEvents();
    }
    const int pressed = c.below ? 0 : length;
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, At(pressed));
    const int outside = c.below ? Viewport()->height() + 30 : -30;
    QTest::mouseMove(Viewport(), QPoint(10, outside));
    ProcessEvents();
    // One move reaches one line past the edge; held there, the timer goes on.
    const auto reach = [&] {
      const QTextCursor cursor = box_.textCursor();
      return cursor.selectionEnd() - cursor.selectionStart();
    };
    const int after_move = reach();
    EXPECT_TRUE(WaitFor([&] { return reach() > after_move + 10 * 8; })) << "scrolled ten lines on, held still";
    EXPECT_EQ(box_.textCursor().anchor(), pressed) << "the press's end of the selection stays";
    // Back inside the box, it stops: the selection is where the mouse is.
    const QPoint inside(10, Viewport()->height() / 2);
    QTest::mouseMove(Viewport(), inside);
    const int back_inside = box_.textCursor().position();
    QTest::qWait(300);
    EXPECT_EQ(box_.textCursor().position(), back_inside) << "no scrolling with the mouse inside";
    // Out again, then released there: it stops too.
    QTest::mouseMove(Viewport(), QPoint(10, outside));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(10, outside));
    const int released = box_.textCursor().position();
    QTest::qWait(300);
    EXPECT_EQ(box_.textCursor().position(), released) << "no scrolling after the release";
    const QTextCursor cursor = box_.textCursor();
    EXPECT_EQ(testing::Str(box_.Model().Bytes()), ManyLines()) << "selecting changes no byte";
    EXPECT_GT(cursor.selectionEnd() - cursor.selectionStart(), after_move);
  }
}

TEST_F(BoxViewMouseTest, ATripleClickSelectsTheParagraphWithItsLineEnd) {
  // A first paragraph that wraps over several lines, then a short one.
  const std::string first = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron";
  const std::string bytes = first + first + "\r\nlast words";
  Show(bytes);
  const int first_end = static_cast<int>(2 * first.size());
  const int length = box_.toPlainText().size();
  ASSERT_LT(box_.Lines().FirstLine().end, first_end) << "the first paragraph wraps";
  struct Case {
    const char* name;
    int clicked;  // a position in the line clicked
    int from, to;
  } cases[] = {
      {"on the first line of a wrapped paragraph", 8, 0, first_end + 1},
      {"on a later line of it: the whole paragraph still", box_.Lines().FirstLine().end + 3, 0, first_end + 1},
      {"on the last paragraph, which has no line end", length - 2, first_end + 1, length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveCaretTo(0);
    const QPoint point = At(c.clicked);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, point);
    const QTextCursor word = box_.textCursor();
    EXPECT_TRUE(word.hasSelection()) << "the double click selects a word, as before";
    EXPECT_LT(word.selectionEnd() - word.selectionStart(), 10);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, point);
    const QTextCursor cursor = box_.textCursor();
    EXPECT_EQ(cursor.selectionStart(), c.from);
    EXPECT_EQ(cursor.selectionEnd(), c.to);
  }
  // A click after a double click somewhere else is a click.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, At(8));
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(length - 2));
  EXPECT_FALSE(box_.textCursor().hasSelection());
  EXPECT_EQ(Bytes(), bytes) << "selecting changes no byte";
}

}  // namespace
}  // namespace quorbel::qt
