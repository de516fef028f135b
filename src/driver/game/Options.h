// The engine's settings a front end may change: UCI's setoption, XBoard's
// "memory" and "option" commands. The protocol adapters write them into
// `joc.options`; the book, the search's tree and the debug log read them.
// Every default is the engine as it plays without being told anything.
#pragma once

#include <cstdint>
#include <string>

// The range of the tree's memory cap a front end may set, in MiB. The
// largest is the tree's own cap (search/MoveTree.h, TREE_MEMORY_CAP: the
// driver holds the two equal). The smallest is the least a client may ask
// for (python-chess's configure({'Hash': 16}) checks the range itself):
// level 4 needs up to 41 MiB on the bench's positions.
constexpr int32_t MAX_TREE_MEMORY_MB = sizeof(void*) == 4 ? 1024 : 3072;
constexpr int32_t MIN_TREE_MEMORY_MB = 16;

struct Options {
  // The book plays the opening ("OwnBook"); off, every move is searched.
  bool ownBook = true;
  // The tree's memory cap in MiB ("Hash", XBoard's "memory"); 0 leaves the
  // tree's own cap (search/MoveTree.h, TREE_MEMORY_CAP).
  int32_t treeMemoryMb = 0;
  // The debug log is written ("Debug Log"), into this folder when it is not
  // empty ("Debug Log Folder"), else into the working folder.
  bool debugLog = true;
  std::string debugLogFolder;
};
