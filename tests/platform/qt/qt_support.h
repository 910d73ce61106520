// Helpers for tests on real widgets.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "conversion/text.h"

namespace quorbel::testing {

// Lets the event loop run, which brings every box's view up to date.
inline void ProcessEvents() { QApplication::processEvents(); }

// Types `text` into the focused widget as an input method commits it: the way
// text that a keyboard cannot send as key events (Chinese) reaches a widget.
inline void Commit(QWidget* widget, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(widget, &event);
}

inline std::string Str(const Text& text) { return std::string(text); }

// `piece` `times` times over: Repeat("D6 D0 ", 2) -> "D6 D0 D6 D0 ".
inline std::string Repeat(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(std::max(times, 0)));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// What a message box showed.
struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int button_count = 0;
  Qt::WindowModality modality = Qt::NonModal;
  bool stays_on_top = false;
};

// While it lives, records every message box that opens and closes it with its
// first button.  `while_open` runs once, while the first box is open.  A box
// that should not have opened (a second one) is closed too, so that a fault
// shows as a failed expectation and not as a test that never ends.
class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(std::function<void()> while_open = {})
      : while_open_(std::move(while_open)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  const std::vector<ShownBox>& boxes() const { return boxes_; }

 private:
  void Poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr || !box->isVisible()) continue;
      boxes_.push_back({box->windowTitle(), box->text(), box->icon(),
                        static_cast<int>(box->buttons().size()), box->windowModality(),
                        box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
      if (boxes_.size() == 1 && while_open_) while_open_();
      box->buttons().front()->click();
    }
  }

  std::function<void()> while_open_;
  QTimer timer_;
  std::vector<ShownBox> boxes_;
};

}  // namespace quorbel::testing
