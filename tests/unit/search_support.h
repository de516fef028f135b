// Helpers shared by the tests of the move tree and the search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "driver/game/Game.h"
#include "platform/Random.h"
#include "search/MoveTree.h"

// A budget no search here comes near spending.
constexpr int64_t AMPLE_MS = int64_t(1) << 40;

// A tree whose root holds `board`; returns the root.
inline mnod* rootOf(MoveTree& tree, const ChessBoard& board) {
  mnod* root = tree.creareNod();
  root->board = board;
  tree.root = root;
  return root;
}

// The SAN of node's children, in their order; colour is the side to move.
inline std::vector<std::string> childSans(const mnod* node, uint8_t colour) {
  std::vector<std::string> sans;
  for (uint16_t i = 0; i < node->childCount; ++i) {
    const mnod* c = node->children[i];
    sans.push_back(take(node->board.getSANofMove(colour, c->from, c->to, c->piece)));
  }
  return sans;
}

// What one search left behind, read before its tree was freed.
struct SearchOutcome {
  std::string san;                       // the move chosen, "(null)" for none
  std::vector<std::string> rootChildren; // SAN of the root's children, in order
  bool timedOut = false, outOfMemory = false;
  int32_t noMove = 0;
  int64_t nodesCreated = 0;
  size_t peakBytes = 0, bytesAfterDispose = 0;
};

// One search of `fen` as the engine makes its move: joc holds the position
// and its side to move, the random generator starts from `seed`, the tree
// stops at `finalLevel` within `cap` bytes, and it is freed before this
// returns.
inline SearchOutcome searchPosition(const char* fen, unsigned seed, int64_t budget = AMPLE_MS,
                                    int32_t finalLevel = 5, size_t cap = TREE_MEMORY_CAP) {
  FenPosition position;
  std::string error;
  EXPECT_TRUE(parseFen(fen, position, error)) << fen << ": " << error;
  joc.currentBoard = position.board;
  joc.gameColor = position.sideToMove;
  platform::seedRandom(seed);
  SearchOutcome outcome;
  MoveTree tree(cap);
  tree.finalLevel = finalLevel;
  outcome.san = take(tree.IterativeDeepening(joc.currentBoard, joc.gameColor, budget));
  if (mnod* root = tree.getTree()) {
    outcome.rootChildren = childSans(root, position.sideToMove);
    tree.Dispose(root, 0);
  }
  outcome.timedOut = tree.timedOut();
  outcome.outOfMemory = tree.outOfMemory;
  outcome.noMove = tree.noMove;
  outcome.nodesCreated = tree.nodesCreated;
  outcome.peakBytes = tree.peakBytes();
  outcome.bytesAfterDispose = tree.bytesInUse();
  return outcome;
}
