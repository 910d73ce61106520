// The seam's edit-control calls (EditTextLength, EditText, EditSetText,
// EditMaxLineBytes, EditSetSelection, EditScrollCaret, EditReplaceSelection
// in platform/platform.h) are written once, in edit_control.cpp, over the box
// model.  A platform provides the one thing they need: how to find a unit's
// box.
#pragma once

#include "platform/box/box_model.h"
#include "platform/seam_types.h"

namespace quorbel::platform {

// The model of the edit box of `unit`, or null when `unit` names none (not an
// edit box, or one not made yet or gone).  A unit without a box reads as an
// empty box that takes any text and ignores it, as the edit messages do when
// sent to a window that is not an edit control.
box::BoxModel* BoxOf(Unit unit);

}  // namespace quorbel::platform
