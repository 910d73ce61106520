// The program's heap in a page: the C library's, within a limit that the
// page may set, as `ulimit -v` limits a process on the desktop.  A request
// beyond the limit is refused as one the memory cannot hold is, and ends in
// the failure report with its size.  No limit until one is set.
#pragma once

#include <cstddef>

#include "conversion/heap.h"

namespace quorbel::web {

HeapSource LimitedHeap();
// At most `bytes` held at once by the program's blocks; 0 for no limit.
void SetHeapLimit(std::size_t bytes);

}  // namespace quorbel::web
