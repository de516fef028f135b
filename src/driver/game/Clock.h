// The clock of the engine's next move as the front end set it: one value,
// which each protocol adapter writes from its own clock lines
// (protocol/ClockLines.h, the XBoard and the UCI readings side by side) and
// the time budget reads (search/TimeBudget.h). XBoard's time lines alone give
// the design's control of MOVES_PER_CONTROL moves a period; "level", "st",
// "sd" and UCI's go words say more.
#pragma once

#include <cstdint>

#include "board/Constants.h" // MOVES_PER_CONTROL

struct Clock {
  int32_t engineTime = 0;                  // centiseconds, from the time line (UCI: wtime or btime)
  int32_t opponentTime = 0;                // centiseconds, from the otim line; only logged
  bool given = false;                      // a time, level or st line since the start
  bool timeLineSeen = false;               // a time line since the start
  int32_t periodMoves = MOVES_PER_CONTROL; // "level": moves a period, 0 the whole game
  int64_t incrementMs = 0;                 // "level": added to the clock after each move
  int64_t fixedMoveMs = 0;                 // "st": the time of every move, 0 none
  int32_t depthLimit = 0;                  // "sd": the last level searched, 0 none
  int32_t movesToGoGiven = 0;              // UCI's movestogo for this move, 0 none
};
