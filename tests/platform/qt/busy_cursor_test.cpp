// The wait cursor while a box lays out a long result, from the click until
// the view has shown it, and no cursor of the program's own afterwards; a
// short result leaves the cursor alone, so that it does not flicker.
#include <QApplication>
#include <QCursor>
#include <string>

#include "platform/qt/window_fixture.h"

namespace quorbel::testing {
namespace {

class BusyCursorTest : public WindowTest {};

// The program's cursor: the override cursor's shape, or the arrow.
Qt::CursorShape ProgramCursor() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}

TEST_F(BusyCursorTest, TheWaitCursorShowsOnlyWhileALongResultIsShown) {
  struct Case {
    const char* name;
    std::size_t text_bytes;
    Qt::CursorShape while_shown;
  } cases[] = {
      {"a short result", 100, Qt::ArrowCursor},
      // 100,000 bytes list as 300,000 characters on one line.
      {"a long result", 100000, Qt::WaitCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoxText(Unit::编辑框1, std::string(c.text_bytes, 'a'));
    SetBoxText(Unit::编辑框2, "");
    ProcessEvents();
    Qt::CursorShape seen = Qt::BlankCursor;
    const QMetaObject::Connection watch =
        QObject::connect(Box(Unit::编辑框2), &qt::EditBox::textChanged, [&seen] { seen = ProgramCursor(); });
    Click(Unit::按钮1);
    QObject::disconnect(watch);
    EXPECT_EQ(seen, c.while_shown);
    EXPECT_EQ(Hex().size(), 3 * c.text_bytes);
    // The event loop's next turn, once the view is painted, ends it.
    ProcessEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

}  // namespace
}  // namespace quorbel::testing
