#include "conversion/heap.h"

#include <cstdlib>

namespace quorbel {
namespace {

void ThrowBadAlloc(std::size_t) { throw std::bad_alloc(); }

void* CAllocate(std::size_t n) noexcept { return std::malloc(n); }
void CRelease(void* block) noexcept { std::free(block); }

HeapSource g_source = {&CAllocate, &CRelease};
std::size_t g_blocks_in_use = 0;

AllocationFailureHandler g_failure_handler = &ThrowBadAlloc;
std::size_t g_failure_threshold = std::numeric_limits<std::size_t>::max();

}  // namespace

AllocationFailureHandler SetAllocationFailureHandler(AllocationFailureHandler handler) {
  AllocationFailureHandler previous = g_failure_handler;
  g_failure_handler = handler != nullptr ? handler : &ThrowBadAlloc;
  return previous;
}

bool SetHeapSource(HeapSource source) {
  if (g_blocks_in_use != 0) return false;
  g_source = source;
  return true;
}

void SetAllocationFailureThresholdForTesting(std::size_t bytes) { g_failure_threshold = bytes; }

void* AllocateBlock(std::size_t n, Account account) {
  const bool refused = account == Account::kProgram && n >= g_failure_threshold;
  void* block = refused ? nullptr : g_source.allocate(n == 0 ? 1 : n);
  if (block == nullptr) {
    g_failure_handler(n);
    // A handler that returns has broken its contract; do not hand out null.
    std::abort();
  }
  ++g_blocks_in_use;
  return block;
}

void ReleaseBlock(void* block) noexcept {
  if (block == nullptr) return;
  g_source.release(block);
  --g_blocks_in_use;
}

void ReportAllocationFailure(std::size_t requested_bytes) {
  g_failure_handler(requested_bytes);
  std::abort();  // a handler that returns has broken its contract
}

}  // namespace quorbel
