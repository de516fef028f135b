// The engine's settings a front end may change: UCI's setoption, XBoard's
// "memory" and "option" commands. The protocol adapters write them into
// `joc.options`; the book, the search's tree and the debug log read them.
// Every default is the engine as it plays without being told anything.
#pragma once

#include <cstdint>
#include <string>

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
