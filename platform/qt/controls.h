// The live widgets of the window, by unit.
#pragma once

#include <optional>

#include "platform/seam_types.h"

class QWidget;

namespace quorbel::qt {

class EditBox;

// Makes `widget` the one that `unit` names (nullptr forgets it).
void RegisterControl(Unit unit, QWidget* widget);
// The widget that `unit` names, or nullptr.
QWidget* FindControl(Unit unit);
// The edit box that `unit` names, or nullptr when it names none.
EditBox* FindEditBox(Unit unit);
// The unit whose widget is `widget`.
std::optional<Unit> UnitOf(const QWidget* widget);

}  // namespace quorbel::qt
