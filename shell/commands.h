// The handlers of the main window's events: the two commands, the home
// page, exit, and the window's created event.  The window description
// (shell/main_window.cpp) binds each to its event; each runs to its end on
// the UI thread before the next message is taken.
//
// The commands work on the boxes only through the form operations of
// shell/box_ops.h and compute only with conversion/.  Everything they
// allocate belongs to one run and is released when it returns.
#pragma once

#include "conversion/text.h"

namespace quorbel {

// "转换": puts every byte of the text box `编辑框1` into the Hex box
// `编辑框2` as two uppercase hex digits and a space, one append per byte
// ("中" -> "D6 D0 ").  The Hex box is emptied first.  An empty text box shows
// the warning "Text内容不能为空" and changes nothing; a listing longer than
// the Hex box can show gives the warning "Hex内容过长" and changes nothing.
void ConvertCommand();

// "反转": reads the listing in the Hex box with ParseHexListing and sets the
// text box to the text those bytes spell, up to the first zero byte.  An
// empty Hex box shows the warning "Hex内容不能为空" and changes nothing; a
// text the text box cannot show gives "Text内容过长" and changes nothing.
void ReverseCommand();

// "官网": hands HomePageUrl to the desktop, which opens it with the user's
// program for it; the outcome is not examined.
void HomePageCommand();

// "退出": ends the program at once with exit code 0, without closing the
// window.
void ExitCommand();

// The window's "creation finished": switches the skin on with colour
// scheme 1, before the window is first shown.
void WindowCreatedHandler();

// The address "官网" opens, fixed when the program is built.
TextView HomePageUrl();

}  // namespace quorbel
