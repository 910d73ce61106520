// Tab stops in a box's view are where Qt's own editor puts them for the same
// font: the place of the character after a tab is the same in both.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/qt/edit_box_fixture.h"
#include "platform/qt/qt_support.h"

namespace quorbel::qt {
namespace {

using quorbel::testing::ProcessEvents;

class BoxViewTabTest : public EditBoxTest {};

TEST_F(BoxViewTabTest, TheCharacterAfterATabIsWhereQtsEditorPutsIt) {
  box_.resize(600, 128);  // wide enough that no line below is cut
  // Qt's editor with the box's font, as wide: the x of a character in its
  // laid out line is where that editor draws it.
  QPlainTextEdit qt_edit;
  qt_edit.setFont(box_.font());
  qt_edit.resize(box_.size());
  qt_edit.show();
  struct Case {
    const char* name;
    const char* bytes;
    int after;  // the view position of the character looked at
  };
  const Case cases[] = {
      {"a tab after one letter", "a\tb", 2},
      {"a tab at the line's start", "\tb", 1},
      {"two tabs", "a\t\tb", 3},
      {"a tab after text that passes the first stop", "abcdefghijklmnopqrstu\tb", 22},
      {"a tab after Chinese", "\xD6\xD0\xCE\xC4\tb", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box_.Model().SetText(c.bytes);
    qt_edit.setPlainText(ViewOf(c.bytes));
    ProcessEvents();
    QTextLayout* qt_layout = qt_edit.document()->firstBlock().layout();
    ASSERT_NE(qt_layout, nullptr);
    ASSERT_EQ(qt_layout->lineCount(), 1);
    const qreal qt_x = qt_layout->lineAt(0).cursorToX(c.after) - qt_layout->lineAt(0).cursorToX(0);
    // The view's own place for the character, as it draws it and puts the
    // caret there.
    const qreal our_x = box_.CharacterRect(c.after).left() - box_.CharacterRect(0).left();
    EXPECT_GT(qt_x, 0);
    EXPECT_NEAR(our_x, qt_x, 1.0) << "Qt's editor puts it at " << qt_x;
  }
}

}  // namespace
}  // namespace quorbel::qt
