// The main window on Linux: a top-level QWidget with the controls of the
// window description, the keyboard rule applied before a control sees a key,
// and the runtime told when the window is gone.
#pragma once

#include <QWidget>

#include "platform/seam_types.h"

namespace quorbel::qt {

// The size of the main window's client area.  A window manager's frame on
// Linux has no fixed size, so the client area is fixed instead: it holds every
// control at its described place, with the 3-pixel margin of the frames.
inline constexpr int kClientWidth = 395;
inline constexpr int kClientHeight = 331;

// The main window's widget, while it exists.
QWidget* MainWindow();

}  // namespace quorbel::qt
