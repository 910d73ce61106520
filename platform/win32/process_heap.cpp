// Blocks from the process heap (HeapAlloc), the heap every Win32 program
// has from its start.
#include <windows.h>

#include "platform/platform.h"

namespace quorbel {
namespace {

HANDLE ProcessHeap() {
  static const HANDLE heap = GetProcessHeap();
  return heap;
}

void* Allocate(std::size_t n) noexcept { return HeapAlloc(ProcessHeap(), 0, n); }

void Release(void* block) noexcept { HeapFree(ProcessHeap(), 0, block); }

}  // namespace

HeapSource platform::ProgramHeap() { return {&Allocate, &Release}; }

}  // namespace quorbel
