#include "platform/qt/window.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <new>

#include "platform/platform.h"
#include "platform/qt/controls.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/world.h"
#include "platform/qt/view_text.h"
#include "shell/runtime.h"

namespace quorbel {
namespace qt {
namespace {

// Applies the keyboard rule to every key pressed in the main window, before
// the focused control sees it.
class KeyboardFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true swallows the key, so the focused control never gets it; false lets Qt deliver
  // it as usual. A message box is a window of its own, so isAncestorOf is false for its buttons
  // and their keys pass untouched.
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const QWidget* main_window = TheWorld().main_window;
    if (main_window == nullptr) return false;
    QWidget* focus = QApplication::focusWidget();
    // The key is looked at once, where it is delivered first: the focus.
    if (target != focus || !main_window->isAncestorOf(focus)) return false;
    const auto* key_event = static_cast<QKeyEvent*>(event);
    // A focused widget that is registered for no unit is treated as the window itself.
    return ApplyKeyboardRule(UnitOf(focus).value_or(Unit::window), Translate(*key_event));
  }

 private:
  static KeyPress Translate(const QKeyEvent& event) {
    KeyPress press{Key::kOther};
    switch (event.key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:  // Shift+Tab arrives as Backtab
        press.key = Key::kTab;
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        press.key = Key::kEnter;
        break;
      case Qt::Key_Escape:
        press.key = Key::kEscape;
        break;
      default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Backtab is Shift+Tab whether or not the Shift modifier came with it.
    press.shift = modifiers.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
    press.ctrl = modifiers.testFlag(Qt::ControlModifier);
    press.alt = modifiers.testFlag(Qt::AltModifier);
    return press;
  }
};

// The failure report's message when Qt could not allocate, in code page 936.
constexpr TextView kQtAllocationFailed =
    "\xB7\xD6\xC5\xE4\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!";  // 分配内存失败!

// The font of the window and its controls: the desktop's family at the one
// size the description's pixel rectangles were laid out for, 12 pixels (9
// points at 96 DPI), whatever size the desktop's font has.  Windows draws
// these controls in DEFAULT_GUI_FONT, whose size the user's font settings
// leave alone too; a larger desktop font would cut the frames' captions at
// the top and the buttons' captions at their edges.  What does grow the
// window is the screen's scale (QT_SCALE_FACTOR, a high-DPI screen), which
// scales the rectangles and this font together, since the size is in
// device-independent pixels.
QFont DescriptionFont() {
  constexpr int kDescriptionFontPixels = 12;
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(kDescriptionFontPixels);
  return font;
}

// The window's icon at every size drawn for it, so that the title bar, the
// task bar and Alt+Tab each take the image of their size, sharp at any
// scaling, rather than one image stretched.
QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : kIconSizes) icon.addFile(QStringLiteral(":/icons/quorbel-%1.png").arg(size));
  return icon;
}

}  // namespace

QWidget* MainWindow() { return TheWorld().main_window; }

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    // The report needs a little memory too, and runs events of its own:
    // should one of them fail as well, end without it rather than report
    // again.
    bool& reported = TheWorld().qt_allocation_failed;
    if (reported) platform::ExitProcess(-1);
    reported = true;
    RuntimeFailure(kQtAllocationFailed);
  }
}

}  // namespace qt

namespace platform {

int ScreenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }

int ScreenHeight() { return QGuiApplication::primaryScreen()->geometry().height(); }

bool CreateMainWindow(const UnitDescription& window, Point place) {
  auto* widget = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                          Qt::WindowCloseButtonHint);
  widget->setAttribute(Qt::WA_DeleteOnClose);
  widget->setObjectName(QStringLiteral("quorbelWindow"));  // the skin's name for it
  widget->setWindowTitle(qt::ViewOf(window.caption));
  widget->setWindowIcon(qt::ProgramIcon());
  widget->setFont(qt::DescriptionFont());
  widget->setFixedSize(qt::kClientWidth, qt::kClientHeight);  // not resizable
  widget->move(place.x, place.y);  // the outer rectangle's top-left corner
  QObject::connect(widget, &QObject::destroyed, [] {
    for (int unit = 0; unit < kUnitCount; ++unit) qt::RegisterControl(static_cast<Unit>(unit), nullptr);
    WindowDestroyed(kMainWindowId);
  });
  qt::World& world = qt::TheWorld();
  world.main_window = widget;
  qt::RegisterControl(Unit::window, widget);
  if (world.keyboard_filter == nullptr) world.keyboard_filter = new qt::KeyboardFilter(qApp);
  qApp->installEventFilter(world.keyboard_filter);
  return true;
}

bool CreateControl(const UnitDescription& control) {
  QWidget* main_window = qt::MainWindow();
  if (main_window == nullptr) return false;
  QWidget* widget = nullptr;
  const QString caption = qt::ViewOf(control.caption);
  switch (control.kind) {
    case Kind::EditBox: {
      auto* box = new qt::EditBox(main_window);
      QPalette palette = box->palette();
      palette.setColor(QPalette::Text, Qt::black);
      palette.setColor(QPalette::Base, Qt::white);
      box->setPalette(palette);
      box->setReadOnly((control.style & style::kEditReadOnly) != 0);
      // The model takes the code page 936 bytes themselves, not the QString made above for the
      // other kinds.
      box->Model().SetText(control.caption);
      widget = box;
      break;
    }
    case Kind::GroupBox: {
      auto* frame = new QGroupBox(caption, main_window);
      frame->setAlignment(Qt::AlignLeft);
      widget = frame;
      break;
    }
    case Kind::Button: {
      auto* button = new QPushButton(caption, main_window);
      button->setAutoDefault(false);
      // The low four bits hold the button's type, the rest are flags: 0x2001 (multiline, default)
      // gives 1 and matches, 0x2000 gives 0 and does not.
      button->setDefault((control.style & 0xF) == style::kButtonDefPush);
      const Unit unit = control.unit;
      QObject::connect(button, &QPushButton::clicked,
                       [unit] { RaiseEvent(kMainWindowId, unit, kClickedEvent); });
      widget = button;
      break;
    }
    case Kind::window:
      return false;
  }
  widget->setGeometry(control.left, control.top, control.width, control.height);
  widget->setEnabled(control.enabled);
  widget->setFocusPolicy(control.tab_stop ? Qt::StrongFocus : Qt::NoFocus);
  // A child that was never hidden explicitly would appear together with its parent; this keeps it
  // hidden until ShowControl asks for it.
  widget->hide();
  qt::RegisterControl(control.unit, widget);
  return true;
}

// Qt makes a widget invisible when its parent changes, so ShowControl belongs after this call.
void SetControlParent(Unit control, Unit parent) {
  QWidget* widget = qt::FindControl(control);
  QWidget* new_parent = qt::FindControl(parent);
  if (widget != nullptr && new_parent != nullptr) widget->setParent(new_parent);
}

// Puts the control directly beneath `above`, or on top of its siblings when `above` is
// Unit::window or has no widget. Stacking works among children of one parent, so SetControlParent
// goes first.
void PlaceControl(Unit control, Unit above) {
  QWidget* widget = qt::FindControl(control);
  if (widget == nullptr) return;
  if (QWidget* sibling = above == Unit::window ? nullptr : qt::FindControl(above)) {
    widget->stackUnder(sibling);
  } else {
    widget->raise();
  }
}

void ShowControl(Unit control, bool visible) {
  if (QWidget* widget = qt::FindControl(control)) widget->setVisible(visible);
}

bool MainWindowExists() { return qt::MainWindow() != nullptr; }

void ShowMainWindow() {
  QWidget* window = qt::MainWindow();
  // Qt's own focus chain follows the tab cycle, so that the window gives the
  // focus to its first member when no control had it before.
  const std::vector<Unit> cycle = TabCycle(MainWindowDescription());
  // Each call puts the second widget after the first, so the pairs must run from front to back:
  // A-B, then B-C gives A, B, C.
  for (std::size_t i = 1; i < cycle.size(); ++i) {
    QWidget::setTabOrder(qt::FindControl(cycle[i - 1]), qt::FindControl(cycle[i]));
  }
  if (!cycle.empty()) {
    if (QWidget* first = qt::FindControl(cycle.front())) first->setFocus();
  }
  window->show();
  window->raise();
  window->activateWindow();
}

void DispatchPendingMessages() { QCoreApplication::processEvents(); }

std::int32_t RunMessageLoop() {
  // Only the quit message ends the loop, never the last window alone.
  qApp->setQuitOnLastWindowClosed(false);
  return QApplication::exec();
}

// Returns to its caller; the running loop ends once control is back in it, and RunMessageLoop then
// returns `code`.
void PostQuit(std::int32_t code) { QCoreApplication::exit(code); }

void FocusControl(Unit control) {
  if (QWidget* widget = qt::FindControl(control)) widget->setFocus(Qt::TabFocusReason);
}

// The clicked handler runs before this returns. A disabled button ignores the click, and a unit
// that is no button gives a null cast.
void ClickButton(Unit button) {
  if (auto* push_button = qobject_cast<QPushButton*>(qt::FindControl(button))) push_button->click();
}

// The deletion is deferred to the event loop, so MainWindowExists can still be true right after
// this call.
void CloseMainWindow() {
  if (QWidget* window = qt::MainWindow()) window->close();
}

}  // namespace platform
}  // namespace quorbel
