// The platform services on Linux, over Qt 6 Widgets.
//
// Provides:
//   - the edit-control primitives, over EditBox: bytes in code page 936,
//     lossless (edit_box.h, view_text.h over conversion/cp936.h);
//   - message boxes with the Win32 style's icon, buttons and modality;
//   - the process: the C library's heap, program folder, current directory,
//     exit;
//   - the window, its controls, the message loop and the keyboard rule
//     (window.cpp), and the skin (skin.cpp);
//   - opening a web address with the desktop's opener.
// Leaves out: OLE, which Linux does not have; nothing on Linux needs it set
// up before the desktop opener is used.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/controls.h"
#include "platform/qt/view_text.h"
#include "platform/qt/edit_box.h"

namespace quorbel {
namespace qt {
namespace {

struct BoxButton {
  QMessageBox::StandardButton standard;
  std::int32_t id;
};

// The buttons of each message-box type, in Win32 order.
std::vector<BoxButton> ButtonsOf(std::uint32_t type) {
  using B = QMessageBox;
  switch (type) {
    case platform::kMbOkCancel:
      return {{B::Ok, platform::kIdOk}, {B::Cancel, platform::kIdCancel}};
    case platform::kMbAbortRetryIgnore:
      return {{B::Abort, platform::kIdAbort},
              {B::Retry, platform::kIdRetry},
              {B::Ignore, platform::kIdIgnore}};
    case platform::kMbYesNoCancel:
      return {{B::Yes, platform::kIdYes}, {B::No, platform::kIdNo}, {B::Cancel, platform::kIdCancel}};
    case platform::kMbYesNo:
      return {{B::Yes, platform::kIdYes}, {B::No, platform::kIdNo}};
    case platform::kMbRetryCancel:
      return {{B::Retry, platform::kIdRetry}, {B::Cancel, platform::kIdCancel}};
    case platform::kMbCancelTryContinue:
      return {{B::Cancel, platform::kIdCancel},
              {B::Retry, platform::kIdTryAgain},
              {B::Ignore, platform::kIdContinue}};
    default:
      return {{B::Ok, platform::kIdOk}};
  }
}

QMessageBox::Icon IconOf(std::uint32_t style) {
  switch (style & platform::kMbIconMask) {
    case platform::kMbIconError:
      return QMessageBox::Critical;
    case platform::kMbIconQuestion:
      return QMessageBox::Question;
    case platform::kMbIconExclamation:
      return QMessageBox::Warning;
    case platform::kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

}  // namespace qt

namespace platform {

// A unit that names no edit box behaves as an empty box that ignores changes,
// as the edit messages do when sent to a window that is not an edit control.

std::int32_t EditTextLength(Unit box) {
  const qt::EditBox* edit = qt::FindEditBox(box);
  return edit != nullptr ? edit->TextLength() : 0;
}

Text EditText(Unit box) {
  const qt::EditBox* edit = qt::FindEditBox(box);
  return edit != nullptr ? edit->GetText() : Text();
}

bool EditSetText(Unit box, TextView text) {
  qt::EditBox* edit = qt::FindEditBox(box);
  return edit == nullptr || edit->SetText(text);
}

std::size_t EditMaxLineBytes(Unit) { return qt::MaxLineBytes(); }

void EditSetSelection(Unit box, std::int32_t start, std::int32_t end) {
  if (qt::EditBox* edit = qt::FindEditBox(box)) edit->SetSelection(start, end);
}

void EditScrollCaret(Unit box) {
  if (qt::EditBox* edit = qt::FindEditBox(box)) edit->ScrollCaret();
}

void EditReplaceSelection(Unit box, TextView text) {
  if (qt::EditBox* edit = qt::FindEditBox(box)) edit->ReplaceSelection(text);
}

std::int32_t ShowMessageBox(TextView text, TextView caption, std::uint32_t style) {
  // A box without owner: it has its own taskbar entry and no parent widget.
  QMessageBox box(qt::IconOf(style), qt::ViewOf(caption), qt::ViewOf(text));
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, std::int32_t>> ids;
  for (const qt::BoxButton& button : qt::ButtonsOf(style & kMbTypeMask)) {
    ids.emplace_back(box.addButton(button.standard), button.id);
  }
  if ((style & (kMbTaskModal | kMbSystemModal)) != 0) {
    // Every window of the program is blocked while the box is open.
    box.setWindowModality(Qt::ApplicationModal);
    // After the modality, which resets this flag.
    if ((style & kMbSystemModal) != 0) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
  } else {
    // Without an owner and not task-modal, the program's other windows stay
    // usable; the caller still waits here until the box is closed.
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
  }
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
