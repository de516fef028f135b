// The game state of a fresh process, for the fuzzers that play many games in
// one process: the start position and every member the protocol writes.
#pragma once

#include "driver/game/Game.h"

namespace game_reset {

inline void resetGame() {
  joc.newGame();
  joc.clock = Clock{};
  joc.moveCount = 0;
  joc.pastFirstControl = false;
  joc.inBook = true;
  joc.showThinking = false;
  joc.options = Options{};
}

// What is wrong with a position the game holds, or null when it is sound:
// one piece a square, one king a side.
inline const char* unsoundPosition(const ChessBoard& b) {
  uint64_t seen = 0;
  for (uint64_t piece : b.boards) {
    if (seen & piece) return "two pieces on one square";
    seen |= piece;
  }
  for (int colour = 0; colour < 2; ++colour) {
    const uint64_t king = b.boards[colour * 6 + KING];
    if (king == 0 || (king & (king - 1))) return "not one king a side";
  }
  return nullptr;
}

} // namespace game_reset
