#include "search/NodePool.h"

#include <cstdlib>

namespace {
size_t roundUp(size_t bytes, size_t grain) { return (bytes + grain - 1) / grain * grain; }
} // namespace

NodePool::NodePool(size_t capBytes) : cap(capBytes) {}

NodePool::~NodePool() {
  while (blocks != nullptr) {
    Block* next = blocks->next;
    std::free(blocks);
    blocks = next;
  }
}

void* NodePool::carve(size_t bytes) {
  if (cursor == nullptr || static_cast<size_t>(limit - cursor) < bytes) {
    const size_t header = roundUp(sizeof(Block), alignof(std::max_align_t));
    const size_t blockBytes = BLOCK_BYTES > bytes + header ? BLOCK_BYTES : bytes + header;
    if (reserved + blockBytes > cap) return nullptr;
    Block* block = static_cast<Block*>(std::malloc(blockBytes));
    if (block == nullptr) return nullptr;
    block->next = blocks;
    blocks = block;
    reserved += blockBytes;
    cursor = reinterpret_cast<char*>(block) + header;
    limit = reinterpret_cast<char*>(block) + blockBytes;
  }
  void* result = cursor;
  cursor += bytes;
  return result;
}

void* NodePool::allocate(size_t bytes) {
  bytes = roundUp(bytes < GRAIN ? GRAIN : bytes, GRAIN);
  const size_t sizeClass = bytes / GRAIN;
  void* block = nullptr;
  if (sizeClass < POOLED_CLASSES && freeLists[sizeClass] != nullptr) {
    block = freeLists[sizeClass];
    freeLists[sizeClass] = freeLists[sizeClass]->next;
  } else if (sizeClass < POOLED_CLASSES) {
    block = carve(bytes);
  } else if (reserved + bytes <= cap) {
    block = std::malloc(bytes);
    if (block != nullptr) reserved += bytes;
  }
  if (block == nullptr) return nullptr;
  inUse += bytes;
  if (inUse > peak) peak = inUse;
  return block;
}

void NodePool::release(void* block, size_t bytes) {
  if (block == nullptr) return;
  bytes = roundUp(bytes < GRAIN ? GRAIN : bytes, GRAIN);
  const size_t sizeClass = bytes / GRAIN;
  inUse -= bytes;
  if (sizeClass < POOLED_CLASSES) {
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = freeLists[sizeClass];
    freeLists[sizeClass] = freed;
  } else {
    std::free(block);
    reserved -= bytes;
  }
}
