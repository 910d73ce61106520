// Edits far into a long line: the view keeps the line starts it measured
// before an edit and shifts those after it, rather than measuring the
// paragraph anew on every keystroke.  After each edit the lines must be
// those a box given the same bytes afresh makes, the caret where the edit
// leaves it and shown, and the bytes right.
#include <gtest/gtest.h>

#include <QTest>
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
using quorbel::testing::Str;

std::vector<BoxLines::Line> AllLines(EditBox* view) {
  BoxLines& lines = view->Lines();
  std::vector<BoxLines::Line> all{lines.FirstLine()};
  for (BoxLines::Line line = all.back(); lines.NextLine(&line);) all.push_back(line);
  return all;
}

// Longer than a piece the lines fetch at once (64 Ki units) and than a
// paragraph measured to its end when set (16 Ki units).
const int kPieces = 30000;
// A listing: "D6 D0 " for 中, 90,000 characters on one line.
const std::string kListing = Repeat("D6 D0 ", kPieces / 2);
// No space, one width: an edit at its start moves every later break.
const std::string kRun = Repeat("abcdefghij", kPieces / 10 * 3);
// 中文 without a space: a break between any two characters.
const std::string kChinese = Repeat("\xD6\xD0\xCE\xC4", kPieces / 2);

class BoxViewLongLineTest : public EditBoxTest {
 public:
  // For the table's steps.
  using EditBoxTest::box_;
  using EditBoxTest::MoveCaretTo;
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&box_, key, modifiers);
  }
  void Type(const char* ascii) { QTest::keyClicks(&box_, ascii); }
};

TEST_F(BoxViewLongLineTest, EditsFarIntoALongLineLeaveTheLinesAFreshBoxMakes) {
  struct Case {
    const char* name;
    std::string text;
    // Keys and edits, as a user makes them, from the caret at the start.
    std::function<void(BoxViewLongLineTest*)> act;
    std::string bytes;  // after them
    int caret;          // the caret's view position after them
  };
  const int end = kPieces * 3;  // the listing's and the run's length
  const Case cases[] = {
      {"a key at the end of a listing", kListing,
       [](BoxViewLongLineTest* t) {
         t->Key(Qt::Key_End, Qt::ControlModifier);
         t->Type("b");
       },
       kListing + "b", end + 1},
      {"Ctrl+End after a key at the top of a listing, then a key there", kListing,
       [](BoxViewLongLineTest* t) {
         t->Type("c");
         t->Key(Qt::Key_End, Qt::ControlModifier);
         t->Type("d");
       },
       "c" + kListing + "d", end + 2},
      {"Ctrl+End after a key at the top of a spaceless run", kRun,
       [](BoxViewLongLineTest* t) {
         t->Key(Qt::Key_End, Qt::ControlModifier);
         t->Key(Qt::Key_Home, Qt::ControlModifier);
         t->Type("x");
         t->Key(Qt::Key_End, Qt::ControlModifier);
       },
       "x" + kRun, end + 1},
      {"a space typed in the middle of a spaceless run", kRun,
       [](BoxViewLongLineTest* t) {
         t->box_.Lines().LineAt(end);
         t->MoveCaretTo(end / 2);
         t->Type(" ");
       },
       kRun.substr(0, end / 2) + " " + kRun.substr(end / 2), end / 2 + 1},
      {"backspace twice far into a listing", kListing,
       [](BoxViewLongLineTest* t) {
         t->MoveCaretTo(end - 3000);
         t->Key(Qt::Key_Backspace);
         t->Key(Qt::Key_Backspace);
         t->Key(Qt::Key_End, Qt::ControlModifier);
       },
       kListing.substr(0, end - 3002) + kListing.substr(end - 3000), end - 2},
      {"Delete at the start of a line the view broke", kListing,
       [](BoxViewLongLineTest* t) {
         const int start = t->box_.Lines().LineAt(end - 5000).start;
         t->MoveCaretTo(start);
         t->Key(Qt::Key_Delete);
       },
       "", -1},
      {"Chinese committed far into a listing", kListing,
       [](BoxViewLongLineTest* t) {
         t->MoveCaretTo(end - 60);
         Commit(&t->box_, u"中文中文中文"_qs);
       },
       kListing.substr(0, end - 60) + Repeat("\xD6\xD0\xCE\xC4", 3) + kListing.substr(end - 60), end - 54},
      {"a stand-in typed after a lead byte far into Chinese joins it", kChinese + "\xD6",
       [](BoxViewLongLineTest* t) {
         t->Key(Qt::Key_End, Qt::ControlModifier);
         Commit(&t->box_, QString(QChar(0xF7D0)));  // the stand-in of the byte D0
       },
       kChinese + "\xD6\xD0", kPieces + 1},
      {"Enter far into a listing, then typing on", kListing,
       [](BoxViewLongLineTest* t) {
         t->MoveCaretTo(end - 30);
         t->Key(Qt::Key_Return);
         t->Type("e");
       },
       kListing.substr(0, end - 30) + "\r\ne" + kListing.substr(end - 30), end - 28},
      {"a key far into a listing undone", kListing,
       [](BoxViewLongLineTest* t) {
         t->MoveCaretTo(end - 100);
         t->Type("f");
         t->Key(Qt::Key_Z, Qt::ControlModifier);
         t->Key(Qt::Key_End, Qt::ControlModifier);
       },
       kListing, end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box_.Model().SetText(c.text);
    ProcessEvents();
    c.act(this);
    ProcessEvents();
    std::string expected = c.bytes;
    int caret = c.caret;
    if (expected.empty()) {
      // Delete at a break the view made: the character that starts that
      // line is gone, whatever it was.
      const int start = box_.CurrentSelection().caret;
      expected = kListing.substr(0, static_cast<std::size_t>(start)) + kListing.substr(static_cast<std::size_t>(start) + 1);
      caret = start;
    }
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(box_.CurrentSelection().caret, caret);
    // The caret in bytes: the bytes of the view before it.
    EXPECT_EQ(box_.Model().Selection().caret, BytesOf(box_.toPlainText().left(caret)).size());
    EXPECT_TRUE(box_.viewport()->rect().contains(box_.cursorRect().center())) << "the view follows the caret";

    EditBox fresh;
    fresh.resize(box_.size());
    fresh.show();
    fresh.Model().SetText(Str(box_.Model().Bytes()));
    ProcessEvents();
    const std::vector<BoxLines::Line> lines = AllLines(&box_);
    const std::vector<BoxLines::Line> fresh_lines = AllLines(&fresh);
    std::size_t same = 0;
    while (same < lines.size() && same < fresh_lines.size() && lines[same] == fresh_lines[same]) ++same;
    EXPECT_EQ(lines.size(), fresh_lines.size());
    if (same < lines.size() && same < fresh_lines.size()) {
      ADD_FAILURE() << "line " << same << " is [" << lines[same].start << ", " << lines[same].end
                    << "), measured afresh [" << fresh_lines[same].start << ", " << fresh_lines[same].end << ")";
    }
  }
}

}  // namespace
}  // namespace quorbel::qt
