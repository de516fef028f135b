#include "search/MoveTree.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "board/LegalMoves.h"
#include "eval/Evaluate.h"
#include "platform/Random.h"

namespace {
constexpr uint16_t GROWTH = 15;
constexpr int32_t UNSCORED = 2147483647;

#ifndef NDEBUG
int64_t nodesInTree(const mnod* node) {
  int64_t count = 1;
  for (uint16_t i = 0; i < node->childCount; ++i) count += nodesInTree(node->children[i]);
  return count;
}
#endif
} // namespace

MoveTree::MoveTree(size_t memoryCap)
    : timedOut(false), searching(0), root(nullptr), nodesCreated(0), cutoffs(0), nodesFreed(0),
      lastHorizonClock(0), pool(memoryCap) {}

MoveTree::~MoveTree() {}

mnod** MoveTree::allocateSlots(uint16_t count) {
  return static_cast<mnod**>(pool.allocate(sizeof(mnod*) * count));
}

void MoveTree::releaseSlots(mnod** slots, uint16_t count) {
  pool.release(slots, sizeof(mnod*) * count);
}

mnod* MoveTree::newRecord() {
  void* memory = pool.allocate(sizeof(mnod));
  return memory != nullptr ? new (memory) mnod : nullptr; // members stay unset
}

void MoveTree::dropRecord(mnod* record) {
  record->~mnod();
  pool.release(record, sizeof(mnod));
}

// A node starts without a child array: most nodes of a tree are leaves that
// never get one, and an expansion gives the node an array of exactly its
// children's number.
void MoveTree::initNode(mnod* node) {
  node->children = nullptr;
  node->parent = nullptr;
  node->childCount = 0;
  node->capacity = 0;
  node->depth = 0;
  node->score = UNSCORED;
  ++nodesCreated;
  ++detachedNodes;
}

mnod* MoveTree::creareNod() {
  mnod* node = newRecord();
  if (node == nullptr) {
    outOfMemory = true;
    return nullptr;
  }
  initNode(node);
  return node;
}

// The slots of a node that adds its children one at a time: 1, then 16, 31,
// 46 and so on.
bool MoveTree::reserveSlot(mnod* parent) {
  if (parent->childCount < parent->capacity) return true;
  const uint16_t grown =
      static_cast<uint16_t>(parent->capacity == 0 ? 1 : parent->capacity + GROWTH);
  mnod** slots = allocateSlots(grown);
  if (slots == nullptr) {
    outOfMemory = true;
    return false;
  }
  if (parent->childCount != 0)
    std::memcpy(slots, parent->children, sizeof(mnod*) * parent->childCount);
  releaseSlots(parent->children, parent->capacity);
  parent->children = slots;
  parent->capacity = grown;
  return true;
}

mnod* MoveTree::adaugaCopil(mnod* parent, mnod* child, uint8_t colour) {
  if (!reserveSlot(parent)) return nullptr;
  beginStaging(parent);
  placeChild(parent, child, static_cast<uint16_t>(eval::evaluateQuick(child->board, colour)));
  attachStaged(parent); // the reserved slot holds it: no memory is needed
  return child;
}

// One child among the node's children being gathered (beginStaging to
// attachStaged), after every sibling whose key is smaller or equal, so that
// equal keys keep the order in which they came. The list is sorted, so the
// place is found from its end, moving the greater keys up on the way.
void MoveTree::placeChild(mnod* parent, mnod* child, uint16_t key) {
  joinParent(parent, child, key);
  size_t index = staged.size();
  staged.push_back(child);
  stagedKeys.push_back(key);
  for (; index > 0 && stagedKeys[index - 1] > key; --index) {
    staged[index] = staged[index - 1];
    stagedKeys[index] = stagedKeys[index - 1];
  }
  staged[index] = child;
  stagedKeys[index] = key;
}

// Every child joins its parent here, with its key, whether one by one
// (placeChild) or with its siblings of one expansion (attachSorted).
void MoveTree::joinParent(mnod* parent, mnod* child, uint16_t key) {
  child->quickValue = key;
  child->depth = static_cast<int16_t>(parent->depth + 1);
  if (child->parent == nullptr) --detachedNodes;
  assert(detachedNodes >= 0);
  child->parent = parent;
}

void MoveTree::beginStaging(const mnod* node) {
  staged.assign(node->children, node->children + node->childCount);
  stagedKeys.clear();
  for (mnod* child : staged) stagedKeys.push_back(child->quickValue);
}

// Gives the node its staged children. Without memory for the array the new
// children are freed and the node keeps what it had.
void MoveTree::attachStaged(mnod* node) {
  const size_t count = staged.size();
  if (count == node->childCount) return;
  if (count > node->capacity) {
    mnod** slots = allocateSlots(static_cast<uint16_t>(count));
    if (slots == nullptr) {
      outOfMemory = true;
      dropStaged(node);
      return;
    }
    releaseSlots(node->children, node->capacity);
    node->children = slots;
    node->capacity = static_cast<uint16_t>(count);
  }
  std::memcpy(node->children, staged.data(), sizeof(mnod*) * count);
  node->childCount = static_cast<uint16_t>(count);
}

void MoveTree::dropStaged(mnod* node) {
  for (mnod* child : staged) {
    const mnod* const* kept = node->children;
    bool old = false;
    for (uint16_t i = 0; i < node->childCount && !old; ++i) old = kept[i] == child;
    if (!old) eliberareNod(child);
  }
}

// The key of an ordinary move is the quick evaluation of the parent's
// position (as if the child were added before its move is made), drawn
// afresh for each child: its static part is the same for all of them, so it
// is taken from the caller when it knows it, else computed once per node,
// at its first legal move (many nodes of the capture search have none), and
// only the random term is drawn per child, in the same order as the quick
// evaluation would draw it. Castling children already hold the castled
// position when keyed.
//
// Each child's position is built in its own record, where it stays; a move
// found illegal is built again over the same record. The ordinary children
// fall into three buckets by their random term, in the order they came;
// attachSorted lays the buckets out by key. The node gets a child array of
// exactly their number: the same children in the same order as adding them
// one by one, without the slack of arrays grown fifteen slots at a time.
template <bool capturesOnly> mnod* MoveTree::expand(mnod* node, uint8_t colour, int32_t material) {
  for (std::vector<mnod*>& bucket : byDraw) bucket.clear();
  castlings.clear();
  bool keyed = false;
  int32_t parentKey = 0;
  mnod* record = nullptr;
  ChessBoard scratch; // where a move is tried when no record could be had
  const auto place = [&]() -> ChessBoard* {
    record = newRecord();
    return record != nullptr ? &record->board : &scratch;
  };
  forEachLegalMoveIn<capturesOnly>(
      node->board, colour, place, [&](int from, int to, uint8_t piece, const ChessBoard& after) {
        mnod* child = record;
        if (child == nullptr) { // a legal move, and no memory for its node
          outOfMemory = true;
          return false;
        }
        record = nullptr;
        initNode(child);
        child->from = static_cast<int8_t>(from);
        child->to = static_cast<int8_t>(to);
        child->piece = piece;
        if (!keyed && from >= 0) {
          parentKey =
              material != NO_MATERIAL ? material : eval::materialAndSquares(node->board, colour);
          keyed = true;
        }
        const int32_t key = from < 0 ? eval::materialAndSquares(after, colour) : parentKey;
        const int draw = platform::drawRandom() % 3;
        joinParent(node, child, static_cast<uint16_t>(key + draw));
        (from < 0 ? castlings : byDraw[draw]).push_back(child);
        return true;
      });
  if (record != nullptr) dropRecord(record);
  attachSorted(node, parentKey);
  return node;
}

namespace {
bool keyBefore(const mnod* a, const mnod* b) { return a->quickValue < b->quickValue; }
} // namespace

// The new children in key order, equal keys in the order they came, merged
// after the node's children of equal key: the three buckets hold distinct
// keys, and the castling children (two at most) came after all of them.
void MoveTree::attachSorted(mnod* node, int32_t parentKey) {
  // The keys parentKey + 0, 1, 2 are 16-bit: one or two of them may wrap to
  // the bottom, and then come first.
  const uint16_t lowest = static_cast<uint16_t>(parentKey);
  const int first = lowest == 0xFFFF ? 1 : lowest == 0xFFFE ? 2 : 0;
  const int order[3] = {first, (first + 1) % 3, (first + 2) % 3};
  if (castlings.empty() && node->childCount == 0) return attachBuckets(node, order);
  staged.clear();
  for (int draw : order) staged.insert(staged.end(), byDraw[draw].begin(), byDraw[draw].end());

  if (castlings.size() == 2 && keyBefore(castlings[1], castlings[0]))
    std::swap(castlings[0], castlings[1]);
  merged.clear();
  std::merge(staged.begin(), staged.end(), castlings.begin(), castlings.end(),
             std::back_inserter(merged), keyBefore);
  staged.clear();
  std::merge(node->children, node->children + node->childCount, merged.begin(), merged.end(),
             std::back_inserter(staged), keyBefore);
  attachStaged(node);
}

// attachStaged for the first children of a node, all ordinary: the buckets
// laid out in `order` go straight into the node's new array.
void MoveTree::attachBuckets(mnod* node, const int (&order)[3]) {
  const size_t count = byDraw[0].size() + byDraw[1].size() + byDraw[2].size();
  if (count == 0) return;
  if (count > node->capacity) {
    mnod** slots = allocateSlots(static_cast<uint16_t>(count));
    if (slots == nullptr) {
      outOfMemory = true;
      for (const std::vector<mnod*>& bucket : byDraw)
        for (mnod* child : bucket) eliberareNod(child);
      return;
    }
    releaseSlots(node->children, node->capacity);
    node->children = slots;
    node->capacity = static_cast<uint16_t>(count);
  }
  mnod** next = node->children;
  for (int draw : order) next = std::copy(byDraw[draw].begin(), byDraw[draw].end(), next);
  node->childCount = static_cast<uint16_t>(count);
}

mnod* MoveTree::creareNivelTree(mnod* node, uint8_t colour, int32_t material) {
  return expand<false>(node, colour, material);
}

mnod* MoveTree::creareNivelAtac(mnod* node, uint8_t colour, int32_t material) {
  return expand<true>(node, colour, material);
}

void MoveTree::eliberareNod(mnod* node) {
  if (node->childCount != 0) return;
  if (node->parent == nullptr) --detachedNodes;
  assert(detachedNodes >= 0);
  releaseSlots(node->children, node->capacity);
  node->~mnod();
  pool.release(node, sizeof(mnod));
  ++nodesFreed;
}

// Children before parents. The whole tree from its root needs no walk: when
// nothing else lives in the pool, the pool gives all its memory back at once.
void MoveTree::Dispose(mnod* node, int32_t depth) {
  if (node == root && node->parent == nullptr && detachedNodes == 1 && pool.canReleaseAll()) {
    assert(nodesInTree(root) == nodesCreated - nodesFreed &&
           "every live node hangs under the root before the pool is handed back");
    nodesFreed = nodesCreated;
    pool.releaseAll();
    detachedNodes = 0;
    root = nullptr;
    return;
  }
  if (node->childCount != 0) {
    for (uint16_t i = 0; i < node->childCount; ++i) Dispose(node->children[i], depth + 1);
    node->childCount = 0;
  }
  eliberareNod(node);
}
