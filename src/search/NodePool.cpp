#include "search/NodePool.h"

#include <cstdint>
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
// only address space until its blocks are written. The chunks are mapped
// here, not taken from the allocator, so that any one block can be handed
// back to the system on its own (unmapped) when the pool keeps less.
constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;
constexpr size_t CHUNK_BYTES = size_t(32) << 20;
char* chunkCursor = nullptr;
char* chunkLimit = nullptr;

void* mapped(size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

// A chunk at a huge page's boundary: mapped a huge page longer, the odd
// ends unmapped.
char* newChunk() {
  char* wide = static_cast<char*>(mapped(CHUNK_BYTES + HUGE_PAGE_BYTES));
  if (wide == nullptr) return nullptr;
  const size_t lead =
      (HUGE_PAGE_BYTES - reinterpret_cast<uintptr_t>(wide) % HUGE_PAGE_BYTES) % HUGE_PAGE_BYTES;
  if (lead > 0) munmap(wide, lead);
  munmap(wide + lead + CHUNK_BYTES, HUGE_PAGE_BYTES - lead);
  madvise(wide + lead, CHUNK_BYTES, MADV_HUGEPAGE); // only a hint: without it, small pages
  return wide + lead;
}

void* newSystemBlock(size_t blockBytes) {
  if (static_cast<size_t>(chunkLimit - chunkCursor) < blockBytes) {
    char* chunk = newChunk();
    if (chunk == nullptr) return mapped(blockBytes);
    chunkCursor = chunk;
    chunkLimit = chunk + CHUNK_BYTES;
  }
  void* block = chunkCursor;
  chunkCursor += blockBytes;
  return block;
}

void releaseSystemBlock(void* block, size_t blockBytes) { munmap(block, blockBytes); }
#else
void* newSystemBlock(size_t blockBytes) { return std::malloc(blockBytes); }

void releaseSystemBlock(void* block, size_t) { std::free(block); }
#endif

// Large blocks that trees gave back, kept for the trees that follow: kept,
// they cost no page faults when the next tree grows. Handing gigabytes back
// costs time per page, so a tree's blocks come here as it is freed (before
// the engine answers) and only the blocks past what an idle engine keeps go
// back to the system, once the answer is out (NodePool::keepIdleAtMost).
struct CachedBlock {
  CachedBlock* next;
};
CachedBlock* cachedBlocks = nullptr;
size_t cachedCount = 0;

void* takeCachedBlock() {
  CachedBlock* block = cachedBlocks;
  if (block != nullptr) {
    cachedBlocks = block->next;
    --cachedCount;
  }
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
    ++cachedCount;
    blocks = next;
  }
  for (FreeBlock*& list : freeLists) list = nullptr;
  cursor = limit = nullptr;
  reserved -= poolReserved;
  poolReserved = 0;
  inUse = 0;
}

size_t NodePool::idleBytes() { return cachedCount * BLOCK_BYTES; }

// The blocks given back last stay (any block serves any tree); the rest are
// handed back to the system.
void NodePool::keepIdleAtMost(size_t keepBytes) {
  const size_t keep = keepBytes / BLOCK_BYTES;
  CachedBlock** link = &cachedBlocks;
  for (size_t i = 0; i < keep && *link != nullptr; ++i) link = &(*link)->next;
  CachedBlock* surplus = *link;
  *link = nullptr;
  while (surplus != nullptr) {
    CachedBlock* next = surplus->next;
    pool_detail::unpoison(surplus, BLOCK_BYTES);
    releaseSystemBlock(surplus, BLOCK_BYTES);
    --cachedCount;
    surplus = next;
  }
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
