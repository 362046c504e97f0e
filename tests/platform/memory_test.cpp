/*
 * Compares the process's resident size before and after releaseFreedMemoryAbove, which should give
 * freed memory back only when more than the bound is held. Each test fills a PinnedHeap and frees
 * all but its top block, so the heap cannot simply shrink from its end.
 */
#include "platform/system/Memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  // The second field counts resident pages, hence the multiplication by the page size.
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Many small blocks, written so their pages are resident, then one block
// above them that stays in use, as the next screen's blocks do after a
// large level.
struct PinnedHeap {
  std::vector<void*> blocks;
  void* pin = nullptr;
  explicit PinnedHeap(size_t bytes) {
    for (size_t done = 0; done < bytes; done += 1024) {
      void* p = std::malloc(1024);
      std::memset(p, 1, 1024);
      blocks.push_back(p);
    }
    // The last block, just under the heap's top.
    pin = blocks.back();
    // Taken out of the list so that freeBlocks leaves it allocated; the destructor frees it
    // separately.
    blocks.pop_back();
  }
  void freeBlocks() {
    for (void* p : blocks) std::free(p);
    blocks.clear();
  }
  ~PinnedHeap() {
    freeBlocks();
    std::free(pin);
  }
};

constexpr size_t kMB = size_t{1} << 20;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro above, while Clang answers through __has_feature.
#define GLORP_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLORP_OWN_ALLOCATOR 1
#endif
#endif

TEST(FreedMemory, MoreThanTheBoundGoesBackThoughTheHeapTopIsInUse) {
#ifdef GLORP_OWN_ALLOCATOR
  GTEST_SKIP() << "the address sanitizer keeps freed memory its own way";
#endif
  PinnedHeap heap(160 * kMB);
  heap.freeBlocks();
  const size_t before = residentBytes();
  ASSERT_GT(before, 100 * kMB) << "the freed blocks are still held";
  EXPECT_TRUE(platform::releaseFreedMemoryAbove(platform::kKeptFreedMemory));
  EXPECT_LT(residentBytes() + 100 * kMB, before);
}

TEST(FreedMemory, WithinTheBoundItIsKeptForTheNextLevel) {
#ifdef GLORP_OWN_ALLOCATOR
  GTEST_SKIP() << "the address sanitizer keeps freed memory its own way";
#endif
  // Empties what earlier tests left free, so only this heap's 16 MB count towards the bound.
  platform::releaseFreedMemoryAbove(0);
  PinnedHeap heap(16 * kMB);
  heap.freeBlocks();
  const size_t before = residentBytes();
  EXPECT_FALSE(platform::releaseFreedMemoryAbove(platform::kKeptFreedMemory));
  // Allows a drop of under 1 MB as noise.
  EXPECT_GT(residentBytes() + kMB, before);
}

}  // namespace
