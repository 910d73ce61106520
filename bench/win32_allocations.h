// A record of the large blocks the Windows benchmark's process takes, for
// finding where its memory goes: every block of 1 MiB or more asked of a
// heap (HeapAlloc, the program's heap) or of the C runtime (malloc, realloc,
// calloc: the standard library's strings and vectors) by this executable's
// own code, with its size, the phase of the benchmark in which it was taken
// and the one in which it went back, and how much of it was resident at
// the end of a phase.  A thread beside the benchmark reads the process's
// working set (under Wine, the Wine process's resident size) every
// millisecond and keeps, for each phase, what was held when it was highest:
// the bytes in blocks of every size from the heaps and from the C runtime,
// and the large blocks.  The working set minus those bytes is the system's
// own memory and the heaps' overhead; it is below zero where blocks held
// were never wholly touched (a string's room reserved ahead).
//
// The calls are caught in the executable's import table, so blocks that the
// system's libraries take for themselves are not seen; they show as the
// difference between the resident peak and the blocks held at it.
#pragma once

namespace quorbel::bench {

// Starts recording: patches the import table and starts the reading thread.
// Returns false (and records nothing) when the table holds none of the calls.
bool StartAllocationRecord();

// Names the phase that blocks taken or given back from now on are counted
// in.  `name` must outlive the record (a string literal).
void SetAllocationPhase(const char* name);

// Prints every recorded block, the resident peak with the phase it came in
// and the blocks held then, to stdout.
void PrintAllocationRecord();

}  // namespace quorbel::bench
