// The time budget's reading of the game's clock: the share of one move under
// each kind of control the front end can set, and the plan built from it.
#include "search/TimeBudget.h"

#include "driver/game/Game.h"

namespace time_budget {

namespace {

// Moves still to come, as the share of a clock for the whole game counts them.
constexpr int64_t WHOLE_GAME_MOVES_TO_GO = 30;

// Moves left in the game's period: the design's count for a period of
// MOVES_PER_CONTROL moves, else from the engine's moves in this game.
int64_t periodMovesToGo(const Game& game) {
  if (game.movesToGoGiven > 0) return game.movesToGoGiven;
  if (game.periodMoves == MOVES_PER_CONTROL)
    return movesToGo(game.moveCount, game.pastFirstControl);
  if (game.periodMoves <= 0) return WHOLE_GAME_MOVES_TO_GO;
  return game.periodMoves - game.engineMoves % game.periodMoves;
}

// The share of this move, in milliseconds: the fixed time of "st" (no more
// than the clock holds), else the even share of the clock and the increment,
// which never asks for more than half the clock.
int64_t shareMs(const Game& game) {
  const int64_t clock = int64_t(game.engineTime) * MS_PER_CENTISECOND;
  if (game.fixedMoveMs > 0)
    return game.timeLineSeen && clock < game.fixedMoveMs ? clock : game.fixedMoveMs;
  if (game.periodMoves == MOVES_PER_CONTROL && game.incrementMs == 0 && game.movesToGoGiven == 0)
    return timePerMoveMs(game.engineTime, game.moveCount, game.pastFirstControl);
  const int64_t share = clock / periodMovesToGo(game) + game.incrementMs;
  return game.incrementMs > 0 && share > clock / 2 ? clock / 2 : share;
}

constexpr int64_t FIRST_LEVEL_FLOOR_MS = 1000;

// A quarter of what the clock holds, a second at most; the fixed time of a
// move when the front end gives one.
int64_t firstLevelFloorMs(const Game& game, int64_t share) {
  const int64_t clock =
      game.fixedMoveMs > 0 ? share : int64_t(game.engineTime) * MS_PER_CENTISECOND;
  const int64_t quarter = clock / 4;
  return quarter < FIRST_LEVEL_FLOOR_MS ? quarter : FIRST_LEVEL_FLOOR_MS;
}

} // namespace

MovePlan planMove(const Game& game, int32_t firstLevel, int32_t lastLevel) {
  MovePlan plan{game.clockGiven, NO_LIMIT_MS, NO_LIMIT_MS, lastLevel, NO_LIMIT_MS};
  if (plan.limited) {
    plan.timePerMoveMs = shareMs(game);
    plan.budgetMs = searchBudgetMs(plan.timePerMoveMs);
    const int64_t floor = firstLevelFloorMs(game, plan.timePerMoveMs);
    plan.firstLevelBudgetMs = floor > plan.budgetMs ? floor : plan.budgetMs;
  }
  if (game.depthLimit > 0)
    plan.finalLevel = game.depthLimit < firstLevel  ? firstLevel
                      : game.depthLimit > lastLevel ? lastLevel
                                                    : game.depthLimit;
  return plan;
}

} // namespace time_budget
