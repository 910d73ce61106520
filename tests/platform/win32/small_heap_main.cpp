// The Windows program with a heap that refuses any block of 64 KiB or more,
// so that a large enough text, pasted or made by a command, ends in the
// failure report.
#include <windows.h>

#include "conversion/heap.h"
#include "shell/runtime.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  quorbel::SetAllocationFailureThresholdForTesting(64 << 10);
  return quorbel::RunProgram();
}
