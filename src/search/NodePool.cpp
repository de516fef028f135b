#include "search/NodePool.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
size_t roundUp(size_t bytes, size_t grain) { return (bytes + grain - 1) / grain * grain; }

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// On Linux the large blocks are cut from chunks aligned to the huge page and
// marked for huge pages: the system then maps a growing tree 2 MiB at a time
// instead of 4 KiB at a time, one page fault where there were 512. A chunk is
// only address space until its blocks are written.
constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;
constexpr size_t CHUNK_BYTES = size_t(32) << 20;
char* chunkCursor = nullptr;
char* chunkLimit = nullptr;

void* newSystemBlock(size_t blockBytes) {
  if (static_cast<size_t>(chunkLimit - chunkCursor) < blockBytes) {
    void* chunk = std::aligned_alloc(HUGE_PAGE_BYTES, CHUNK_BYTES);
    if (chunk == nullptr) return std::malloc(blockBytes);
    madvise(chunk, CHUNK_BYTES, MADV_HUGEPAGE); // only a hint: without it, small pages
    chunkCursor = static_cast<char*>(chunk);
    chunkLimit = chunkCursor + CHUNK_BYTES;
  }
  void* block = chunkCursor;
  chunkCursor += blockBytes;
  return block;
}
#else
void* newSystemBlock(size_t blockBytes) { return std::malloc(blockBytes); }
#endif

// Large blocks that trees gave back, kept for the trees that follow.
// Handing gigabytes back to the system costs time per page, more than the
// reserve after a search allows; kept, they also cost no page faults when
// the next tree grows. The process keeps its largest tree's memory and
// leaves it to the system at exit.
struct CachedBlock {
  CachedBlock* next;
};
CachedBlock* cachedBlocks = nullptr;

void* takeCachedBlock() {
  CachedBlock* block = cachedBlocks;
  if (block != nullptr) cachedBlocks = block->next;
  return block;
}
} // namespace

NodePool::NodePool(size_t capBytes) : cap(capBytes) {}

NodePool::~NodePool() { releaseAll(); }

void NodePool::releaseAll() {
  while (blocks != nullptr) {
    Block* next = blocks->next;
    CachedBlock* cached = reinterpret_cast<CachedBlock*>(blocks);
    // Only the link stays readable: a tree's nodes are gone with it.
    const size_t header = roundUp(sizeof(Block), alignof(std::max_align_t));
    pool_detail::poison(reinterpret_cast<char*>(cached) + header, BLOCK_BYTES - header);
    cached->next = cachedBlocks;
    cachedBlocks = cached;
    blocks = next;
  }
  for (FreeBlock*& list : freeLists) list = nullptr;
  cursor = limit = nullptr;
  reserved -= poolReserved;
  poolReserved = 0;
  inUse = 0;
}

// Only pooled sizes (well under a block) are carved, so every block has the
// same size and any cached block will do.
void* NodePool::carve(size_t bytes) {
  if (cursor == nullptr || static_cast<size_t>(limit - cursor) < bytes) {
    const size_t header = roundUp(sizeof(Block), alignof(std::max_align_t));
    const size_t blockBytes = BLOCK_BYTES;
    if (reserved + blockBytes > cap) return nullptr;
    void* memory = takeCachedBlock();
    if (memory == nullptr) memory = newSystemBlock(blockBytes);
    Block* block = static_cast<Block*>(memory);
    if (block == nullptr) return nullptr;
    block->next = blocks;
    blocks = block;
    reserved += blockBytes;
    poolReserved += blockBytes;
    cursor = reinterpret_cast<char*>(block) + header;
    limit = reinterpret_cast<char*>(block) + blockBytes;
    pool_detail::poison(cursor, static_cast<size_t>(limit - cursor)); // handed out bit by bit
  }
  void* result = cursor;
  cursor += bytes;
  return result;
}

// Blocks too big for the pool come from the system allocator one by one.
void* NodePool::allocateSeparate(size_t bytes) {
  if (reserved + bytes > cap) return nullptr;
  void* block = std::malloc(bytes);
  if (block == nullptr) return nullptr;
  reserved += bytes;
  ++separateBlocks;
  inUse += bytes;
  if (inUse > peak) peak = inUse;
  return block;
}

void NodePool::releaseSeparate(void* block, size_t bytes) {
  inUse -= bytes;
  std::free(block);
  reserved -= bytes;
  --separateBlocks;
}
