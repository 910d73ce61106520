#include "platform/qt/controls.h"

#include <QWidget>
#include <array>

#include "platform/qt/edit_box.h"

namespace quorbel::qt {
namespace {

std::array<QWidget*, kUnitCount> g_controls{};

}  // namespace

void RegisterControl(Unit unit, QWidget* widget) {
  g_controls[static_cast<std::size_t>(unit)] = widget;
}

QWidget* FindControl(Unit unit) { return g_controls[static_cast<std::size_t>(unit)]; }

EditBox* FindEditBox(Unit unit) { return dynamic_cast<EditBox*>(FindControl(unit)); }

std::optional<Unit> UnitOf(const QWidget* widget) {
  for (std::size_t i = 0; i < g_controls.size(); ++i) {
    if (widget != nullptr && g_controls[i] == widget) return static_cast<Unit>(i);
  }
  return std::nullopt;
}

}  // namespace quorbel::qt
