// The mouse's habits in a box's view beyond a click: a drag that selects
// held above or below the box scrolls on by itself, and a triple click
// selects the paragraph, as a plain-text editor does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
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
      const EditBox::Selection cursor = box_.CurrentSelection();
      return cursor.End() - cursor.Start();
    };
    const int after_move = reach();
    EXPECT_TRUE(WaitFor([&] { return reach() > after_move + 10 * 8; })) << "scrolled ten lines on, held still";
    EXPECT_EQ(box_.CurrentSelection().anchor, pressed) << "the press's end of the selection stays";
    // Back inside the box, it stops: the selection is where the mouse is.
    const QPoint inside(10, Viewport()->height() / 2);
    QTest::mouseMove(Viewport(), inside);
    const int back_inside = box_.CurrentSelection().caret;
    QTest::qWait(300);
    EXPECT_EQ(box_.CurrentSelection().caret, back_inside) << "no scrolling with the mouse inside";
    // Out again, then released there: it stops too.
    QTest::mouseMove(Viewport(), QPoint(10, outside));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(10, outside));
    const int released = box_.CurrentSelection().caret;
    QTest::qWait(300);
    EXPECT_EQ(box_.CurrentSelection().caret, released) << "no scrolling after the release";
    const EditBox::Selection cursor = box_.CurrentSelection();
    EXPECT_EQ(testing::Str(box_.Model().Bytes()), ManyLines()) << "selecting changes no byte";
    EXPECT_GT(cursor.End() - cursor.Start(), after_move);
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
    const EditBox::Selection word = box_.CurrentSelection();
    EXPECT_FALSE(word.Empty()) << "the double click selects a word, as before";
    EXPECT_LT(word.End() - word.Start(), 10);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, point);
    const EditBox::Selection cursor = box_.CurrentSelection();
    EXPECT_EQ(cursor.Start(), c.from);
    EXPECT_EQ(cursor.End(), c.to);
  }
  // A click after a double click somewhere else is a click.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, At(8));
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(length - 2));
  EXPECT_TRUE(box_.CurrentSelection().Empty());
  EXPECT_EQ(Bytes(), bytes) << "selecting changes no byte";
}

// The wheel: a fine wheel's or a touchpad's small steps add up to lines, and
// with Ctrl or Shift held a notch scrolls a page, as in Qt's editor.
TEST_F(BoxViewMouseTest, TheWheelsSmallStepsAddUpAndCtrlOrShiftScrollAPage) {
  struct Case {
    const char* name;
    int delta;  // eighths of a degree, 120 a notch
    int times;
    Qt::KeyboardModifiers modifiers;
    int lines;  // scrolled, in lines of a wheel setting of three a notch
  } const cases[] = {
      {"a notch", -120, 1, {}, 3},
      {"four steps of a quarter notch", -30, 4, {}, 3},
      {"a step of a quarter notch waits for more", -30, 1, {}, 0},
      {"Ctrl and a notch: a page", -120, 1, Qt::ControlModifier, -1},
      {"Shift and a notch: a page", -120, 1, Qt::ShiftModifier, -1},
  };
  QApplication::setWheelScrollLines(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(ManyLines());
    const int page = box_.Editor().VisibleRows();
    for (int i = 0; i < c.times; ++i) {
      QWheelEvent wheel(QPointF(10, 10), Viewport()->mapToGlobal(QPointF(10, 10)), QPoint(0, 0), QPoint(0, c.delta),
                        Qt::NoButton, c.modifiers, Qt::NoScrollPhase, false);
      QApplication::sendEvent(Viewport(), &wheel);
    }
    const int lines = c.lines < 0 ? page : c.lines;
    EXPECT_EQ(box_.Editor().TopLine().start, box_.Editor().Document().ParagraphStart(lines));
  }
}

// A drag after a double click goes on by whole words.
TEST_F(BoxViewMouseTest, ADragAfterADoubleClickGoesByWords) {
  Show("abc def ghi jkl");
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(5));
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, At(5));
  QMouseEvent move(QEvent::MouseMove, At(13), Viewport()->mapToGlobal(At(13)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(Viewport(), &move);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, At(13));
  EXPECT_EQ(box_.CurrentSelection(), (EditBox::Selection{4, 15})) << "from \"def\" to the end of \"jkl\"";
}

}  // namespace
}  // namespace quorbel::qt
