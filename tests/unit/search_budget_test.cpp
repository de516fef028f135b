// The time budget: the even share of the clock for this move, less the
// second kept back, and the log lines of the move chooser around a search.
#include <cstdlib>

#include "TestSupport.h"
#include "driver/Game.h"
#include "platform/Random.h"
#include "search/Mind.h"
#include "search/TimeBudget.h"

namespace {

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
    {"the division truncates before the scaling to ms", 100, 10, false, 30, 30, -970},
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

// With an empty clock the budget is -1000 ms: the first horizon node ends
// the search, level 4 is dropped and the root's child 0 is played; the log
// tells it line by line.
TEST(MindGetSanNegaMax, EmptyClockPlaysChildZeroAndLogsEveryStep) {
  joc.currentBoard = boardOf("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -");
  joc.gameColor = WHITE;
  joc.engineTime = 0;
  joc.opponentTime = 1234;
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
  joc.currentBoard = boardOf("7k/8/8/8/8/8/8/K6R w - -");
  joc.gameColor = WHITE;
  joc.engineTime = 30000;
  joc.opponentTime = 25000;
  joc.moveCount = 10;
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
