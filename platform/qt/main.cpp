#include <QApplication>

#include "platform/qt/window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quorbel::qt::Window window;
  window.show();
  return QApplication::exec();
}
