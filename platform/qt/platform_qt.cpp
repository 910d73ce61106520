// The platform services on Linux, over Qt 6 Widgets.
//
// Provides:
//   - the edit boxes (BoxOf), whose model platform/box shares: EditBox
//     shows its bytes in code page 936, lossless (edit_box.h, view_text.h
//     over conversion/cp936.h);
//   - message boxes with the Win32 style's icon and buttons, each in front
//     of the main window and application-modal;
//   - the process: the C library's heap, program folder, current directory,
//     exit;
//   - the window, its controls, the message loop and the keyboard rule
//     (window.cpp), and the skin (skin.cpp);
//   - opening a web address with the desktop's opener.
// Leaves out: OLE, which Linux does not have; nothing on Linux needs it set
// up before the desktop opener is used.
// What the layer keeps between calls is in one struct, Platform
// (world.h).
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/box/edit_control.h"
#include "platform/platform.h"
#include "platform/qt/controls.h"
#include "platform/qt/view_text.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/world.h"

namespace quorbel {
namespace qt {
namespace {

// The standard button that shows the button of Win32 id `id`.
QMessageBox::StandardButton StandardButtonOf(std::int32_t id) {
  using B = QMessageBox;
  switch (id) {
    case platform::kIdCancel:
      return B::Cancel;
    case platform::kIdAbort:
      return B::Abort;
    case platform::kIdRetry:
    case platform::kIdTryAgain:
      return B::Retry;
    case platform::kIdIgnore:
    case platform::kIdContinue:
      return B::Ignore;
    case platform::kIdYes:
      return B::Yes;
    case platform::kIdNo:
      return B::No;
    default:
      return B::Ok;
  }
}

QMessageBox::Icon QtIconOf(std::uint32_t style) {
  switch (platform::IconOf(style)) {
    case platform::MessageBoxIcon::kError:
      return QMessageBox::Critical;
    case platform::MessageBoxIcon::kQuestion:
      return QMessageBox::Question;
    case platform::MessageBoxIcon::kWarning:
      return QMessageBox::Warning;
    case platform::MessageBoxIcon::kInformation:
      return QMessageBox::Information;
    case platform::MessageBoxIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

// While the failure report is open the main window takes no event at all:
// no input, no paint, none of its boxes' posted updates.  The program has
// failed and ends when the report is closed; the window may be between a
// change and its view, and bringing it up to date could need the memory that
// just ran out, ending the program before the user has seen why.  It stays
// on screen as it was drawn last.
class HeldWindow final : public QObject {
 public:
  HeldWindow() { qApp->installEventFilter(this); }
  ~HeldWindow() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* target, QEvent*) override {
    const QWidget* main_window = TheWorld().main_window;
    if (main_window == nullptr || !target->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(target);
    return widget == main_window || main_window->isAncestorOf(widget);
  }
};

// Shows `box` above every window of the program, with the focus.  The box
// is the main window's transient, so that the window manager keeps it above
// the window and gives it the focus when the user clicks the window (a
// box transient for no window goes behind it); it stays a window of its own,
// which Qt neither places in the main window nor deletes with it.
void ShowInFront(QMessageBox& box) {
  if (const QWidget* main_window = TheWorld().main_window; main_window != nullptr && main_window->isVisible()) {
    box.winId();  // the box's own window, which can then be made transient
    box.windowHandle()->setTransientParent(main_window->windowHandle());
  }
  box.show();
  box.activateWindow();
}

}  // namespace

}  // namespace qt

namespace platform {

box::BoxModel* BoxOf(Unit unit) {
  qt::EditBox* edit = qt::FindEditBox(unit);
  return edit != nullptr ? &edit->Model() : nullptr;
}

std::int32_t ShowMessageBox(TextView text, TextView caption, std::uint32_t style) {
  // A box without owner: it has its own taskbar entry and no parent widget.
  QMessageBox box(qt::QtIconOf(style), qt::ViewOf(caption), qt::ViewOf(text));
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, std::int32_t>> ids;
  for (const std::int32_t id : ButtonsOf(style)) ids.emplace_back(box.addButton(qt::StandardButtonOf(id)), id);
  // Every window of the program is blocked while the box is open, the
  // failure report's too: its style, neither task- nor system-modal, would
  // leave the main window usable (its events blocked, its boxes still
  // taking keys), and a user who clicked or typed there would edit a program
  // that is about to end and bury the report under its window.
  box.setWindowModality(Qt::ApplicationModal);
  // After the modality, which resets this flag.
  if ((style & kMbSystemModal) != 0) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  std::optional<qt::HeldWindow> held;
  if ((style & (kMbTaskModal | kMbSystemModal)) == 0) held.emplace();  // the failure report
  qt::ShowInFront(box);
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, id] : ids) {
    if (button == clicked) return id;
  }
  return ids.size() == 1 ? ids.front().second : platform::kIdCancel;
}

namespace {
void* CAllocate(std::size_t n) noexcept { return std::malloc(n); }
void CRelease(void* block) noexcept { std::free(block); }
}  // namespace

HeapSource ProgramHeap() { return {&CAllocate, &CRelease}; }

void InitializeOle() {}

void UninitializeOle() {}

Text ProgramFolder() {
  const QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath());
  return Text(folder.constData(), static_cast<std::size_t>(folder.size()));
}

void SetCurrentFolder(TextView folder) {
  QDir::setCurrent(QFile::decodeName(QByteArray(folder.data(), static_cast<qsizetype>(folder.size()))));
}

void ExitProcess(std::int32_t exit_code) {
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

void OpenWebAddress(TextView address) {
  // The address goes to the desktop's opener as a URL, never through a
  // command line, so nothing in it is run.
  QDesktopServices::openUrl(
      QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size()))));
}

}  // namespace platform
}  // namespace quorbel
