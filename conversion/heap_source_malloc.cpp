// Blocks from the C library's allocator, for platforms without a process
// heap of their own.
#include <cstdlib>

#include "conversion/heap.h"

namespace quorbel {

void* HeapSourceAllocate(std::size_t n) noexcept { return std::malloc(n); }

void HeapSourceRelease(void* block) noexcept { std::free(block); }

}  // namespace quorbel
