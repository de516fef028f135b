#include "search/MoveTree.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "board/LegalMoves.h"
#include "eval/Evaluate.h"
#include "platform/Random.h"

namespace {
constexpr uint16_t GROWTH = 15;

#ifndef NDEBUG
int64_t nodesInTree(const mnod* node) {
  int64_t count = 1;
  for (uint16_t i = 0; i < node->childCount; ++i) count += nodesInTree(node->children[i]);
  return count;
}
#endif
} // namespace

MoveTree::MoveTree(size_t memoryCap)
    : root(nullptr), startClock(0), nodesCreated(0), nodesFreed(0), lastHorizonClock(0),
      pool(memoryCap) {}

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
  joinParent(parent, child, static_cast<uint16_t>(eval::evaluateQuick(child->board, colour)));
  placeChild(parent, child); // the reserved slot holds it: no memory is needed
  return child;
}

// Every child joins its parent here, with its key, whether one by one
// (adaugaCopil) or with its siblings of one expansion.
void MoveTree::joinParent(mnod* parent, mnod* child, uint16_t key) {
  child->quickValue = key;
  child->depth = static_cast<int16_t>(parent->depth + 1);
  if (child->parent == nullptr) --detachedNodes;
  assert(detachedNodes >= 0);
  child->parent = parent;
}

// The one ordering rule: a child goes after every child of the parent whose
// key is smaller or equal (as unsigned 16-bit numbers), so that equal keys
// keep the order in which they came. The children are sorted, so the place
// is found from the end, moving the greater keys up on the way. The parent
// has a free slot.
void MoveTree::placeChild(mnod* parent, mnod* child) {
  mnod** children = parent->children;
  uint16_t index = parent->childCount++;
  for (; index > 0 && children[index - 1]->quickValue > child->quickValue; --index)
    children[index] = children[index - 1];
  children[index] = child;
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
// found illegal is built again over the same record. The node gets a child
// array of exactly its children's number, filled by placeChild: the same
// children in the same order as adding them one by one, without the slack
// of arrays grown fifteen slots at a time.
// A pawn that reaches the last rank in the tree becomes the queen it
// becomes on the board when the move is played (its SAN says "=Q"), so that
// the evaluation below sees the queen. The tree makes no other promotion.
namespace {
void crownPawn(ChessBoard& board, uint8_t colour, int32_t square) {
  board.removePiece(colour, PAWN, square);
  board.addPiece(colour, QUEEN, square);
}
} // namespace

template <bool capturesOnly> mnod* MoveTree::expand(mnod* node, uint8_t colour, int32_t material) {
  for (std::vector<mnod*>& bucket : arrivals) bucket.clear();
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
        if (isPromotion(colour, to, piece)) crownPawn(child->board, colour, to);
        if (!keyed && from >= 0) {
          parentKey =
              material != NO_MATERIAL ? material : eval::materialAndSquares(node->board, colour);
          keyed = true;
        }
        const int32_t key = from < 0 ? eval::materialAndSquares(after, colour) : parentKey;
        const int draw = platform::drawRandom() % 3;
        joinParent(node, child, static_cast<uint16_t>(key + draw));
        arrivals[from < 0 ? CASTLING_ARRIVALS : draw].push_back(child);
        return true;
      });
  if (record != nullptr) dropRecord(record);
  attachArrivals(node);
  return node;
}

// Places the new children with placeChild, list by list, which gives the
// order in which they came: each ordinary list holds one key of its own,
// and the castlings, which may share a key with one of them, came after
// every ordinary move. Taken by ascending draw, the ordinary keys of a node
// without children come in ascending order, so each child lands at the end
// at once (only for sums no game reaches do the keys wrap past 65535; the
// walk back is longer then, the order the same). Without memory for the
// array the new children are freed and the node keeps what it had.
void MoveTree::attachArrivals(mnod* node) {
  size_t count = node->childCount;
  for (const std::vector<mnod*>& bucket : arrivals) count += bucket.size();
  if (count == node->childCount) return;
  if (count > node->capacity) {
    mnod** slots = allocateSlots(static_cast<uint16_t>(count));
    if (slots == nullptr) {
      outOfMemory = true;
      for (const std::vector<mnod*>& bucket : arrivals)
        for (mnod* child : bucket) eliberareNod(child);
      return;
    }
    if (node->childCount != 0) std::memcpy(slots, node->children, sizeof(mnod*) * node->childCount);
    releaseSlots(node->children, node->capacity);
    node->children = slots;
    node->capacity = static_cast<uint16_t>(count);
  }
  for (const std::vector<mnod*>& bucket : arrivals)
    for (mnod* child : bucket) placeChild(node, child);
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
