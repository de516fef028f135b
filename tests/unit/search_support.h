// Helpers shared by the tests of the move tree and the search.
#pragma once

#include "TestSupport.h"
#include "search/MoveTree.h"

// A tree whose root holds `board`; returns the root.
inline mnod* rootOf(MoveTree& tree, const ChessBoard& board) {
  mnod* root = tree.creareNod();
  root->board = board;
  tree.root = root;
  return root;
}
