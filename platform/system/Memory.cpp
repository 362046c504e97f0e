#include "platform/system/Memory.h"

#include <malloc.h>

#include <algorithm>
#include <climits>

namespace platform {

void keepFreedMemory(size_t bytes) {
  // Setting either threshold fixes both (the allocator stops moving them);
  // 32 MB is the largest mmap threshold it takes on a 64-bit system.
  constexpr size_t kLargestMapped = size_t{32} << 20;
  const int keep = static_cast<int>(std::min<size_t>(bytes, INT_MAX));
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::min(bytes, kLargestMapped)));
  mallopt(M_TRIM_THRESHOLD, keep);
}

bool releaseFreedMemoryAbove(size_t bytes) {
  const struct mallinfo2 info = mallinfo2();
  if (info.fordblks + info.fsmblks <= bytes) return false;
  malloc_trim(0);
  return true;
}

}  // namespace platform
