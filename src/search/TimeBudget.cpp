// The time budget's reading of the clock: the share of one move under
// each kind of control the front end can set, and the plan built from it.
#include "search/TimeBudget.h"

namespace time_budget {

namespace {

// Moves still to come, as the share of a clock for the whole game counts them.
constexpr int64_t WHOLE_GAME_MOVES_TO_GO = 30;

// The design's counter for a period of MOVES_PER_CONTROL moves, read from
// the game's moves: the moves made in the current period, and whether the
// first period is over (from then on the design counts from 70).
int32_t movesInPeriod(const MovesMade& made) { return made.inGame % MOVES_PER_CONTROL; }
bool pastFirstControl(const MovesMade& made) { return made.inGame >= MOVES_PER_CONTROL; }

// Moves left in the game's period: the design's count for a period of
// MOVES_PER_CONTROL moves, else the period's moves less those the game has
// had in it.
int64_t periodMovesToGo(const Clock& clock, const MovesMade& made) {
  if (clock.movesToGoGiven > 0) return clock.movesToGoGiven;
  if (clock.periodMoves == MOVES_PER_CONTROL)
    return movesToGo(movesInPeriod(made), pastFirstControl(made));
  if (clock.periodMoves <= 0) return WHOLE_GAME_MOVES_TO_GO;
  return clock.periodMoves - made.inGame % clock.periodMoves;
}

// The share of this move, in milliseconds: the fixed time of "st" (no more
// than the clock holds), else the even share of the clock and the increment,
// which never asks for more than half the clock.
int64_t shareMs(const Clock& clock, const MovesMade& made) {
  const int64_t left = int64_t(clock.engineTime) * MS_PER_CENTISECOND;
  if (clock.fixedMoveMs > 0)
    return clock.timeLineSeen && left < clock.fixedMoveMs ? left : clock.fixedMoveMs;
  if (clock.periodMoves == MOVES_PER_CONTROL && clock.incrementMs == 0 && clock.movesToGoGiven == 0)
    return timePerMoveMs(clock.engineTime, movesInPeriod(made), pastFirstControl(made));
  const int64_t share = left / periodMovesToGo(clock, made) + clock.incrementMs;
  return clock.incrementMs > 0 && share > left / 2 ? left / 2 : share;
}

constexpr int64_t FIRST_LEVEL_FLOOR_MS = 1000;

// A fixed time a move keeps no clock for later moves: the search may use it
// all but a tenth (2 to 50 ms), the time to stop, free the tree and answer.
constexpr int64_t ANSWER_MARGIN_MIN_MS = 2;
constexpr int64_t ANSWER_MARGIN_MAX_MS = 50;

int64_t fixedTimeBudgetMs(int64_t share) {
  const int64_t tenth = share / 10;
  const int64_t margin = tenth < ANSWER_MARGIN_MIN_MS   ? ANSWER_MARGIN_MIN_MS
                         : tenth > ANSWER_MARGIN_MAX_MS ? ANSWER_MARGIN_MAX_MS
                                                        : tenth;
  return share - margin;
}

// A quarter of what the clock holds, a second at most; the fixed time of a
// move when the front end gives one.
int64_t firstLevelFloorMs(const Clock& clock, int64_t share) {
  const int64_t left =
      clock.fixedMoveMs > 0 ? share : int64_t(clock.engineTime) * MS_PER_CENTISECOND;
  const int64_t quarter = left / 4;
  return quarter < FIRST_LEVEL_FLOOR_MS ? quarter : FIRST_LEVEL_FLOOR_MS;
}

} // namespace

MovePlan planMove(const Clock& clock, const MovesMade& made, int32_t firstLevel,
                  int32_t lastLevel) {
  MovePlan plan{clock.given, NO_LIMIT_MS, NO_LIMIT_MS, lastLevel, NO_LIMIT_MS};
  if (plan.limited) {
    plan.timePerMoveMs = shareMs(clock, made);
    plan.budgetMs = clock.fixedMoveMs > 0 ? fixedTimeBudgetMs(plan.timePerMoveMs)
                                          : searchBudgetMs(plan.timePerMoveMs);
    const int64_t floor = firstLevelFloorMs(clock, plan.timePerMoveMs);
    plan.firstLevelBudgetMs = floor > plan.budgetMs ? floor : plan.budgetMs;
  }
  if (clock.depthLimit > 0)
    plan.finalLevel = clock.depthLimit < firstLevel  ? firstLevel
                      : clock.depthLimit > lastLevel ? lastLevel
                                                     : clock.depthLimit;
  return plan;
}

} // namespace time_budget
