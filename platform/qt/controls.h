// The live controls of the window, by unit, for the platform services.
#pragma once

#include "shell/main_window.h"

namespace quorbel::qt {

class EditBox;

// Makes `box` the edit box that `unit` names (nullptr forgets it).
void RegisterEditBox(Unit unit, EditBox* box);
// The edit box that `unit` names, or nullptr.
EditBox* FindEditBox(Unit unit);

}  // namespace quorbel::qt
