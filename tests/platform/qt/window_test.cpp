// The main window as start-up built it: places, captions, stacking, keys,
// focus, skin, and the runtime's handling of events and failures.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QPalette>
#include <QUrl>
#include <QWindow>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "conversion/heap.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "shell/runtime.h"
#include "url_recorder.h"
#include "platform/qt/window_fixture.h"

namespace quorbel {
namespace {

using namespace Qt::StringLiterals;
using testing::MessageBoxWatcher;
using testing::ProcessEvents;

// Checks the one main window that the test program builds before the first test, so the skin
// scheme and the event block count outlive a test, and the tests that change them set them back.
// Every test starts with both boxes empty, the window active and the focus in 编辑框1. Input goes in
// as widget events, as window-system clicks or by RaiseEvent, and the outcome is read from the
// widgets or through Text and Hex. Cases that end the process run through EXPECT_EXIT.
class MainWindowTest : public testing::WindowTest {};

// The bytes of address space the process has mapped (VmSize).
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmSize:") {
      rlim_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

// Keeps the window open when something asks it to close, and counts the
// requests, so that Esc can be tested without losing the window.
class CloseCounter : public QObject {
 public:
  CloseCounter() { MainWindowTest::Window()->installEventFilter(this); }
  ~CloseCounter() override {
    if (QWidget* w = qt::MainWindow()) w->removeEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    ++count;
    // A close event starts out accepted, and QWidget::close hides the window unless it comes back
    // ignored. Returning true alone would keep the event from the window and still let it close.
    event->ignore();
    return true;
  }
};

TEST_F(MainWindowTest, IsCentredFixedAndTitled) {
  QWidget* w = Window();
  EXPECT_EQ(w->windowTitle(), u"Quorbel V1.0 - Falnor"_s);
  EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(312, 201)) << "(1024 - 400) / 2, (768 - 365) / 2";
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the user cannot resize it";
  const Qt::WindowFlags flags = w->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(w->parentWidget(), nullptr) << "no owner";
  // Every control lies inside the client area.
  for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(w->rect().contains(child->geometry())) << child->metaObject()->className();
  }
}

TEST_F(MainWindowTest, TheWindowsIconIsDrawnAtEveryThemeSize) {
  // The sizes of the icon theme's folders that task bars and Alt+Tab read
  // (16 to 128 px): each is the image drawn for it, not a smaller one
  // stretched.
  const QIcon icon = Window()->windowIcon();
  for (const int size : {16, 32, 48, 64, 128}) {
    SCOPED_TRACE(size);
    const QImage drawn(u":/icons/quorbel-%1.png"_s.arg(size));
    ASSERT_EQ(drawn.size(), QSize(size, size));
    EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage().convertToFormat(drawn.format()), drawn);
  }
}

TEST_F(MainWindowTest, ControlsStandWhereTheDescriptionPutsThem) {
  // Rectangles are relative to the parent, so a box's place counts from its frame: 编辑框2 at (3, 12)
  // in a frame at (3, 153) stands at (6, 165) in the window. The empty captions of the two boxes
  // are not compared with anything.
  struct Row {
    Unit unit;
    Unit parent;
    QRect rect;
    QString caption;
  } rows[] = {
      {Unit::按钮4, Unit::window, {296, 304, 88, 24}, u"退出"_s},
      {Unit::按钮3, Unit::window, {203, 304, 88, 24}, u"官网"_s},
      {Unit::按钮2, Unit::window, {107, 304, 88, 24}, u"反转"_s},
      {Unit::按钮1, Unit::window, {13, 304, 88, 24}, u"转换"_s},
      {Unit::编辑框2, Unit::分组框2, {3, 12, 376, 128}, QString()},
      {Unit::分组框2, Unit::window, {3, 153, 389, 147}, u"Hex"_s},
      {Unit::编辑框1, Unit::分组框1, {5, 13, 376, 128}, QString()},
      {Unit::分组框1, Unit::window, {3, 4, 389, 148}, u"TEXT"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.unit));
    QWidget* widget = Widget(row.unit);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), Widget(row.parent));
    EXPECT_EQ(widget->geometry(), row.rect);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isEnabled());
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), row.caption);
      EXPECT_FALSE(button->isDefault()) << "no default push button";
      EXPECT_FALSE(button->autoDefault());
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
      EXPECT_EQ(frame->title(), row.caption);
      EXPECT_EQ(frame->focusPolicy(), Qt::NoFocus) << "a frame is not a tab stop";
    } else {
      auto* box = dynamic_cast<qt::EditBox*>(widget);
      ASSERT_NE(box, nullptr);
      EXPECT_FALSE(box->isReadOnly());
      EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
  }
}

// A screen reader names each box by the caption of the frame around it and
// reads its text as the box holds it.
TEST_F(MainWindowTest, ScreenReadersNameTheBoxesByTheirFrames) {
  SetBoxText(Unit::编辑框1, "\xD6\xD0 a");
  ProcessEvents();
  const struct {
    Unit box;
    QString name;
  } rows[] = {{Unit::编辑框1, u"TEXT"_s}, {Unit::编辑框2, u"Hex"_s}};
  for (const auto& row : rows) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Box(row.box));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), row.name);
    EXPECT_EQ(box->role(), QAccessible::EditableText);
    EXPECT_EQ(box->text(QAccessible::Value), Box(row.box)->toPlainText());
  }
}

TEST_F(MainWindowTest, ChildrenAreStackedInTableOrder) {
  // Qt keeps siblings from the bottom of the stack to the top.
  std::vector<Unit> top_to_bottom;
  const QObjectList children = Window()->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* widget = qobject_cast<QWidget*>(*it)) {
      if (const std::optional<Unit> unit = qt::UnitOf(widget)) top_to_bottom.push_back(*unit);
    }
  }
  // The two boxes are missing here because they are children of their frames, not of the window.
  const std::vector<Unit> expected = {Unit::按钮4, Unit::按钮3, Unit::按钮2,
                                      Unit::按钮1, Unit::分组框2, Unit::分组框1};
  EXPECT_EQ(top_to_bottom, expected);
}

TEST_F(MainWindowTest, TabAndShiftTabCycleWithoutTypingATab) {
  // Six steps from 编辑框1, where SetUp put the focus, lead back to it, so the backward round starts
  // from the same place.
  const std::vector<Unit> forward = {Unit::编辑框2, Unit::按钮1, Unit::按钮2,
                                     Unit::按钮3,   Unit::按钮4, Unit::编辑框1};
  for (Unit expected : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), expected);
  }
  const std::vector<Unit> backward = {Unit::按钮4, Unit::按钮3, Unit::按钮2,
                                      Unit::按钮1, Unit::编辑框2, Unit::编辑框1};
  for (Unit expected : backward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), expected);
  }
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Hex(), "");
}

TEST_F(MainWindowTest, BacktabWithoutShiftStillMovesBack) {
  Widget(Unit::编辑框2)->setFocus();
  QTest::keyClick(Widget(Unit::编辑框2), Qt::Key_Backtab);
  EXPECT_EQ(Focused(), Unit::编辑框1);
}

TEST_F(MainWindowTest, TabMovesTheFocusWithoutSelectingTheBoxText) {
  SetBoxText(Unit::编辑框2, "61 62 ");
  ProcessEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(Focused(), Unit::编辑框2);
  EXPECT_TRUE(Box(Unit::编辑框2)->CurrentSelection().Empty());
}

// How many pixels of the box's view are in the colour its selection is
// painted with while the box has the focus (`group` Active), or without it.
int SelectionPixels(qt::EditBox* box, QPalette::ColorGroup group = QPalette::Active) {
  const QColor highlight = box->palette().color(group, QPalette::Highlight);
  const QImage image = box->viewport()->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == highlight;
  }
  return count;
}

// As in Qt's own editors, a box keeps its selection shown when the focus
// leaves it, in the palette's inactive highlight, and back in the box typing
// replaces it.
TEST_F(MainWindowTest, ASelectionStaysShownWhenItsBoxLosesTheFocus) {
  qt::EditBox* box = Box(Unit::编辑框1);
  const QPalette window_palette = box->palette();
  QPalette palette = window_palette;
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 160, 0));
  box->setPalette(palette);
  QTest::keyClicks(box, "abc");
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_GT(SelectionPixels(box), 0) << "selected, with the focus";

  QTest::keyClick(box, Qt::Key_Tab);
  ProcessEvents();
  ASSERT_EQ(Focused(), Unit::编辑框2);
  EXPECT_GT(SelectionPixels(box, QPalette::Inactive), 0) << "the focus has gone to the Hex box";

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  ProcessEvents();
  ASSERT_EQ(Focused(), Unit::编辑框1);
  EXPECT_GT(SelectionPixels(box), 0) << "back in the box, the selection shows in the active colours";
  QTest::keyClicks(box, "x");
  EXPECT_EQ(Text(), "x") << "and typing replaces it";
  box->setPalette(window_palette);
}

TEST_F(MainWindowTest, EnterStartsALineInABoxAndDoesNothingOnAButton) {
  QTest::keyClicks(Box(Unit::编辑框1), "a");
  QTest::keyClick(Box(Unit::编辑框1), Qt::Key_Return);
  QTest::keyClicks(Box(Unit::编辑框1), "b");
  EXPECT_EQ(Text(), "a\r\nb");

  for (Unit button : {Unit::按钮1, Unit::按钮2, Unit::按钮3, Unit::按钮4}) {
    SCOPED_TRACE(static_cast<int>(button));
    Widget(button)->setFocus();
    QTest::keyClick(Widget(button), Qt::Key_Return);
    QTest::keyClick(Widget(button), Qt::Key_Enter, Qt::KeypadModifier);
    ProcessEvents();
    EXPECT_EQ(Hex(), "") << "Enter clicked a button";
    EXPECT_EQ(Text(), "a\r\nb");
    EXPECT_EQ(Focused(), button) << "Enter moved the focus";
  }
}

TEST_F(MainWindowTest, EscClosesTheWindowFromEveryControl) {
  // Has to stand before the first Esc; otherwise the window would really close, and the later
  // controls and tests would be without it.
  CloseCounter closes;
  int expected = 0;
  for (Unit unit : {Unit::编辑框1, Unit::编辑框2, Unit::按钮1, Unit::按钮2, Unit::按钮3, Unit::按钮4}) {
    SCOPED_TRACE(static_cast<int>(unit));
    Widget(unit)->setFocus();
    QTest::keyClick(Widget(unit), Qt::Key_Escape);
    EXPECT_EQ(closes.count, ++expected);
  }
}

TEST_F(MainWindowTest, FocusComesBackAfterAnotherWindowWasActive) {
  Widget(Unit::按钮2)->setFocus();
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ProcessEvents();
  QApplication::setActiveWindow(Window());
  ProcessEvents();
  EXPECT_EQ(Focused(), Unit::按钮2);
}

// Colour at column x, halfway down and so away from the corners: a box 128 pixels high is read at
// row 64. The test screen has a pixel ratio of 1, so image columns are widget columns.
QRgb EdgePixel(QWidget* widget, int x) {
  const QImage image = widget->grab().toImage();
  return image.pixel(x, image.height() / 2);
}

TEST_F(MainWindowTest, SkinFramesTheBoxesInTheMainColour) {
  // The test program's event filter set this flag at the window's first Show event; the skin's
  // state now would not tell what it was then.
  EXPECT_TRUE(testing::g_skin_on_at_first_show) << "the window was shown before the skin was on";
  for (Unit box : {Unit::编辑框1, Unit::编辑框2}) {
    EXPECT_EQ(QColor(EdgePixel(Widget(box), 0)), QColor(123, 158, 189)) << "outer frame";
    EXPECT_EQ(QColor(EdgePixel(Widget(box), 1)), QColor(Qt::white)) << "inner frame";
  }
}

// Under a dark desktop theme that is no high-contrast one (every caption
// light on a dark face, the selection below 7:1), the skin is the window's
// whole look: its face and the frames' captions in the skin's own colours,
// the captions readable on it.
TEST_F(MainWindowTest, UnderADarkThemeTheSkinIsTheWholeLook) {
  const QPalette saved = QApplication::palette();
  QPalette dark;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(group, QPalette::WindowText, Qt::white);
    dark.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(group, QPalette::Text, Qt::white);
    dark.setColor(group, QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(group, QPalette::ButtonText, Qt::white);
    dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(group, QPalette::HighlightedText, Qt::black);
  }
  QApplication::setPalette(dark);
  ProcessEvents();
  const QImage image = Window()->grab().toImage();
  QApplication::setPalette(saved);
  ProcessEvents();
  const QColor face = image.pixelColor(2, image.height() - 2);
  EXPECT_EQ(face, QColor(0xf0, 0xf0, 0xf0)) << "the window's face";
  // Every caption, the frames' and the buttons': its darkest pixel, where
  // its letters are (a frame's at its top left), is the skin's dark text.
  for (const UnitDescription& control : MainWindowDescription().controls) {
    QWidget* widget = Widget(control.unit);
    QRect letters;
    if (qobject_cast<QGroupBox*>(widget) != nullptr) {
      letters = QRect(6, 0, 34, 14);
    } else if (qobject_cast<QPushButton*>(widget) != nullptr) {
      letters = widget->rect().adjusted(4, 4, -4, -4);
    } else {
      continue;
    }
    SCOPED_TRACE(static_cast<int>(control.unit));
    letters.translate(widget->mapTo(Window(), QPoint(0, 0)));
    int darkest = 255;
    for (int y = letters.top(); y <= letters.bottom(); ++y) {
      for (int x = letters.left(); x <= letters.right(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    EXPECT_LT(darkest, 64) << "a dark caption on the light face";
  }
}

TEST_F(MainWindowTest, SkinSwitchesSchemesAndOff) {
  // Each scheme shows by its frame colour in column 0. Switching to a scheme returns 1 here, while
  // style 0 takes the skin off and tells whether there was one.
  EXPECT_EQ(SetSkinStyle(2), 1);
  EXPECT_EQ(QColor(EdgePixel(Widget(Unit::编辑框1), 0)), QColor(164, 185, 127));
  EXPECT_EQ(SetSkinStyle(3), 1);
  EXPECT_EQ(QColor(EdgePixel(Widget(Unit::编辑框1), 0)), QColor(198, 197, 215));
  EXPECT_NE(SetSkinStyle(0), 0) << "a skin was on and has been removed";
  EXPECT_EQ(SetSkinStyle(0), 0) << "no skin was on";
  EXPECT_NE(QColor(EdgePixel(Widget(Unit::编辑框1), 0)), QColor(198, 197, 215));
  // Scheme 1 goes back on because the skin outlives the test and the other skin tests expect its
  // colour.
  EXPECT_EQ(SetSkinStyle(1), 1);
  EXPECT_EQ(QColor(EdgePixel(Widget(Unit::编辑框1), 0)), QColor(123, 158, 189));
}

TEST_F(MainWindowTest, SkinCoversTheWarningsButton) {
  QColor border;
  // The colour has to be taken while the box is open, since the watcher clicks it away right after
  // this call. It is kept by reference for the check below.
  MessageBoxWatcher watcher([&border] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        QAbstractButton* ok = box->buttons().front();
        ok->clearFocus();  // a focused button has a darker frame
        border = QColor(EdgePixel(ok, 0));
      }
    }
  });
  Click(Unit::按钮1);
  ASSERT_EQ(watcher.boxes().size(), 1u);
  EXPECT_EQ(border, QColor(123, 158, 189));
}

TEST_F(MainWindowTest, HomePageButtonOpensTheAddress) {
  testing::UrlRecorder recorder;
  // Takes over https addresses for the whole process, so such a request lands in the recorder and
  // no browser starts.
  QDesktopServices::setUrlHandler(u"https"_s, &recorder, "Open");
  Click(Unit::按钮3);
  // Comes before the checks, because a failed ASSERT leaves the test at once and would leave the
  // handler in place.
  QDesktopServices::unsetUrlHandler(u"https"_s);
  ASSERT_EQ(recorder.urls.size(), 1);
  // The address the build configures, not the shell's own answer.
  EXPECT_EQ(recorder.urls.front().toEncoded().toStdString(), QUORBEL_HOME_PAGE_URL);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Hex(), "");
}

TEST_F(MainWindowTest, BlockedEventsRunNoHandler) {
  SetBoxText(Unit::编辑框1, "a");
  ++TheRuntime().event_block_count;
  Click(Unit::按钮1);
  EXPECT_FALSE(RaiseEvent(kMainWindowId, Unit::按钮1, kClickedEvent));
  // Only EXPECT stands between the two changes of the count, so this line is reached after a
  // failed check too and later tests are not left blocked.
  --TheRuntime().event_block_count;
  EXPECT_EQ(Hex(), "");
  EXPECT_TRUE(RaiseEvent(kMainWindowId, Unit::按钮1, kClickedEvent));
  EXPECT_EQ(Hex(), "61 ");
  EXPECT_FALSE(RaiseEvent(kMainWindowId, Unit::编辑框1, 0)) << "nothing is bound to a box";
}

TEST_F(MainWindowTest, ThreeQuickClicksConvertThreeTimesInTurn) {
  SetBoxText(Unit::编辑框1, "ab");
  ProcessEvents();
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {},
                      Widget(Unit::按钮1)->mapTo(Window(), Widget(Unit::按钮1)->rect().center()));
  }
  ProcessEvents();
  // Each conversion replaces the last result; appending would leave six pairs of digits in place
  // of two.
  EXPECT_EQ(Hex(), "61 62 ");
}

void PrintReportAndClickDuringIt() {
  // Lives until the process ends with the report.
  new MessageBoxWatcher([] {
    SetAllocationFailureThresholdForTesting(SIZE_MAX);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        // In front: the main window's transient, so that the window manager
        // keeps it above the window, and the active window.
        std::fprintf(stderr, "caption=%s icon=%d modal=%d transient=%d active=%d text=[%s]\n",
                     box->windowTitle().toUtf8().constData(), static_cast<int>(box->icon()),
                     static_cast<int>(box->windowModality()),
                     box->windowHandle()->transientParent() == MainWindowTest::Window()->windowHandle(),
                     QApplication::activeWindow() == box,
                     box->text().toUtf8().replace('\n', '|').constData());
      }
    }
    // Clicks and keys while the report is open run nothing, and the window
    // takes no update: it stays as it was drawn.
    SetBoxText(Unit::编辑框2, "41 ");
    MainWindowTest::ClickAsUser(Unit::按钮2);
    QTest::keyClicks(MainWindowTest::Widget(Unit::编辑框1), "q");
    QTest::keyClick(MainWindowTest::Widget(Unit::编辑框1), Qt::Key_Escape);
    ProcessEvents();
    std::fprintf(stderr, "text box after click=[%s] Hex box shows=[%s]\n",
                 std::string(ReadBoxText(Unit::编辑框1)).c_str(),
                 MainWindowTest::Box(Unit::编辑框2)->toPlainText().toUtf8().constData());
  });
}

TEST_F(MainWindowTest, FailedAllocationEndsInTheReport) {
  EXPECT_EXIT(
      {
        SetEndHook([] { std::_Exit(42); });  // must not run after a failure
        SetBoxText(Unit::编辑框1, std::string(5000, 'x'));
        PrintReportAndClickDuringIt();
        SetAllocationFailureThresholdForTesting(5000);
        Click(Unit::按钮1);
      },
      ::testing::ExitedWithCode(255),
      "caption=错误 icon=3 modal=2 transient=1 active=1 "
      "text=\\[运行时出错!\\|\\|错误信息：分配 [0-9]+ 字节内存失败!\\|\\]\n"
      "text box after click=\\[x{5000}\\] Hex box shows=\\[\\]\n");
}

#if !defined(__SANITIZE_ADDRESS__)
// Qt's own allocation failing: a text pasted from the clipboard that Qt
// cannot convert, with the address space limited to a little more than the
// program holds.  Qt throws std::bad_alloc from inside the key's handler;
// the report names no size, since Qt does not say it.  (AddressSanitizer
// reserves far more address space than any such limit.)
TEST_F(MainWindowTest, QtsFailedAllocationEndsInTheReport) {
  EXPECT_EXIT(
      {
        SetEndHook([] { std::_Exit(42); });
        constexpr qsizetype kPasted = 64 << 20;
        auto* data = new QMimeData;
        data->setData(u"text/plain"_s, QByteArray(kPasted, 'a'));
        QApplication::clipboard()->setMimeData(data);
        PrintReportAndClickDuringIt();
        // Room for a quarter of the UTF-16 text Qt makes of the bytes.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = AddressSpaceInUse() + kPasted / 2;
        setrlimit(RLIMIT_AS, &limit);
        QTest::keyClick(Widget(Unit::编辑框1), Qt::Key_V, Qt::ControlModifier);
        ProcessEvents();
        std::_Exit(43);  // the paste went through: no failure at all
      },
      ::testing::ExitedWithCode(255), "text=\\[运行时出错!\\|\\|错误信息：分配内存失败!\\|\\]");
}
#endif

TEST_F(MainWindowTest, UnknownWindowEndsInTheReport) {
  // The watcher has to be there before LoadStartupWindow(999), because the process is expected to
  // end inside that call.
  EXPECT_EXIT(
      {
        PrintReportAndClickDuringIt();
        LoadStartupWindow(999);
      },
      ::testing::ExitedWithCode(255), "text=\\[运行时出错!\\|\\|错误信息：载入启动窗口失败\\|\\]");
}

TEST(RuntimeTextsTest, FailureReport) {
  // The message x follows a heading, an empty line and a label, and gets a line end of its own.
  // The line ends are CR LF.
  EXPECT_EQ(std::string(FailureReportText("x")),
            "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA"
            "x\r\n");
  // 3000000000 is more than a signed 32-bit number can hold (2147483647), so a size printed as
  // such would come out negative.
  EXPECT_EQ(std::string(AllocationFailureMessage(3000000000u)),
            "\xB7\xD6\xC5\xE4 3000000000 \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!");
}

}  // namespace
}  // namespace quorbel
