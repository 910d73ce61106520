#include "platform/web/heap_limit.h"

#include <malloc.h>

#include <cstdlib>

namespace quorbel::web {
namespace {

std::size_t g_limit = 0;
std::size_t g_held = 0;

void* Allocate(std::size_t n) noexcept {
  if (g_limit != 0 && (n > g_limit || g_held > g_limit - n)) return nullptr;
  void* block = std::malloc(n);
  if (block != nullptr) g_held += malloc_usable_size(block);
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  g_held -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

HeapSource LimitedHeap() { return {&Allocate, &Release}; }

void SetHeapLimit(std::size_t bytes) { g_limit = bytes; }

}  // namespace quorbel::web
