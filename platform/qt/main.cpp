// Starts Quorbel on Linux: the application object stands in for the
// framework that calls the program's start routine and its exit.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "shell/runtime.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fputs("quorbel: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
               "Start it from a desktop session, or on a virtual display with xvfb-run.\n",
               stderr);
    return 1;
  }
  // The command line changes nothing: Qt is given the program's name only,
  // so that no argument can pick another platform, style or display.
  int qt_argc = 1;
  char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("quorbel"), nullptr};
  QApplication app(qt_argc, qt_argv);
  return quorbel::RunProgram();
}
