#include "platform/win32/high_contrast.h"

namespace quorbel::win32 {
namespace {

std::optional<bool>& Override() {
  static std::optional<bool> on;
  return on;
}

}  // namespace

bool HighContrastOn() {
  HIGHCONTRASTW high_contrast = {};
  high_contrast.cbSize = sizeof(high_contrast);
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(high_contrast), &high_contrast, 0)) return false;
  return (high_contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

SkinColours SystemSkinColours() {
  SkinColours colours;
  colours.face = GetSysColor(COLOR_BTNFACE);
  colours.face_text = GetSysColor(COLOR_BTNTEXT);
  colours.disabled_text = GetSysColor(COLOR_GRAYTEXT);
  colours.pressed_face = GetSysColor(COLOR_HIGHLIGHT);
  colours.pressed_text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  colours.box = GetSysColor(COLOR_WINDOW);
  colours.box_text = GetSysColor(COLOR_WINDOWTEXT);
  colours.selection = GetSysColor(COLOR_HIGHLIGHT);
  colours.selection_text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  return colours;
}

std::optional<SkinColours> HighContrastColours() {
  return HighContrastColours(Override().has_value() ? *Override() : HighContrastOn());
}

void SetHighContrastOverride(std::optional<bool> on) { Override() = on; }

std::optional<SkinColours> HighContrastColours(bool high_contrast_on) {
  if (!high_contrast_on) return std::nullopt;
  return SystemSkinColours();
}

bool IsHighContrastChange(UINT message, WPARAM w_param) {
  switch (message) {
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      return true;
    case WM_SETTINGCHANGE:
      return w_param == SPI_SETHIGHCONTRAST;
    default:
      return false;
  }
}

}  // namespace quorbel::win32
