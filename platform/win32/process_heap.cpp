// Blocks from the process heap (HeapAlloc), the heap every Win32 program
// has from its start.
#include <windows.h>

#include "conversion/heap.h"

namespace quorbel {
namespace {

HANDLE ProcessHeap() {
  static const HANDLE heap = GetProcessHeap();
  return heap;
}

}  // namespace

void* HeapSourceAllocate(std::size_t n) noexcept { return HeapAlloc(ProcessHeap(), 0, n); }

void HeapSourceRelease(void* block) noexcept { HeapFree(ProcessHeap(), 0, block); }

}  // namespace quorbel
