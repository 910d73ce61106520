// Starts Quorbel on Linux: the application object stands in for the
// framework that calls the program's start routine and its exit.
//
// Without a display there is no window to show the failure report in, so a
// start-up that cannot reach one ends as a failed start-up does (exit code
// -1, 255 to the shell) with the report's message and the reason on standard
// error, in the user's locale.  Qt itself would abort (exit 134, a core file
// on some systems) when the display named cannot be opened.
#include <QApplication>
#include <QByteArray>
#include <QString>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/window.h"
#include "platform/qt/world.h"

namespace {

// The message of a window that cannot be loaded.
constexpr wchar_t kLoadWindowFailed[] = L"载入启动窗口失败";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Writes a line to standard error in the locale's encoding; a locale that
// cannot hold it (plain "C") gets UTF-8.
void PrintLine(const std::wstring& line) {
  std::mbstate_t state{};
  const wchar_t* source = line.c_str();
  const std::size_t size = std::wcsrtombs(nullptr, &source, 0, &state);
  if (size != static_cast<std::size_t>(-1)) {
    std::string bytes(size, '\0');
    source = line.c_str();
    state = {};
    std::wcsrtombs(bytes.data(), &source, size, &state);
    std::fprintf(stderr, "%s\n", bytes.c_str());
  } else {
    std::fprintf(stderr, "%s\n", QString::fromWCharArray(line.c_str()).toUtf8().constData());
  }
}

[[noreturn]] void StartupFailed(const std::string& reason) {
  PrintLine(kLoadWindowFailed);
  PrintLine(QString::fromUtf8(reason).toStdWString());
  std::fflush(stderr);
  std::_Exit(-1);
}

// What Qt says while it connects to the display is held back: shown as it
// would have been when the connection is made, replaced by the start-up
// failure when Qt gives up.
void HoldWhileConnecting(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtFatalMsg) {
    quorbel::qt::TheWorld().held_messages.push_back({type, text});
    return;
  }
  const std::string display = Environment("DISPLAY");
  if (!display.empty()) StartupFailed("The display \"" + display + "\" cannot be opened.");
  StartupFailed("No display could be opened: " + text.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  if (Environment("DISPLAY").empty() && Environment("WAYLAND_DISPLAY").empty() &&
      Environment("QT_QPA_PLATFORM").empty()) {
    StartupFailed("There is no display: DISPLAY and WAYLAND_DISPLAY are unset.");
  }
  // The command line changes nothing: Qt is given the program's name only,
  // so that no argument can pick another platform, style or display.
  int qt_argc = 1;
  char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("quorbel"), nullptr};

  const QtMessageHandler default_handler = qInstallMessageHandler(HoldWhileConnecting);
  quorbel::qt::ProgramApplication app(qt_argc, qt_argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quorbel"));
  qInstallMessageHandler(default_handler);
  const std::vector<quorbel::qt::HeldMessage> held = std::exchange(quorbel::qt::TheWorld().held_messages, {});
  for (const quorbel::qt::HeldMessage& m : held) qt_message_output(m.type, QMessageLogContext(), m.text);

  return quorbel::RunProgram();
}
