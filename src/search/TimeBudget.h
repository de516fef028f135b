// The time budget of one searched move, from the engine's clock and the
// number of moves it has made in the current time-control period, or from
// the front end's fixed time a move; without any clock, no limit.
#pragma once

#include <cstdint>
#include <limits>

#include "board/Constants.h"
#include "driver/game/Clock.h"

namespace time_budget {

constexpr int32_t FIRST_CONTROL_MOVES = MOVES_PER_CONTROL; // moves of the first period
constexpr int32_t LATER_CONTROL_MOVES = 70;                // moves counted after the first wrap
constexpr int64_t MS_PER_CENTISECOND = 10;
constexpr int64_t RESERVE_MS = 1000; // kept back for the answer and the freeing
// No clock at all: both levels are bounded work, and the search runs them out.
constexpr int64_t NO_LIMIT_MS = std::numeric_limits<int64_t>::max() / 4;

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

// The share of a clock less the time kept back: one second, but never more than half a
// share under two seconds, so that a clock that holds time always gives a
// search. An empty (or overdrawn) clock keeps the full second back: no
// search then.
inline int64_t searchBudgetMs(int64_t timePerMove) {
  if (timePerMove > 0 && timePerMove < 2 * RESERVE_MS) return timePerMove - timePerMove / 2;
  return timePerMove - RESERVE_MS;
}

// What one searched move may take, and how deep it goes.
struct MovePlan {
  bool limited;          // false: no clock at all, no time limit
  int64_t timePerMoveMs; // the share, as the log shows it
  int64_t budgetMs;      // what the search may spend (a fixed time: all but the answer's margin)
  int32_t finalLevel;    // the last level searched
  // What the first level may spend: never less than the budget, and up to a
  // quarter of the clock (a second at most), so that a short share still
  // gets a searched move while the clock holds time.
  int64_t firstLevelBudgetMs;
};

// The engine's moves so far, as the front end counts them: the game's
// moves, not the engine's own count, so that a game begun from an opening
// line, a loaded game or a position ends each period where the front end
// does.
struct MovesMade {
  int32_t inGame; // the engine's moves before this one: the game's move number less one
};

// The plan of the engine's next move from the clock as the front end set it
// (TimeBudget.cpp), for levels firstLevel to lastLevel.
MovePlan planMove(const Clock& clock, const MovesMade& made, int32_t firstLevel, int32_t lastLevel);

// A millisecond figure as the int that the log's %d expects, saturated.
inline int asLoggedInt(int64_t ms) {
  if (ms > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (ms < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(ms);
}

} // namespace time_budget
