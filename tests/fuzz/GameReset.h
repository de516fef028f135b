// The game state of a fresh process, for the fuzzers that play many games in
// one process: the start position and every member the protocol writes.
#pragma once

#include "driver/Game.h"

namespace game_reset {

inline void resetGame() {
  joc.newGame();
  joc.engineTime = 0;
  joc.opponentTime = 0;
  joc.moveCount = 0;
  joc.pastFirstControl = false;
  joc.inBook = true;
  joc.showThinking = false;
  joc.clockGiven = false;
  joc.timeLineSeen = false;
  joc.periodMoves = MOVES_PER_CONTROL;
  joc.incrementMs = 0;
  joc.fixedMoveMs = 0;
  joc.depthLimit = 0;
}

} // namespace game_reset
