// The time budget: the even share of the clock for this move, less the
// second kept back, and the log lines of the move chooser around a search.
#include <algorithm>
#include <cstdlib>

#include "TestSupport.h"
#include "driver/game/Game.h"
#include "platform/Random.h"
#include "search/Mind.h"
#include "search/TimeBudget.h"

namespace {

// The clock of the game as a test sets it, put back as it was when the test
// ends: the game is one global object.
class ClockOfTheFrontEnd {
public:
  ClockOfTheFrontEnd() : saved_(joc.clock) {}
  ~ClockOfTheFrontEnd() { joc.clock = saved_; }

private:
  const Clock saved_;
};

struct BudgetCase {
  const char* what;
  int32_t engineTime; // centiseconds
  int32_t moveCount;
  bool pastFirstControl;
  int64_t movesToGo, timePerMove, budget;
};

const BudgetCase BUDGETS[] = {
    {"ten moves into the first period", 30000, 10, false, 30, 10000, 9000},
    {"the last move of the first period takes the whole clock", 30000, 39, false, 1, 300000,
     299000},
    {"a counter past 40 from the book still has one move to go", 30000, 45, false, 1, 300000,
     299000},
    {"exactly 40 is kept at one move too", 30000, 40, false, 1, 300000, 299000},
    {"after the first wrap seventy moves are counted", 30000, 0, true, 70, 4280, 3280},
    {"the last move of a later period", 30000, 69, true, 1, 300000, 299000},
    // Under a two-second share half of it is kept back, not the whole second.
    {"the division truncates before the scaling to ms", 100, 10, false, 30, 30, 15},
    {"a share just under two seconds", 1999, 30, false, 10, 1990, 995},
    {"a share of two seconds keeps the second back", 8000, 0, false, 40, 2000, 1000},
    {"an empty clock leaves a negative budget", 0, 5, false, 35, 0, -1000},
    {"a negative clock truncates toward zero", -500, 10, false, 30, -160, -1160},
    {"a large clock does not overflow", 2147483647, 0, false, 40, 536870910, 536869910},
};

} // namespace

TEST(TimeBudget, Table) {
  using namespace time_budget;
  for (const BudgetCase& c : BUDGETS) {
    EXPECT_EQ(movesToGo(c.moveCount, c.pastFirstControl), c.movesToGo) << c.what;
    const int64_t perMove = timePerMoveMs(c.engineTime, c.moveCount, c.pastFirstControl);
    EXPECT_EQ(perMove, c.timePerMove) << c.what;
    EXPECT_EQ(searchBudgetMs(perMove), c.budget) << c.what;
  }
}

TEST(TimeBudget, LoggedTimesSaturateAtTheIntRange) {
  using time_budget::asLoggedInt;
  EXPECT_EQ(asLoggedInt(9000), 9000);
  EXPECT_EQ(asLoggedInt(-1000), -1000);
  EXPECT_EQ(asLoggedInt(int64_t(1) << 40), 2147483647);
  EXPECT_EQ(asLoggedInt(-(int64_t(1) << 40)), -2147483647 - 1);
}

// With an empty clock (a "time 0" line) the budget is -1000 ms: the first
// horizon node ends the search, level 4 is dropped and the root's child 0 is
// played; the log tells it line by line.
TEST(MindGetSanNegaMax, EmptyClockPlaysChildZeroAndLogsEveryStep) {
  const ClockOfTheFrontEnd clock;
  joc.clock.given = joc.clock.timeLineSeen = true;
  joc.currentBoard = boardOf("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -");
  joc.gameColor = WHITE;
  joc.clock.engineTime = 0;
  joc.clock.opponentTime = 1234;
  joc.moveCount = 3;
  joc.pastFirstControl = false;
  platform::seedRandom(11);
  LogCapture log;
  const std::string san = take(mind.getSanNegaMax());
  const std::string text = log.text();

  // The clock may tick between the start of the search and its first line,
  // so the remaining time is -1000 or a few milliseconds below.
  const std::string expectedStart = "Time left 0. Time per move 0.\n"
                                    "Enemy Time left 1234. Time per move 0.\n"
                                    "Returning San\n"
                                    "Starting Iterative deepening with duration -10";
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(text.find(" for level 4\n"
                      "S-a ales pozitia 0 \n"
                      "S-a ales pozitia 0 \n"
                      "Nu s-a generat complet nivelul 4 si timpul \"ramas\" este -10"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" milisecunde.\nS-a depasit timpul alocat. Time left: -10"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("level 5"), std::string::npos) << text;
  EXPECT_NE(text.find("S-a ales poz 0 cu aux "), std::string::npos) << text;
  EXPECT_NE(text.find("S-a ales nodul 0 varianta "), std::string::npos) << text;
  const std::string end = "Returner San\nTree Disposed\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  EXPECT_FALSE(san.empty());
  EXPECT_NE(san, "(null)");
}

// The first time line carries the clock and the share (the example of a
// clock of 300 s with ten moves made: 10000 ms per move).
TEST(MindGetSanNegaMax, FirstLinesCarryClockAndShare) {
  const ClockOfTheFrontEnd clock;
  joc.clock.given = joc.clock.timeLineSeen = true;
  joc.currentBoard = boardOf("7k/8/8/8/8/8/8/K6R w - -");
  joc.gameColor = WHITE;
  joc.clock.engineTime = 30000;
  joc.clock.opponentTime = 25000;
  joc.moveNumber = 11; // ten moves made
  joc.pastFirstControl = false;
  platform::seedRandom(3);
  LogCapture log;
  take(mind.getSanNegaMax());
  const std::string text = log.text();
  const std::string expectedStart = "Time left 30000. Time per move 10000.\n"
                                    "Enemy Time left 25000. Time per move 10000.\n"
                                    "Returning San\n"
                                    "Starting Iterative deepening with duration ";
  ASSERT_EQ(text.substr(0, expectedStart.size()), expectedStart) << text;
  // 9000 less the few milliseconds the clock may have ticked since the start.
  const long remaining = std::strtol(text.c_str() + expectedStart.size(), nullptr, 10);
  EXPECT_LE(remaining, 9000);
  EXPECT_GE(remaining, 8900);
}

namespace {

// The clock as the protocol leaves it after the front end's lines, and the
// engine's moves so far.
struct PlanCase {
  const char* what;
  bool clockGiven, timeLineSeen;
  int32_t engineTime; // centiseconds
  int32_t periodMoves;
  int64_t incrementMs, fixedMoveMs;
  int32_t depthLimit;
  int32_t gameMoves; // the engine's moves before this one, as the game counts them
  bool limited;
  int64_t timePerMove, budget;
  int32_t finalLevel;
};

constexpr int64_t NONE = time_budget::NO_LIMIT_MS;

const PlanCase PLANS[] = {
    {"no clock at all: no limit", false, false, 0, 40, 0, 0, 0, 0, false, NONE, NONE, 5},
    {"a clock of 0 from a time line: no search", true, true, 0, 40, 0, 0, 0, 0, true, 0, -1000, 5},
    {"the classic control, as the design has it", true, true, 30000, 40, 0, 0, 0, 10, true, 10000,
     9000, 5},
    {"st 2: all but the answer's 50 ms", true, false, 0, 40, 0, 2000, 0, 0, true, 2000, 1950, 5},
    {"st 0.3: all but a tenth", true, false, 0, 40, 0, 300, 0, 0, true, 300, 270, 5},
    {"movetime 50: level 4 may run to 45 ms", true, false, 0, 40, 0, 50, 0, 0, true, 50, 45, 5},
    {"movetime 10: the answer's margin is 2 ms at least", true, false, 0, 40, 0, 10, 0, 0, true, 10,
     8, 5},
    {"st no longer than the clock holds", true, true, 300, 40, 0, 5000, 0, 0, true, 3000, 2950, 5},
    {"st on an empty clock: no search", true, true, 0, 40, 0, 5000, 0, 0, true, 0, -2, 5},
    {"sd 4 stops after level 4", false, false, 0, 40, 0, 0, 4, 0, false, NONE, NONE, 4},
    {"sd 8 is the last level", false, false, 0, 40, 0, 0, 8, 0, false, NONE, NONE, 5},
    {"sd 1 never stops before level 4", false, false, 0, 40, 0, 0, 1, 0, false, NONE, NONE, 4},
    {"40 moves in 20 s: a share under a second", true, true, 2000, 40, 0, 0, 0, 0, true, 500, 250,
     5},
    {"sudden death, 1 minute", true, true, 6000, 0, 0, 0, 0, 12, true, 2000, 1000, 5},
    {"1 minute and 1 s a move", true, true, 6000, 0, 1000, 0, 0, 12, true, 3000, 2000, 5},
    {"an increment never asks for more than half the clock", true, true, 50, 0, 1000, 0, 0, 30,
     true, 250, 125, 5},
    {"the classic control past its first period counts from 70", true, true, 30000, 40, 0, 0, 0, 45,
     true, 4610, 3610, 5},
    {"the 40th move of a game loaded with 10 moves is its 30th of the engine's", true, true, 30000,
     40, 0, 0, 0, 39, true, 300000, 299000, 5},
    {"20-move periods count the game's moves", true, true, 30000, 20, 0, 0, 0, 25, true, 20000,
     19000, 5},
};

} // namespace

TEST(TimeBudget, PlanFromTheFrontEndsClock) {
  for (const PlanCase& c : PLANS) {
    Clock clock;
    clock.given = c.clockGiven;
    clock.timeLineSeen = c.timeLineSeen;
    clock.engineTime = c.engineTime;
    clock.periodMoves = c.periodMoves;
    clock.incrementMs = c.incrementMs;
    clock.fixedMoveMs = c.fixedMoveMs;
    clock.depthLimit = c.depthLimit;
    const time_budget::MovesMade made{c.gameMoves};
    const time_budget::MovePlan plan = time_budget::planMove(clock, made, 4, 5);
    EXPECT_EQ(plan.limited, c.limited) << c.what;
    EXPECT_EQ(plan.timePerMoveMs, c.timePerMove) << c.what;
    EXPECT_EQ(plan.budgetMs, c.budget) << c.what;
    EXPECT_EQ(plan.finalLevel, c.finalLevel) << c.what;
    // The first level may spend up to a quarter of the clock (a second at
    // most), never less than the budget.
    if (c.limited) {
      const int64_t left = c.fixedMoveMs > 0 ? c.timePerMove : int64_t(c.engineTime) * 10;
      const int64_t floor = std::min<int64_t>(left / 4, 1000);
      EXPECT_EQ(plan.firstLevelBudgetMs, std::max(floor, c.budget)) << c.what;
    }
  }
}
