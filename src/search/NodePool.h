// Memory for one move tree: node records and child arrays are carved from
// large blocks and recycled through free lists by size, so building a tree
// costs no call into the system allocator per node and freeing it is cheap.
// The pool refuses to grow past its cap; callers see a null pointer.
#pragma once

#include <cstddef>
#include <cstdint>

class NodePool {
public:
  explicit NodePool(size_t capBytes);
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Memory for `bytes` bytes, aligned for any node member; null past the cap.
  void* allocate(size_t bytes);
  // Gives back a block obtained from allocate with the same size.
  void release(void* block, size_t bytes);
  // Whether releaseAll may be used: every block in use lies in the pool's
  // own large blocks (none came from the system allocator one by one).
  bool canReleaseAll() const { return separateBlocks == 0; }
  // Gives back every block at once; the large blocks are kept for the next
  // pool (see NodePool.cpp).
  void releaseAll();

  size_t bytesInUse() const { return inUse; }
  size_t peakBytes() const { return peak; }
  size_t capBytes() const { return cap; }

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

  void* carve(size_t bytes);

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
