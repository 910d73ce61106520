#include "platform/qt/controls.h"

#include <QWidget>
#include <array>

#include "platform/qt/edit_box.h"
#include "platform/qt/world.h"

namespace quorbel::qt {

void RegisterControl(Unit unit, QWidget* widget) {
  World& world = TheWorld();
  const auto index = static_cast<std::size_t>(unit);
  world.controls[index] = widget;
  // Which control is a box is found once, here: a command asks for the box
  // of a unit several times for every byte it appends.
  world.boxes[index] = dynamic_cast<EditBox*>(widget);
}

QWidget* FindControl(Unit unit) { return TheWorld().controls[static_cast<std::size_t>(unit)]; }

EditBox* FindEditBox(Unit unit) { return TheWorld().boxes[static_cast<std::size_t>(unit)]; }

std::optional<Unit> UnitOf(const QWidget* widget) {
  const auto& controls = TheWorld().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // A forgotten unit's slot holds nullptr, so without the null test a null `widget` would match
    // it.
    if (widget != nullptr && controls[i] == widget) return static_cast<Unit>(i);
  }
  return std::nullopt;
}

}  // namespace quorbel::qt
