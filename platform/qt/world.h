// The Linux layer's state, in one place: all that it keeps from one call to
// the next, for the life of the process, reached through TheWorld().  The
// widgets belong to Qt's object tree; this holds the layer's handles on them
// and its own settings.  No other file of platform/qt keeps state at
// namespace scope or in a function's statics.
//
// Only the GUI thread touches it, as it does every widget.  Example: the
// widget of a unit is TheWorld().controls[static_cast<std::size_t>(unit)].
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/qt/edit_box.h"
#include "platform/seam_types.h"

namespace quorbel::qt {

// A message that Qt gave while the program connected to the display.
struct HeldMessage {
  QtMsgType type;
  QString text;
};

struct World {
  // The main window, while it exists (window.cpp).
  QPointer<QWidget> main_window;
  // The widget that each unit names, nullptr for none (controls.cpp).
  std::array<QWidget*, kUnitCount> controls{};
  // The edit box each unit names, nullptr for none (controls.cpp).
  std::array<EditBox*, kUnitCount> boxes{};
  // The application's filter that applies the keyboard rule, made with the
  // first main window (window.cpp).
  QPointer<QObject> keyboard_filter;
  // While the user drags selected text out of a box: that box, and whether
  // a box of this program took the drop (edit_box_input.cpp).
  QPointer<EditBox> dragging_from;
  bool drop_taken = false;
  // The wait cursor is up until the event loop runs again (edit_box.cpp).
  bool busy_cursor_shown = false;
  // Screen readers reach the boxes through BoxAccessibleFactory, installed
  // with the first box (edit_box.cpp).
  bool box_accessibility_installed = false;
  // Qt could not allocate and the failure report is shown (window.cpp).
  bool qt_allocation_failed = false;
  // What Qt says while the program connects to the display, held back until
  // the connection is made (main.cpp).
  std::vector<HeldMessage> held_messages;
};

// The one World of the process, made on first use.  Inline: a command
// reaches a box through it once per byte it appends.
inline World& TheWorld() {
  static World world;
  return world;
}

}  // namespace quorbel::qt
