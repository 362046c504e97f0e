#pragma once
// How the process keeps memory it has freed.

#include <cstddef>

namespace platform {

// Lets the allocator keep up to `bytes` of freed memory instead of handing it
// back to the system, so that loading one level after another reuses the
// same pages rather than faulting in fresh ones each time. Blocks of 32 MB
// and more are still handed back when freed.
void keepFreedMemory(size_t bytes);

// Hands the allocator's freed memory back to the system when it holds more
// than `bytes` of it, and answers whether it did. The trim threshold alone
// only gives back the free top of the heap: after a very large level, a few
// blocks still in use near the top (the next screen's) keep every freed page
// below them. Called when a scene has gone, so that the bound holds between
// levels; below it nothing changes, and the next level reuses what is kept.
bool releaseFreedMemoryAbove(size_t bytes);

// The game's bound: 64 MB.
constexpr size_t kKeptFreedMemory = size_t{64} << 20;

}  // namespace platform
