// Memory for one move tree: node records and child arrays are carved from
// large blocks and recycled through free lists by size, so building a tree
// costs no call into the system allocator per node and freeing it is cheap.
// The pool refuses to grow past its cap; callers see a null pointer.
//
// Under AddressSanitizer the memory that the pool holds but has not handed
// out (released blocks, the rest of a large block, large blocks kept for
// later trees) is poisoned, so that a node used after its tree was freed is
// reported as it would be with the system allocator. Other builds are
// untouched.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define VORNKEL_POOL_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNKEL_POOL_POISONING 1
#endif
#endif
#ifdef VORNKEL_POOL_POISONING
#include <sanitizer/asan_interface.h>
#endif

namespace pool_detail {
inline void poison(const void* memory, size_t bytes) {
#ifdef VORNKEL_POOL_POISONING
  __asan_poison_memory_region(memory, bytes);
#else
  (void)memory, (void)bytes;
#endif
}
inline void unpoison(const void* memory, size_t bytes) {
#ifdef VORNKEL_POOL_POISONING
  __asan_unpoison_memory_region(memory, bytes);
#else
  (void)memory, (void)bytes;
#endif
}
} // namespace pool_detail

class NodePool {
public:
  explicit NodePool(size_t capBytes);
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Memory for `bytes` bytes, aligned for any node member; null past the cap.
  // The common case (a pooled size, from a free list or the current block)
  // is inline: it runs twice for every node of the tree.
  void* allocate(size_t bytes) {
    bytes = roundedSize(bytes);
    const size_t sizeClass = bytes / GRAIN;
    if (sizeClass >= POOLED_CLASSES) return allocateSeparate(bytes);
    void* block = freeLists[sizeClass];
    if (block != nullptr) {
      pool_detail::unpoison(block, bytes);
      freeLists[sizeClass] = freeLists[sizeClass]->next;
    } else if (static_cast<size_t>(limit - cursor) >= bytes) {
      block = cursor;
      cursor += bytes;
    } else if ((block = carve(bytes)) == nullptr) {
      return nullptr;
    }
    pool_detail::unpoison(block, bytes);
    inUse += bytes;
    if (inUse > peak) peak = inUse;
    return block;
  }
  // Gives back a block obtained from allocate with the same size.
  void release(void* block, size_t bytes) {
    if (block == nullptr) return;
    bytes = roundedSize(bytes);
    const size_t sizeClass = bytes / GRAIN;
    if (sizeClass >= POOLED_CLASSES) return releaseSeparate(block, bytes);
    inUse -= bytes;
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = freeLists[sizeClass];
    freeLists[sizeClass] = freed;
    pool_detail::poison(block, bytes);
  }
  // Whether releaseAll may be used: every block in use lies in the pool's
  // own large blocks (none came from the system allocator one by one).
  bool canReleaseAll() const { return separateBlocks == 0; }
  // Gives back every block at once; the large blocks are kept for the next
  // pool (see NodePool.cpp).
  void releaseAll();

  // The large blocks that freed pools left for the pools to come, in bytes:
  // memory the process holds while no tree uses it.
  static size_t idleBytes();
  // Keeps at most `keepBytes` of those blocks and hands the rest back to the
  // system, so that an idle engine does not hold its largest tree's memory.
  static void keepIdleAtMost(size_t keepBytes);

  size_t bytesInUse() const { return inUse; }
  size_t peakBytes() const { return peak; }
  size_t capBytes() const { return cap; }
  // A new cap from now on; memory already taken past it stays, and the pool
  // grows no further until it is under the cap again.
  void setCap(size_t capBytes) { cap = capBytes; }

private:
  static constexpr size_t GRAIN = 8;
  static constexpr size_t POOLED_CLASSES = 512; // blocks up to 4 KiB are pooled
  static constexpr size_t BLOCK_BYTES = size_t(1) << 20;
  static_assert(POOLED_CLASSES * GRAIN * 2 < BLOCK_BYTES, "pooled sizes fit a block");

  struct FreeBlock {
    FreeBlock* next;
  };
  struct Block {
    Block* next;
  };

  static size_t roundedSize(size_t bytes) {
    return bytes < GRAIN ? GRAIN : (bytes + GRAIN - 1) / GRAIN * GRAIN;
  }
  void* carve(size_t bytes);
  void* allocateSeparate(size_t bytes);
  void releaseSeparate(void* block, size_t bytes);

  size_t cap;
  size_t inUse = 0;
  size_t peak = 0;
  size_t reserved = 0;       // bytes taken from the system
  size_t poolReserved = 0;   // of which in the pool's large blocks
  size_t separateBlocks = 0; // blocks in use that are too big for the pool
  Block* blocks = nullptr;
  char* cursor = nullptr;
  char* limit = nullptr;
  FreeBlock* freeLists[POOLED_CLASSES] = {};
};
