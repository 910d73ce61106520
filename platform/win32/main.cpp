// Starts Quorbel on Windows.  The command line and the show state are not
// used: the window is centred and shown as its description says.
#include <windows.h>

#include "platform/platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return quorbel::RunProgram(); }
