/*
 * Wraps malloc and free with a running total of held bytes, checked before each allocation.
 */
#include "platform/web/heap_limit.h"

#include <malloc.h>

#include <cstdlib>

#include "platform/web/world.h"

namespace quorbel::web {
namespace {

void* Allocate(std::size_t n) noexcept {
  World::Heap& heap = TheWorld().heap;
  // Testing n first keeps the subtraction from wrapping; with limit 100 and held 70, 30 passes and
  // 31 is refused.
  if (heap.limit != 0 && (n > heap.limit || heap.held > heap.limit - n)) return nullptr;
  void* block = std::malloc(n);
  if (block != nullptr) heap.held += malloc_usable_size(block);
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  // Measured before the free, while the block is still valid.
  TheWorld().heap.held -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

HeapSource LimitedHeap() { return {&Allocate, &Release}; }

void SetHeapLimit(std::size_t bytes) { TheWorld().heap.limit = bytes; }

}  // namespace quorbel::web
