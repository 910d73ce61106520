// The mouse's habits in a box's view beyond a click: a drag that selects
// held above or below the box scrolls on by itself, and a triple click
// selects the paragraph, as a plain-text editor does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/box/mouse_rows.h"
#include "platform/qt/edit_box_fixture.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/view_text.h"

namespace quorbel::qt {
namespace {

using namespace Qt::StringLiterals;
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
  // Where a place of the editor's mouse rows is on the view.
  QPoint PointOf(const box::testing::MousePlace& place) {
    const QRect character = box_.CharacterRect(place.index);
    const QPoint on(character.left() + 2, character.center().y());
    switch (place.where) {
      case box::testing::MousePlace::kOn:
        return on;
      case box::testing::MousePlace::kPastRowEnd:
        return {box_.CharacterRect(box_.Editor().LineAt(place.index).end).left() + 30, on.y()};
      case box::testing::MousePlace::kBelowText:
        break;
    }
    const QRect end = box_.CharacterRect(box_.Length());
    return {on.x(), end.bottom() + end.height()};
  }
  void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                 std::uint64_t time) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, Viewport()->mapToGlobal(at), button, buttons, modifiers);
    event.setTimestamp(time);
    QApplication::sendEvent(Viewport(), &event);
  }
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

// A double click selects what a double click in Qt's own plain-text editor
// selects, beside it on the same screen, at every character of each text.
TEST_F(BoxViewMouseTest, ADoubleClickSelectsWhatQtsEditorSelects) {
  QPlainTextEdit reference;
  reference.setFont(box_.font());
  reference.resize(box_.size());
  reference.show();
  // Double clicks one after another at the same place would be triple
  // clicks: a short interval, waited out between them.
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(30);
  std::uint64_t now = 100000;
  const QString texts[] = {u"我在公园里散步，天气很好"_s, u"don't stop, x1.5y ab_cd"_s, u"a  b.c;d 汉字。ok"_s};
  for (const QString& text : texts) {
    Show(std::string(BytesOf(text)));
    reference.setPlainText(text);
    for (int i = 0; i < text.size(); ++i) {
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(text).arg(i).toStdString());
      QTextCursor place(reference.document());
      place.setPosition(i);
      const QRect there = reference.cursorRect(place);
      QTest::qWait(40);
      // A quarter into the character, where either box puts the caret before it.
      const int quarter = std::max(1, reference.fontMetrics().horizontalAdvance(text[i]) / 4);
      QTest::mouseDClick(reference.viewport(), Qt::LeftButton, {}, QPoint(there.left() + quarter, there.center().y()));
      const QTextCursor selected = reference.textCursor();
      // A double click of our box's: its presses far from the last one's
      // time, so that it is no triple click.
      now += 10000;
      const QPoint at(box_.CharacterRect(i).left() + quarter, box_.CharacterRect(i).center().y());
      SendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, {}, now);
      SendMouse(QEvent::MouseButtonRelease, at, Qt::NoButton, {}, now + 10);
      SendMouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, {}, now + 50);
      SendMouse(QEvent::MouseButtonRelease, at, Qt::NoButton, {}, now + 60);
      const EditBox::Selection ours = box_.CurrentSelection();
      EXPECT_EQ(ours.Start(), selected.selectionStart());
      EXPECT_EQ(ours.End(), selected.selectionEnd());
    }
  }
  QApplication::setDoubleClickInterval(interval);
}

// The editor's mouse rows, replayed on the real box with Qt's mouse events
// at the places its view draws the characters named.
TEST_F(BoxViewMouseTest, TheEditorsMouseRowsHoldOnTheRealBox) {
  std::uint64_t now = 100000;
  for (const box::testing::MouseRowCase& c : box::testing::MouseRowCases()) {
    SCOPED_TRACE(c.name);
    Show(c.text);
    box_.SetSelection(c.selection.anchor, c.selection.caret);
    for (const box::testing::MouseGesture& gesture : c.gestures) {
      now += 10000;  // no double click with the gesture before
      const QPoint from = PointOf(gesture.from);
      const Qt::KeyboardModifiers modifiers = gesture.modifiers & box::kShift ? Qt::ShiftModifier : Qt::NoModifier;
      for (int i = 0; i < gesture.clicks; ++i) {
        if (i > 0) SendMouse(QEvent::MouseButtonRelease, from, Qt::NoButton, modifiers, now + 50 * i - 10);
        // Qt sends the second press of a double click as one event of its
        // own, the third as a press again.
        SendMouse(i == 1 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers,
                  now + 50 * i);
      }
      QPoint last = from;
      if (gesture.drag) {
        last = PointOf(gesture.to);
        SendMouse(QEvent::MouseMove, last, Qt::LeftButton, modifiers, now + 300);
      }
      SendMouse(QEvent::MouseButtonRelease, last, Qt::NoButton, modifiers, now + 310);
    }
    EXPECT_EQ(box_.CurrentSelection(), c.selection_after);
  }
}

// The editor's wheel rows, with Qt's wheel events and a wheel setting of
// three lines a notch.
TEST_F(BoxViewMouseTest, TheEditorsWheelRowsHoldOnTheRealBox) {
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  QApplication::setWheelScrollLines(3);
  for (const box::testing::WheelRowCase& c : box::testing::WheelRowCases()) {
    if (std::find(c.platforms.begin(), c.platforms.end(), box::Platform::kLinux) == c.platforms.end()) continue;
    SCOPED_TRACE(c.name);
    Show(fifty);
    Qt::KeyboardModifiers modifiers;
    if (c.modifiers & box::kCtrl) modifiers |= Qt::ControlModifier;
    if (c.modifiers & box::kShift) modifiers |= Qt::ShiftModifier;
    for (const int delta : c.deltas) {
      QWheelEvent wheel(QPointF(10, 10), Viewport()->mapToGlobal(QPointF(10, 10)), QPoint(0, 0), QPoint(0, delta),
                        Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
      QApplication::sendEvent(Viewport(), &wheel);
    }
    const int rows = box_.Editor().VisibleRows();
    const int top = c.last_page ? 50 - rows : c.lines + c.pages * rows;
    EXPECT_EQ(box_.Editor().TopLine().start, box_.Editor().Document().ParagraphStart(top));
  }
}

}  // namespace
}  // namespace quorbel::qt
