#pragma once
// How the process keeps memory it has freed.

#include <cstddef>

namespace platform {

// Lets the allocator keep up to `bytes` of freed memory instead of handing it
// back to the system, so that loading one level after another reuses the
// same pages rather than faulting in fresh ones each time. Blocks of 32 MB
// and more are still handed back when freed.
void keepFreedMemory(size_t bytes);

// The game's bound: 64 MB.
constexpr size_t kKeptFreedMemory = size_t{64} << 20;

}  // namespace platform
