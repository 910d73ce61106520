// The skin on Linux: one application-wide style sheet in the colours of the
// scheme.  Being application-wide it also covers every control made later,
// such as the button of a message box.
#include <QApplication>
#include <QColor>
#include <QString>

#include "platform/platform.h"

namespace quorbel::platform {
namespace {

QString SkinSheet(QColor main) {
  const QString m = main.name();
  const QString dark = main.darker(135).name();
  // Edit box: a one-pixel frame in the main colour, then one in the window
  // colour (the padding shows the background), or the button face when the
  // box is disabled or read-only.
  return QStringLiteral(
             "quorbel--qt--BoxView { border: 1px solid %1; padding: 1px; background-color: white;"
             " color: black; }"
             "quorbel--qt--BoxView:disabled, quorbel--qt--BoxView[readOnly=\"true\"] {"
             " background-color: palette(button); }"
             "QPushButton { border: 1px solid %1; border-radius: 3px; padding: 2px 6px;"
             " color: black; background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
             " stop:0 #ffffff, stop:0.85 #ececE6, stop:1 #d6d0c5); min-width: 60px; }"
             "QPushButton:hover { border-color: %2; }"
             "QPushButton:focus { border: 1px solid %2; }"
             "QPushButton:pressed { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
             " stop:0 #d6d0c5, stop:1 #ffffff); }"
             "QPushButton:disabled { color: #a0a0a0; border-color: #c9c7ba; }"
             "QGroupBox { border: 1px solid %1; border-radius: 3px; margin-top: 6px; }"
             "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
             " left: 7px; padding: 0 2px; color: black; }")
      .arg(m, dark);
}

}  // namespace

void SkinOn(std::int32_t scheme) {
  const Rgb main = SkinMainColour(scheme);
  qApp->setStyleSheet(SkinSheet(QColor(main.r, main.g, main.b)));
}

bool SkinOff() {
  if (qApp->styleSheet().isEmpty()) return false;
  qApp->setStyleSheet(QString());
  return true;
}

}  // namespace quorbel::platform
