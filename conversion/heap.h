// The heap behind every text, byte sequence and list of the program.
//
// All blocks come from one place so that a request the machine cannot
// satisfy ends in one well-defined way: the failure handler is called with
// the size that was asked for.  The shell installs a handler that shows the
// failure report and ends the process; without one, std::bad_alloc is thrown.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace quorbel {

// Called with the requested size when a block cannot be had.  It must not
// return (it shows the report and ends the process, or throws).
using AllocationFailureHandler = void (*)(std::size_t requested_bytes);

// Installs `handler`, or restores the default (throw std::bad_alloc) for
// nullptr.  Returns the handler that was installed before.
AllocationFailureHandler SetAllocationFailureHandler(AllocationFailureHandler handler);

// Makes every request of `bytes` or more fail as if the heap were exhausted,
// so that tests can reach the failure path; SIZE_MAX (the default) fails
// nothing.
void SetAllocationFailureThresholdForTesting(std::size_t bytes);

// Which account a block is on.  The program's own texts, bytes and lists
// are on kProgram, where a test may make requests fail on purpose
// (SetAllocationFailureThresholdForTesting).  Storage that stands for
// something outside the program, such as a control's own copy of the text it
// shows, is on kOutside: it comes from the same source and ends in the same
// failure report, but no test threshold applies to it.
enum class Account { kProgram, kOutside };

// A block of `n` bytes (n may be 0) on `account`.  Never returns null: a
// failure goes to the failure handler.
void* AllocateBlock(std::size_t n, Account account = Account::kProgram);
void ReleaseBlock(void* block) noexcept;

// Reports a request of `requested_bytes` that cannot be had, exactly as
// AllocateBlock does when the heap is exhausted.  For storage of the
// program's texts that lies outside this heap and has a limit of its own: a
// platform's edit box that cannot hold a longer text.  Never returns.
[[noreturn]] void ReportAllocationFailure(std::size_t requested_bytes);

// Where the blocks come from: two functions that hand out and take back a
// block, returning null when they cannot supply one (they never report a
// failure themselves).  The C library's allocator until a program sets its
// own; the shell sets the platform's at start-up (the process heap on
// Windows).  A block must go back to the source it came from, so the source
// is only changed while no block is in use: otherwise it stays as it is and
// the result is false.
struct HeapSource {
  void* (*allocate)(std::size_t n) noexcept;
  void (*release)(void* block) noexcept;
};
bool SetHeapSource(HeapSource source);

// The standard-library face of the heap, for strings and vectors: blocks on
// `kAccount`.  HeapAllocator<char> holds the program's Text;
// HeapAllocator<char16_t, Account::kOutside> a control's copy of its text.
template <class T, Account kAccount = Account::kProgram>
struct HeapAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = HeapAllocator<U, kAccount>;
  };

  HeapAllocator() noexcept = default;
  template <class U>
  HeapAllocator(const HeapAllocator<U, kAccount>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      // The size cannot even be expressed; report the largest one we can.
      return static_cast<T*>(AllocateBlock(std::numeric_limits<std::size_t>::max(), kAccount));
    }
    return static_cast<T*>(AllocateBlock(count * sizeof(T), kAccount));
  }
  void deallocate(T* block, std::size_t) noexcept { ReleaseBlock(block); }

  template <class U>
  bool operator==(const HeapAllocator<U, kAccount>&) const noexcept {
    return true;
  }
};

}  // namespace quorbel
