// The main window on Linux: a top-level QWidget with the controls of the
// window description, the keyboard rule applied before a control sees a key,
// and the runtime told when the window is gone.
#pragma once

#include <QApplication>
#include <QWidget>

#include "platform/seam_types.h"

namespace quorbel::qt {

// The size of the main window's client area.  A window manager's frame on
// Linux has no fixed size, so the client area is fixed instead: it holds every
// control at its described place, with the 3-pixel margin of the frames.
inline constexpr int kClientWidth = 395;
inline constexpr int kClientHeight = 331;

// The sizes, in pixels, at which the program's icon is drawn
// (resources/make_icons.py); the window carries each.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128};

// The main window's widget, while it exists.
QWidget* MainWindow();

// The program's application object.  Qt's own containers throw
// std::bad_alloc when they cannot grow (a pasted text that Qt converts, a
// string a widget builds) from inside an event handler, and through Qt's
// event loop that would abort the program.  Every event is delivered
// through notify, which catches it and ends the program in the failure
// report, as a failed allocation of the program's own heap does; Qt does not
// say how much it asked for, so the report names no size.
class ProgramApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quorbel::qt
