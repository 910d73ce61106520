/*
 * Records how a Windows process uses its memory, by pointing the executable's own imports of the
 * heap and C runtime allocation functions at wrappers. Each wrapper calls the real function, keeps
 * a running byte count and logs blocks of 1 MiB or more with the phase they were taken and
 * returned in. A second thread samples the resident size and keeps the highest sample of each
 * phase, with what was held then. StartAllocationRecord must come first, as it sets up the lock
 * that the wrappers, the sampling thread and the final printing share.
 */
#include "bench/win32_allocations.h"

#include <windows.h>

#include <psapi.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace quorbel::bench {
namespace {

constexpr std::size_t kLarge = 1024 * 1024;  // the blocks recorded: 1 MiB or more
constexpr double kMiBytes = 1024.0 * 1024.0;

struct Block {
  void* at;
  std::size_t size;
  const char* via;       // "heap" (HeapAlloc) or "crt" (malloc and its kin)
  const char* taken;     // the phase it was taken in
  // Stays null for a block still held when the record is printed, which then shows as "(held)".
  const char* returned;  // the phase it went back in, or null while held
  // Measured only when a phase ends, so a block taken and returned within one phase keeps 0 here.
  std::size_t most_resident;  // the most of it found resident at a phase's end
};

// Fixed storage: the record takes no memory of the heaps it watches.
constexpr int kMostBlocks = 16384;
Block g_blocks[kMostBlocks];
int g_block_count = 0;
// Unordered, since a returned block's place is filled by the last entry.
int g_held[1024];  // indices into g_blocks of the blocks held now
int g_held_count = 0;
// Set once a large block finds either the record or the held list full. That block is left out of
// the listing, but its bytes are still counted.
bool g_overflow = false;

// Phases are told apart by address, not by spelling, and the pointers are kept until printing.
const char* volatile g_phase = "start-up";
CRITICAL_SECTION g_lock;

// For each phase, the highest resident size the reading thread saw in it
// and what was held then.
struct Peak {
  const char* phase;
  std::size_t rss;
  LONG64 heap_bytes, crt_bytes;  // in blocks of every size
  // As long as g_held, so that a copy of the whole held list fits.
  int held[1024];
  int held_count;
};
constexpr int kMostPhases = 64;
Peak g_peaks[kMostPhases];
int g_peak_count = 0;

// The bytes held in blocks of every size, through each way, and the most.
volatile LONG64 g_heap_bytes = 0;
volatile LONG64 g_crt_bytes = 0;
LONG64 g_most_held = 0;

// Adds a signed change to one of the two counters. Only a rise can set a new maximum of their sum,
// so a fall skips that test.
void Count(volatile LONG64* bytes, LONG64 change) {
  const LONG64 now = InterlockedAdd64(bytes, change);
  (void)now;
  const LONG64 held = g_heap_bytes + g_crt_bytes;
  if (change > 0 && held > g_most_held) g_most_held = held;
}

// The real functions, null until Patch fills them in. A wrapper is reached only through a slot
// that Patch has switched, so its own pointer is set by then.
decltype(&HeapAlloc) g_heap_alloc = nullptr;
decltype(&HeapFree) g_heap_free = nullptr;
void* (*g_malloc)(std::size_t) = nullptr;
void* (*g_calloc)(std::size_t, std::size_t) = nullptr;
void* (*g_realloc)(void*, std::size_t) = nullptr;
void (*g_free)(void*) = nullptr;

// Logs a new block if it is large enough. A failed allocation arrives as null and is ignored, so
// the wrappers can pass on their result unchecked.
void Taken(void* at, std::size_t size, const char* via) {
  if (at == nullptr || size < kLarge) return;
  EnterCriticalSection(&g_lock);
  if (g_block_count < kMostBlocks && g_held_count < static_cast<int>(std::size(g_held))) {
    g_blocks[g_block_count] = {at, size, via, g_phase, nullptr, 0};
    g_held[g_held_count++] = g_block_count++;
  } else {
    g_overflow = true;
  }
  LeaveCriticalSection(&g_lock);
}

// Closes the record of a held block. Small blocks were never logged, so for them the search finds
// nothing and nothing changes.
void Returned(void* at) {
  if (at == nullptr) return;
  // Only this thread adds or removes held blocks, so the search needs no lock.
  for (int i = g_held_count - 1; i >= 0; --i) {
    if (g_blocks[g_held[i]].at != at) continue;
    EnterCriticalSection(&g_lock);
    g_blocks[g_held[i]].returned = g_phase;
    // The last entry moves into the gap: with 3, 7, 9 held, returning 3 leaves 9, 7.
    g_held[i] = g_held[--g_held_count];
    LeaveCriticalSection(&g_lock);
    return;
  }
}

LPVOID WINAPI RecordedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  void* at = g_heap_alloc(heap, flags, size);
  if (at != nullptr) Count(&g_heap_bytes, static_cast<LONG64>(size));
  Taken(at, size, "heap");
  return at;
}

BOOL WINAPI RecordedHeapFree(HANDLE heap, DWORD flags, LPVOID at) {
  // The size has to be asked for before the block is freed.
  if (at != nullptr) Count(&g_heap_bytes, -static_cast<LONG64>(HeapSize(heap, 0, at)));
  Returned(at);
  return g_heap_free(heap, flags, at);
}

void* RecordedMalloc(std::size_t size) {
  void* at = g_malloc(size);
  // The size comes from _msize, here and when the block is freed, so what is added matches what is
  // later taken off.
  if (at != nullptr) Count(&g_crt_bytes, static_cast<LONG64>(_msize(at)));
  Taken(at, size, "crt");
  return at;
}

void* RecordedCalloc(std::size_t count, std::size_t size) {
  void* at = g_calloc(count, size);
  if (at != nullptr) Count(&g_crt_bytes, static_cast<LONG64>(_msize(at)));
  Taken(at, count * size, "crt");
  return at;
}

void* RecordedRealloc(void* old, std::size_t size) {
  // Read first, because the old block may be gone after the call.
  const LONG64 was = old != nullptr ? static_cast<LONG64>(_msize(old)) : 0;
  void* at = g_realloc(old, size);
  // Null for a size other than 0 means failure: the old block is still valid, so its record stays
  // open. Null for size 0 means it was freed.
  if (at != nullptr || size == 0) {
    Count(&g_crt_bytes, (at != nullptr ? static_cast<LONG64>(_msize(at)) : 0) - was);
    // The old record is closed before the new one is opened. A block resized in place keeps its
    // address, and the search from the newest entry would otherwise close the new record. Growing
    // 2 MiB to 3 MiB thus shows as two blocks.
    Returned(old);
    Taken(at, size, "crt");
  }
  return at;
}

void RecordedFree(void* at) {
  if (at != nullptr) Count(&g_crt_bytes, -static_cast<LONG64>(_msize(at)));
  Returned(at);
  g_free(at);
}

// Points the executable's import of `name` at `ours`, keeping the system's
// in `*theirs`.
template <class F>
bool Patch(const char* name, F ours, F* theirs) {
  // The module handle is the address the executable is loaded at, and the offsets in its headers
  // count from there.
  auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* const nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name != 0;
       ++dll) {
    // The loader overwrites the FirstThunk table with function addresses, while the original table
    // keeps the names. Both have the same order, so the two pointers advance together.
    const DWORD names_at = dll->OriginalFirstThunk != 0 ? dll->OriginalFirstThunk : dll->FirstThunk;
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names_at);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), name) != 0) continue;
      DWORD was = 0;
      // The page holding the slot may be read-only, so it is made writable for the change and its
      // old protection is put back after.
      if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was)) return false;
      *theirs = reinterpret_cast<F>(slots->u1.Function);
      // Switched only after the real address is stored, since the next call through this slot
      // already needs it.
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(ours);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
      return true;
    }
  }
  return false;
}

// The process's resident size in bytes: under Wine, the Linux side's
// account of the Wine process.
std::size_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}

// Samples about once a millisecond until the process ends, so a shorter peak can be missed. The
// lock keeps the held list from changing while it is copied.
DWORD WINAPI Watch(void*) {
  for (;;) {
    const std::size_t rss = ResidentBytes();
    EnterCriticalSection(&g_lock);
    Peak* peak = g_peaks;
    while (peak < g_peaks + g_peak_count && peak->phase != g_phase) ++peak;
    if (peak == g_peaks + g_peak_count && g_peak_count < kMostPhases) {
      *peak = {g_phase, 0, 0, 0, {}, 0};
      ++g_peak_count;
    }
    // With the phase table full, a new phase has no entry and its samples are dropped.
    if (peak < g_peaks + g_peak_count && rss > peak->rss) {
      peak->rss = rss;
      peak->heap_bytes = g_heap_bytes;
      peak->crt_bytes = g_crt_bytes;
      peak->held_count = g_held_count;
      std::copy(g_held, g_held + g_held_count, peak->held);
    }
    LeaveCriticalSection(&g_lock);
    Sleep(1);
  }
}

// How much of [at, at + size) is resident, by the working set's page
// flags; 0 where the system cannot tell.
std::size_t ResidentOf(void* at, std::size_t size) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  // Whole pages are counted, from the one the block starts in. With 4 KiB pages, 0x2000 bytes at
  // 0x10010 touch three pages, so the result can exceed the block's size.
  const auto first = reinterpret_cast<std::uintptr_t>(at) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(at) + size;
  // Static to keep it off the stack. Larger blocks are queried in batches of 4096 pages.
  static PSAPI_WORKING_SET_EX_INFORMATION pages[4096];
  std::size_t resident = 0;
  for (std::uintptr_t from = first; from < end;) {
    DWORD count = 0;
    for (; count < std::size(pages) && from + count * page < end; ++count) {
      pages[count].VirtualAddress = reinterpret_cast<void*>(from + count * page);
    }
    if (!QueryWorkingSetEx(GetCurrentProcess(), pages, count * sizeof pages[0])) return 0;
    for (DWORD i = 0; i < count; ++i) resident += pages[i].VirtualAttributes.Valid ? page : 0;
    from += count * page;
  }
  return resident;
}

}  // namespace

bool StartAllocationRecord() {
  // Ready before the first import is switched, as a wrapper may need the lock from then on.
  InitializeCriticalSection(&g_lock);
  bool any = false;
  // The |= form runs every Patch, whatever the earlier ones returned; a function the executable
  // does not import is simply not watched.
  any |= Patch("HeapAlloc", &RecordedHeapAlloc, &g_heap_alloc);
  any |= Patch("HeapFree", &RecordedHeapFree, &g_heap_free);
  any |= Patch("malloc", &RecordedMalloc, &g_malloc);
  any |= Patch("calloc", &RecordedCalloc, &g_calloc);
  any |= Patch("realloc", &RecordedRealloc, &g_realloc);
  any |= Patch("free", &RecordedFree, &g_free);
  // Closing the handle does not stop the thread.
  if (any) CloseHandle(CreateThread(nullptr, 0, &Watch, nullptr, 0, nullptr));
  return any;
}

// Ends the current phase and starts the one named. The measuring comes first, so that it belongs
// to the phase that is ending. The name must outlive the record, as only its pointer is stored.
void SetAllocationPhase(const char* name) {
  // The blocks held as the phase ends: how much of each the process touched.
  for (int i = 0; i < g_held_count; ++i) {
    Block& block = g_blocks[g_held[i]];
    block.most_resident = std::max(block.most_resident, ResidentOf(block.at, block.size));
  }
  g_phase = name;
}

void PrintAllocationRecord() {
  // Ends the last phase, so that blocks still held are measured once more.
  SetAllocationPhase("the end");
  EnterCriticalSection(&g_lock);
  std::printf("allocations of 1 MiB or more (MiB asked, most resident at a phase's end, via, taken in -> given back in):\n");
  for (int i = 0; i < g_block_count; ++i) {
    const Block& block = g_blocks[i];
    std::printf("  #%-4d %8.1f %8.1f  %-4s  %s -> %s\n", i, static_cast<double>(block.size) / kMiBytes,
                static_cast<double>(block.most_resident) / kMiBytes, block.via, block.taken,
                block.returned != nullptr ? block.returned : "(held)");
  }
  if (g_overflow) std::printf("  (more blocks than the record holds: the rest not shown)\n");
  std::printf("the resident peak of each phase (MiB), the bytes held then in blocks of every size from the heaps\n"
              "(HeapAlloc) and from the C runtime, the rest (the system's own and the heaps' overhead), and the\n"
              "large blocks held:\n");
  for (int p = 0; p < g_peak_count; ++p) {
    const Peak& peak = g_peaks[p];
    const double rss = static_cast<double>(peak.rss) / kMiBytes;
    const double heap = static_cast<double>(peak.heap_bytes) / kMiBytes;
    const double crt = static_cast<double>(peak.crt_bytes) / kMiBytes;
    // The rest is what the counters do not explain: 100 MiB resident with 60 from the heaps and 30
    // from the C runtime leaves 10. Held bytes that were never touched are counted but not
    // resident, so it can be negative.
    std::printf("  %-28s %7.1f  heap %7.1f  crt %7.1f  rest %6.1f  blocks", peak.phase, rss, heap, crt, rss - heap - crt);
    for (int i = 0; i < peak.held_count; ++i) std::printf(" #%d", peak.held[i]);
    std::printf("\n");
  }
  std::printf("the most held at once in blocks of every size: %.1f MiB\n", static_cast<double>(g_most_held) / kMiBytes);
  LeaveCriticalSection(&g_lock);
  std::fflush(stdout);
}

}  // namespace quorbel::bench
