// The time budget of one searched move, from the engine's clock and the
// number of moves it has made in the current time-control period.
#pragma once

#include <cstdint>
#include <limits>

#include "driver/Game.h"

namespace time_budget {

constexpr int32_t FIRST_CONTROL_MOVES = MOVES_PER_CONTROL; // moves of the first period
constexpr int32_t LATER_CONTROL_MOVES = 70;                // moves counted after the first wrap
constexpr int64_t MS_PER_CENTISECOND = 10;
constexpr int64_t RESERVE_MS = 1000; // kept back for the answer and the freeing

// Moves left in the period, never below 1.
inline int64_t movesToGo(int32_t moveCount, bool pastFirstControl) {
  const int64_t left =
      int64_t(pastFirstControl ? LATER_CONTROL_MOVES : FIRST_CONTROL_MOVES) - moveCount;
  return left < 1 ? 1 : left;
}

// The even share of the clock (centiseconds) for this move, in milliseconds;
// the division truncates toward zero.
inline int64_t timePerMoveMs(int32_t engineTime, int32_t moveCount, bool pastFirstControl) {
  return int64_t(engineTime) / movesToGo(moveCount, pastFirstControl) * MS_PER_CENTISECOND;
}

inline int64_t searchBudgetMs(int64_t timePerMove) { return timePerMove - RESERVE_MS; }

// A millisecond figure as the int that the log's %d expects, saturated.
inline int asLoggedInt(int64_t ms) {
  if (ms > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (ms < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(ms);
}

} // namespace time_budget
