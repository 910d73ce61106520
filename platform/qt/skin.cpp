// The skin on Linux: one application-wide style sheet in the colours of the
// scheme.  Being application-wide it also covers every control made later,
// such as the button of a message box.
//
// Under a high-contrast theme the sheet takes the theme's colours instead:
// each control's background and text from the application's palette, every
// line in the colour of the text beside it, no gradients.  Qt 6.4 has no
// platform hint for high contrast (QStyleHints::colorScheme came with 6.5,
// and it never says "high contrast"), so the palette itself tells: a theme
// is high contrast when each of its backgrounds contrasts with its text at
// least 7:1 (WCAG's enhanced level), the selection too.  Ordinary themes,
// light or dark, put light text on a mid-blue selection (Fusion's is 3.7:1),
// which no high-contrast theme does.  The sheet follows the palette when
// it changes while the skin is on.
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/platform.h"

namespace quorbel::platform {
namespace {

// WCAG 2's relative luminance of a colour, and the contrast of two.
double Luminance(const QColor& colour) {
  const auto linear = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsHighContrast(const QPalette& palette) {
  constexpr double kEnhancedContrast = 7.0;
  const QPalette::ColorRole pairs[][2] = {
      {QPalette::Window, QPalette::WindowText},
      {QPalette::Base, QPalette::Text},
      {QPalette::Button, QPalette::ButtonText},
      {QPalette::Highlight, QPalette::HighlightedText},
  };
  return std::all_of(std::begin(pairs), std::end(pairs), [&](const QPalette::ColorRole* pair) {
    return Contrast(palette.color(QPalette::Active, pair[0]), palette.color(QPalette::Active, pair[1])) >=
           kEnhancedContrast;
  });
}

QString SchemeSheet(QColor main) {
  const QString m = main.name();
  const QString dark = main.darker(135).name();
  // Edit box: a one-pixel frame in the main colour, then one in the window
  // colour (the padding shows the background), or the button face when the
  // box is disabled or read-only.
  // The window's own face and text colour too, whatever the desktop's
  // theme: the skin is the window's whole look, so that a dark theme leaves
  // no black caption on a dark face.
  return QStringLiteral(
             "QWidget#quorbelWindow { background-color: #f0f0f0; color: black; }"
             "quorbel--qt--EditBox { border: 1px solid %1; padding: 1px; background-color: white;"
             " color: black; }"
             "quorbel--qt--EditBox:disabled, quorbel--qt--EditBox[readOnly=\"true\"] {"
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

// The same shapes in the theme's colours.  The colours are written out, not
// named as palette(...): a box's own palette holds the black and white of
// the window description, and the theme's must win over it.
QString HighContrastSheet(const QPalette& palette) {
  const auto colour = [&](QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
    return palette.color(group, role).name();
  };
  const QString base = colour(QPalette::Base);
  const QString text = colour(QPalette::Text);
  const QString window = colour(QPalette::Window);
  const QString window_text = colour(QPalette::WindowText);
  const QString button = colour(QPalette::Button);
  const QString button_text = colour(QPalette::ButtonText);
  const QString highlight = colour(QPalette::Highlight);
  const QString highlighted_text = colour(QPalette::HighlightedText);
  const QString disabled_text = colour(QPalette::ButtonText, QPalette::Disabled);
  return QStringLiteral(
             "quorbel--qt--EditBox { border: 1px solid %2; padding: 1px; background-color: %1; color: %2;"
             " selection-background-color: %7; selection-color: %8; }"
             "quorbel--qt--EditBox:disabled, quorbel--qt--EditBox[readOnly=\"true\"] {"
             " border-color: %6; background-color: %5; color: %6; }"
             "QPushButton { border: 1px solid %6; border-radius: 3px; padding: 2px 6px; color: %6;"
             " background-color: %5; min-width: 60px; }"
             "QPushButton:focus { border-width: 2px; padding: 1px 5px; }"
             "QPushButton:pressed { color: %8; background-color: %7; }"
             "QPushButton:disabled { color: %9; border-color: %9; }"
             "QGroupBox { border: 1px solid %4; border-radius: 3px; margin-top: 6px; }"
             "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
             " left: 7px; padding: 0 2px; color: %4; background-color: %3; }")
      .arg(base, text, window, window_text, button, button_text, highlight, highlighted_text, disabled_text);
}

QString SheetFor(std::int32_t scheme) {
  const QPalette palette = QApplication::palette();
  if (IsHighContrast(palette)) return HighContrastSheet(palette);
  const Rgb main = SkinMainColour(scheme);
  return SchemeSheet(QColor(main.r, main.g, main.b));
}

// The skin's scheme while it is on; 0 while it is off.
std::int32_t g_scheme = 0;

// Puts the sheet for the palette as it is now, when it is another one.
void ApplySheet() {
  const QString sheet = SheetFor(g_scheme);
  if (qApp->styleSheet() != sheet) qApp->setStyleSheet(sheet);
}

// Sees the application's palette change (the user switched themes) and
// puts the skin's sheet in step with it.
class PaletteWatcher final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp && g_scheme != 0) ApplySheet();
    return false;
  }
};

QPointer<PaletteWatcher> g_watcher;

}  // namespace

void SkinOn(std::int32_t scheme) {
  g_scheme = scheme;
  if (g_watcher == nullptr) {
    g_watcher = new PaletteWatcher(qApp);
    qApp->installEventFilter(g_watcher);
  }
  ApplySheet();
}

bool SkinOff() {
  g_scheme = 0;
  if (qApp->styleSheet().isEmpty()) return false;
  qApp->setStyleSheet(QString());
  return true;
}

}  // namespace quorbel::platform
